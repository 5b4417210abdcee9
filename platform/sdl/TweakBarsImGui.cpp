// The tweak bars drawn with Dear ImGui: one fixed window per bar at its rectangle, in its
// colour, in creation order, built anew every frame from the shared model.
//
// Input arrives through TwOfferInput from the window's event pump and is held until the
// next TwDraw, which is when ImGui sees it and when the user's edits reach the program.
// ImGui reads a frame's input as one state, so presses and keys that come and go between
// two frames still count, and a frame with presses has the modifiers held when they went
// down (a Ctrl+A or a Shift+click let go before the frame). What the one state would
// misread waits for the next frame, with all input after it, in order:
// - a press made with other modifiers than the frame's presses (Delete, then a Shift+A
//   typed, is no Shift+Delete);
// - characters typed after a Ctrl shortcut (ImGui drops characters typed with Ctrl), and
//   Ctrl after characters;
// - a second editing key (Home, Delete, Enter, a Ctrl shortcut), or characters after one:
//   a text field acts on one such key a frame, and on the frame's characters first;
// - a press of a key or button that no frame has shown up since it last went down: ImGui
//   sees a press where one frame has it up and the next down, so a click right after a
//   click is no click without a frame between them;
// - a move of the pointer while a press or a release waits for its frame: ImGui reads
//   both where the pointer is in the frame that shows them.
// Whether a press is the bars' is decided at once, from the bars' rectangles and from
// whether a list was open in the last frame. Headless, the bars lay themselves out without
// drawing (tests).
#include "platform/Time.h"
#include "platform/TweakBars.h"
#include "platform/bars/BarModel.h"

#include <SDL.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "SdlInternal.h"

namespace plat
{
namespace
{
// The virtual keys of Shift, Ctrl and Alt.
const int kModifierKeys[] = {16, 17, 18};
// The keys a text field acts on without Ctrl: Backspace, Tab, Enter, Escape, Page Up and
// Down, End, Home, the arrows, Insert and Delete.
const int kEditingKeys[] = {8, 9, 13, 27, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46};
// Events that may wait for a later frame.
constexpr size_t kMostWaiting = 256;

// An input event as ImGui hears it: the bars' route already decided, a key ImGui is not to
// see is 0, a wheel turn it is not to see no turn.
struct Heard
{
    TwInput::Kind kind = TwInput::MouseMove;
    int x = 0;
    int y = 0;
    int button = 0;
    float wheel = 0.0f;
    int key = 0;
    int modifiers = TW_MOD_NONE;
    std::string text;
};

struct State
{
    bool started = false;
    bool headless = false;
    bool glBackEnd = false;
    // Held between frames: ImGui reads input once per frame.
    int mouseX = -1;
    int mouseY = -1;
    bool buttonsHeld[3] = {false, false, false};
    bool buttonsPressed[3] = {false, false, false};
    float wheel = 0.0f;
    bool keysHeld[256] = {};
    bool keysPressed[256] = {};
    // As the last key event left them; as they were at this frame's presses, if any.
    int modifiers = TW_MOD_NONE;
    bool pressed = false;
    int modifiersAtPress = TW_MOD_NONE;
    // This frame holds a press of an editing key.
    bool edited = false;
    std::string typed;
    // Input for the frames after the next one, oldest first.
    std::vector<Heard> waiting;
    // Seen in the last frame.
    bool popupOpen = false;
    // The text field being edited (ids), with what the user has typed so far.
    int editBar = 0;
    int editItem = 0;
    std::string editBuffer;
    // A field of ImGui's own took the keyboard in the last frame: a number opened for
    // typing (Ctrl+click or a double click) or a value of a colour's picker.
    bool typing = false;
    bool textInputOn = false;
    u64 lastFrame = 0;
};

State sState;

bars::Model& TheModel()
{
    return bars::Model::Get();
}

bool EditingText()
{
    return sState.editItem != 0 || sState.typing;
}

// Whether a text field of any kind has the keyboard in the frame just built.
bool TextFieldActive()
{
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    return context.ActiveId != 0 && context.InputTextState.ID == context.ActiveId;
}

// Compact rows: five entries and a title fit a 105-pixel bar.
void ApplyStyle()
{
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(3.0f, 2.0f);
    style.FramePadding = ImVec2(3.0f, 1.0f);
    style.ItemSpacing = ImVec2(3.0f, 1.0f);
    style.ItemInnerSpacing = ImVec2(2.0f, 1.0f);
    style.IndentSpacing = 8.0f;
    style.ScrollbarSize = 8.0f;
    style.GrabMinSize = 6.0f;
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.WindowBorderSize = 1.0f;
    style.WindowMinSize = ImVec2(8.0f, 8.0f);
}

void MapKeys(ImGuiIO& io)
{
    // The key array is indexed by virtual-key code, as the input events carry it.
    const int map[][2] = {
        {ImGuiKey_Tab, 9},        {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39}, {ImGuiKey_UpArrow, 38},
        {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},    {ImGuiKey_PageDown, 34},   {ImGuiKey_Home, 36},
        {ImGuiKey_End, 35},       {ImGuiKey_Insert, 45},    {ImGuiKey_Delete, 46},     {ImGuiKey_Backspace, 8},
        {ImGuiKey_Space, 32},     {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},     {ImGuiKey_KeyPadEnter, 13},
        {ImGuiKey_A, 'A'},        {ImGuiKey_C, 'C'},        {ImGuiKey_V, 'V'},         {ImGuiKey_X, 'X'},
        {ImGuiKey_Y, 'Y'},        {ImGuiKey_Z, 'Z'},
    };
    for (const auto& entry : map)
        io.KeyMap[entry[0]] = entry[1];
}

const char* ClipboardText(void*)
{
    static std::string text;
    char* held = SDL_GetClipboardText();
    text = held ? held : "";
    SDL_free(held);
    return text.c_str();
}

void SetClipboardText(void*, const char* text)
{
    SDL_SetClipboardText(text);
}

bool StartContext(int width, int height, bool headless)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The editor keeps its own panel layout; nothing is written next to the game.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    MapKeys(io);
    if (!headless)
    {
        io.SetClipboardTextFn = SetClipboardText;
        io.GetClipboardTextFn = ClipboardText;
    }
    ApplyStyle();
    // Headless frames need the font atlas that the OpenGL back end would otherwise build.
    unsigned char* pixels = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    sState = State();
    sState.headless = headless;
    sState.lastFrame = Now();
    TheModel().Start(width, height);
    sState.started = true;
    return true;
}

// Text colour that reads on a background colour.
ImVec4 TextOn(const u8* color)
{
    const float luminance = 0.299f * color[0] + 0.587f * color[1] + 0.114f * color[2];
    return luminance > 140.0f ? ImVec4(0.0f, 0.0f, 0.0f, 1.0f) : ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
}

ImVec4 Shade(const u8* color, float factor, float alpha)
{
    return ImVec4(color[0] / 255.0f * factor, color[1] / 255.0f * factor, color[2] / 255.0f * factor, alpha);
}

void Label(const std::string& text, float valuesX)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.c_str());
    ImGui::SameLine(valuesX);
    ImGui::SetNextItemWidth(-FLT_MIN);
}

int ResizeText(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize)
    {
        std::string* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = &(*text)[0];
    }
    return 0;
}

bool InputString(const char* id, std::string& text, ImGuiInputTextFlags flags)
{
    return ImGui::InputText(id, &text[0], text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize, ResizeText,
                            &text);
}

void DrawText(int barId, int itemId, const bars::Value& value, bool editable)
{
    const bool active = sState.editBar == barId && sState.editItem == itemId;
    std::string shown = value.text;
    std::string& buffer = active ? sState.editBuffer : shown;
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (!editable)
        flags |= ImGuiInputTextFlags_ReadOnly;
    // The text reaches the program once, when Enter commits it; leaving the field
    // otherwise drops the edit.
    const bool committed = InputString("##value", buffer, flags);
    const bool nowActive = ImGui::IsItemActive();
    if (committed && editable)
    {
        bars::Value written;
        written.text = buffer;
        sState.editBar = 0;
        sState.editItem = 0;
        TheModel().Write(barId, itemId, written);
        return;
    }
    if (nowActive && !active && editable)
    {
        sState.editBar = barId;
        sState.editItem = itemId;
        sState.editBuffer = buffer;
    }
    else if (!nowActive && active)
    {
        sState.editBar = 0;
        sState.editItem = 0;
    }
}

void DrawEnum(int barId, int itemId, TwType type, bars::Value value)
{
    const bars::Enumeration* enumeration = TheModel().FindEnum(type);
    if (!enumeration)
        return;
    std::string preview = std::to_string(static_cast<int>(value.number));
    for (const bars::EnumEntry& entry : enumeration->entries)
        if (entry.value == static_cast<int>(value.number))
            preview = entry.label;
    bool chosen = false;
    if (ImGui::BeginCombo("##value", preview.c_str()))
    {
        // Entries are copied: the setter may redefine the enumeration.
        const std::vector<bars::EnumEntry> entries = enumeration->entries;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            ImGui::PushID(static_cast<int>(i));
            const bool selected = entries[i].value == static_cast<int>(value.number);
            // Choosing the entry already shown sets it again (a level reloads, a search
            // repeats).
            if (ImGui::Selectable(entries[i].label.c_str(), selected) && !chosen)
            {
                chosen = true;
                value.number = entries[i].value;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (chosen)
        TheModel().Write(barId, itemId, value);
}

void DrawVariable(int barId, int itemId, float valuesX)
{
    bars::Value value;
    if (!TheModel().Read(barId, itemId, value))
        return;
    bars::Bar* bar = TheModel().FindBarById(barId);
    const bars::Item* found = bar ? bar->Find(itemId) : nullptr;
    if (!found)
        return;
    const bars::Item item = *found;
    const bool editable = item.IsEditable();
    Label(item.Shown(), valuesX);
    if (item.type == TW_TYPE_STDSTRING)
    {
        DrawText(barId, itemId, value, editable);
        return;
    }
    ImGui::BeginDisabled(!editable);
    bool changed = false;
    switch (item.type)
    {
    case TW_TYPE_BOOLCPP:
    {
        bool on = value.number != 0.0;
        changed = ImGui::Checkbox("##value", &on);
        value.number = on ? 1.0 : 0.0;
        const std::string& text = on ? item.trueText : item.falseText;
        if (!text.empty())
        {
            ImGui::SameLine();
            ImGui::TextUnformatted(text.c_str());
        }
        break;
    }
    case TW_TYPE_UINT8:
    case TW_TYPE_INT16:
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
    {
        double low = item.type == TW_TYPE_UINT8    ? 0.0
                     : item.type == TW_TYPE_INT16  ? -32768.0
                     : item.type == TW_TYPE_UINT32 ? 0.0
                                                   : -2147483648.0;
        double high = item.type == TW_TYPE_UINT8    ? 255.0
                      : item.type == TW_TYPE_INT16  ? 32767.0
                      : item.type == TW_TYPE_UINT32 ? 4294967295.0
                                                    : 2147483647.0;
        if (item.hasMin)
            low = std::max(low, item.min);
        if (item.hasMax)
            high = std::min(high, item.max);
        const float speed = static_cast<float>(item.step > 0.0 ? item.step : 1.0);
        changed = ImGui::DragScalar("##value", ImGuiDataType_Double, &value.number, speed, &low, &high, "%.0f",
                                    ImGuiSliderFlags_AlwaysClamp);
        value.number = std::round(value.number);
        break;
    }
    case TW_TYPE_FLOAT:
    {
        float number = static_cast<float>(value.number);
        char format[16] = "%g";
        if (item.precision >= 0)
            std::snprintf(format, sizeof(format), "%%.%df", item.precision);
        const float speed = static_cast<float>(item.step > 0.0 ? item.step : 0.1);
        const float low = item.hasMin ? static_cast<float>(item.min) : -FLT_MAX;
        const float high = item.hasMax ? static_cast<float>(item.max) : FLT_MAX;
        changed = ImGui::DragFloat("##value", &number, speed, low, high, format,
                                   (item.hasMin || item.hasMax) ? ImGuiSliderFlags_AlwaysClamp : 0);
        value.number = number;
        break;
    }
    case TW_TYPE_COLOR32:
    {
        float color[4];
        for (int i = 0; i < 4; ++i)
            color[i] = value.color[i] / 255.0f;
        const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel |
                                          ImGuiColorEditFlags_Uint8 |
                                          (item.colorAlpha ? ImGuiColorEditFlags_AlphaPreviewHalf : 0);
        changed =
            item.colorAlpha ? ImGui::ColorEdit4("##value", color, flags) : ImGui::ColorEdit3("##value", color, flags);
        if (changed)
            for (int i = 0; i < 4; ++i)
                value.color[i] = static_cast<u8>(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f));
        break;
    }
    case TW_TYPE_DIR3F:
        changed = ImGui::DragFloat3("##value", value.dir, 0.01f, 0.0f, 0.0f, "%.2f");
        break;
    default:
        ImGui::EndDisabled();
        DrawEnum(barId, itemId, item.type, value);
        return;
    }
    ImGui::EndDisabled();
    if (changed && editable)
        TheModel().Write(barId, itemId, value);
}

void DrawChildren(int barId, int parent, float valuesX)
{
    bars::Bar* bar = TheModel().FindBarById(barId);
    if (!bar)
        return;
    // Ids first: the program's callbacks may change the bar while it is drawn.
    const std::vector<int> ids = bar->Children(parent);
    for (int id : ids)
    {
        bar = TheModel().FindBarById(barId);
        if (!bar)
            return;
        bars::Item* item = bar->Find(id);
        if (!item || !item->visible)
            continue;
        ImGui::PushID(id);
        switch (item->kind)
        {
        case bars::ItemKind::Group:
        {
            ImGui::SetNextItemOpen(item->opened, ImGuiCond_Always);
            const bool open = ImGui::TreeNodeEx(
                "##group", ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_SpanAvailWidth, "%s", item->Shown().c_str());
            // The user opens and closes groups; TwDefine may do so too.
            item->opened = open;
            if (open)
            {
                DrawChildren(barId, id, valuesX);
                ImGui::TreePop();
            }
            break;
        }
        case bars::ItemKind::Separator:
            ImGui::Separator();
            break;
        case bars::ItemKind::Button:
            if (ImGui::Button(item->Shown().c_str(), ImVec2(-FLT_MIN, 0.0f)))
                TheModel().Press(barId, id);
            break;
        case bars::ItemKind::Variable:
            DrawVariable(barId, id, valuesX);
            break;
        }
        ImGui::PopID();
    }
}

void DrawBars()
{
    for (int barId : TheModel().BarIds())
    {
        bars::Bar* bar = TheModel().FindBarById(barId);
        if (!bar || !bar->visible)
            continue;
        const float alpha = bar->alpha / 255.0f;
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(bar->x), static_cast<float>(bar->y)), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(bar->width), static_cast<float>(bar->height)),
                                 ImGuiCond_Always);
        ImGui::PushStyleColor(ImGuiCol_TitleBg, Shade(bar->color, 1.0f, alpha));
        ImGui::PushStyleColor(ImGuiCol_TitleBgActive, Shade(bar->color, 1.0f, alpha));
        ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed, Shade(bar->color, 1.0f, alpha));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, Shade(bar->color, 0.45f, alpha));
        ImGui::PushStyleColor(ImGuiCol_Header, Shade(bar->color, 0.7f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, Shade(bar->color, 0.85f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Button, Shade(bar->color, 0.7f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Shade(bar->color, 0.85f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, Shade(bar->color, 0.25f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, TextOn(bar->color));
        // "###" keeps one ImGui window per bar name across the bar's rebuilds.
        const std::string title = bar->label + "###" + bar->name;
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;
        const float valuesX = std::max(0.0f, static_cast<float>(bar->width - bar->valuesWidth));
        if (ImGui::Begin(title.c_str(), nullptr, flags))
        {
            // Creation order: every bar in turn comes to the front.
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
            ImGui::PopStyleColor();
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
            DrawChildren(barId, 0, valuesX);
        }
        ImGui::End();
        ImGui::PopStyleColor(10);
    }
    // An open list stays above every bar, the one it belongs to included.
    ImGuiContext& context = *ImGui::GetCurrentContext();
    for (ImGuiPopupData& popup : context.OpenPopupStack)
        if (popup.Window)
            ImGui::BringWindowToDisplayFront(popup.Window);
}

// A field whose bar has gone (the editor deletes its bars when the game comes back) holds
// the keyboard no longer: no frame of the bars may come to end its editing.
void ForgetGoneField()
{
    bars::Bar* bar = sState.editItem != 0 ? TheModel().FindBarById(sState.editBar) : nullptr;
    if (sState.editItem != 0 && (!bar || !bar->Find(sState.editItem)))
    {
        sState.editBar = 0;
        sState.editItem = 0;
    }
    if (sState.typing && TheModel().BarIds().empty())
        sState.typing = false;
}

// ImGui drops the characters of a frame that has Ctrl (without Alt, which makes AltGr).
bool CtrlShortcut(int modifiers)
{
    return (modifiers & TW_MOD_CTRL) != 0 && (modifiers & TW_MOD_ALT) == 0;
}

bool IsModifierKey(int key)
{
    return std::find(std::begin(kModifierKeys), std::end(kModifierKeys), key) != std::end(kModifierKeys);
}

// A key or button press that ImGui reads with the modifiers; a modifier's own press is none
// (Ctrl tapped before a click leaves a plain click).
bool IsPress(const Heard& event)
{
    if (event.kind == TwInput::MouseDown)
        return event.button >= 0 && event.button < 3;
    return event.kind == TwInput::KeyDown && event.key > 0 && event.key < 256 && !IsModifierKey(event.key);
}

// The modifiers held at a press: a key event carries them, a button takes the keys' last.
int PressModifiers(const Heard& event)
{
    return event.kind == TwInput::KeyDown ? event.modifiers : sState.modifiers;
}

// A press a text field acts on: an editing key or a Ctrl shortcut, newly down (a key held
// down repeats without ImGui seeing it go down again).
bool IsEdit(const Heard& event)
{
    if (event.kind != TwInput::KeyDown || !IsPress(event) || sState.keysHeld[event.key])
        return false;
    return CtrlShortcut(event.modifiers) ||
           std::find(std::begin(kEditingKeys), std::end(kEditingKeys), event.key) != std::end(kEditingKeys);
}

void Latch(const Heard& event)
{
    if (IsEdit(event))
        sState.edited = true;
    if (IsPress(event))
    {
        sState.modifiersAtPress |= PressModifiers(event);
        sState.pressed = true;
    }
    switch (event.kind)
    {
    case TwInput::MouseMove:
    case TwInput::MouseWheel:
        sState.mouseX = event.x;
        sState.mouseY = event.y;
        sState.wheel += event.wheel;
        break;
    case TwInput::MouseDown:
    case TwInput::MouseUp:
        sState.mouseX = event.x;
        sState.mouseY = event.y;
        if (event.button >= 0 && event.button < 3)
        {
            const bool down = event.kind == TwInput::MouseDown;
            sState.buttonsHeld[event.button] = down;
            if (down)
                sState.buttonsPressed[event.button] = true;
        }
        break;
    case TwInput::KeyDown:
        sState.modifiers = event.modifiers;
        if (event.key > 0 && event.key < 256)
        {
            sState.keysHeld[event.key] = true;
            sState.keysPressed[event.key] = true;
        }
        break;
    case TwInput::KeyUp:
        sState.modifiers = event.modifiers;
        if (event.key > 0 && event.key < 256)
            sState.keysHeld[event.key] = false;
        break;
    case TwInput::Text:
        sState.typed += event.text;
        break;
    }
}

// A press of a key or button let go since a frame showed it down, or since this frame's
// press of it: the press waits for a frame that shows the key or button up.
bool PressNeedsRelease(const Heard& event)
{
    if (!IsPress(event))
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (event.kind == TwInput::MouseDown)
        return !sState.buttonsHeld[event.button] && (sState.buttonsPressed[event.button] || io.MouseDown[event.button]);
    return !sState.keysHeld[event.key] && (sState.keysPressed[event.key] || io.KeysDown[event.key]);
}

// A move of the pointer while a button's press or release has yet to be seen where it
// happened: this frame holds the press, or the last frame showed the button down and it
// has been let go since.
bool MoveNeedsButtonSeen(const Heard& event)
{
    if ((event.kind != TwInput::MouseMove && event.kind != TwInput::MouseWheel) ||
        (event.x == sState.mouseX && event.y == sState.mouseY))
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 3; ++i)
        if (sState.buttonsPressed[i] || (io.MouseDown[i] && !sState.buttonsHeld[i]))
            return true;
    return false;
}

// Input that has to wait for a frame that shows a button or key as it is now.
bool NeedsAFrame(const Heard& event)
{
    return PressNeedsRelease(event) || MoveNeedsButtonSeen(event);
}

// Whether the event, read in the frame with what it already holds, would change what that
// input means.
bool Clashes(const Heard& event)
{
    if (NeedsAFrame(event))
        return true;
    if (event.kind == TwInput::Text)
        return sState.edited || (sState.pressed && CtrlShortcut(sState.modifiersAtPress));
    if (event.kind == TwInput::KeyDown && !sState.typed.empty() && CtrlShortcut(event.modifiers))
        return true;
    if (sState.edited && IsEdit(event))
        return true;
    return IsPress(event) && sState.pressed && PressModifiers(event) != sState.modifiersAtPress;
}

// Into the coming frame, or after what already waits. Should frames stop coming to take
// what waits, it goes in at last rather than pile up.
void Hear(Heard event)
{
    if (sState.waiting.size() >= kMostWaiting)
    {
        for (const Heard& waited : sState.waiting)
            Latch(waited);
        sState.waiting.clear();
    }
    if (!sState.waiting.empty() || Clashes(event))
        sState.waiting.push_back(std::move(event));
    else
        Latch(event);
}

// After a frame: what waited is the next frame's, up to the next clash. The first event
// always goes in, so input never waits for good, unless it needs a frame that shows a
// button or key as it is now: the frame after this one does.
void TakeWaiting()
{
    std::vector<Heard> waiting;
    waiting.swap(sState.waiting);
    for (size_t i = 0; i < waiting.size(); ++i)
    {
        if (i == 0 && !NeedsAFrame(waiting[i]))
            Latch(waiting[i]);
        else
            Hear(std::move(waiting[i]));
    }
}

// Without a bar (the editor shows none in the game's own mode) no frame comes to take the
// input: presses and characters no frame has seen would reach the bars built on the way
// back, a click of the game's on whatever button stands where it was made. What is held
// stays known.
void ForgetUnseenInput()
{
    for (const Heard& waited : sState.waiting)
        Latch(waited);
    sState.waiting.clear();
    std::fill(std::begin(sState.buttonsPressed), std::end(sState.buttonsPressed), false);
    std::fill(std::begin(sState.keysPressed), std::end(sState.keysPressed), false);
    sState.wheel = 0.0f;
    sState.typed.clear();
    sState.pressed = false;
    sState.modifiersAtPress = TW_MOD_NONE;
    sState.edited = false;
}

void UpdateTextInput()
{
    if (sState.headless || EditingText() == sState.textInputOn)
        return;
    sState.textInputOn = EditingText();
    if (sState.textInputOn)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
} // namespace

bool InitTweakBars(const char** error)
{
    if (sState.started)
        return true;
    SDL_Window* window = sdl::GameWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!window || !context)
    {
        if (error)
            *error = "no game window with an OpenGL context";
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    StartContext(width, height, false);
    sState.glBackEnd = ImGui_ImplOpenGL2_Init();
    // Typed text is delivered only while a field is edited.
    SDL_StopTextInput();
    sdl::SetBarRouter(TwOfferInput);
    return true;
}

bool InitTweakBarsHeadless(int width, int height)
{
    if (sState.started)
        return true;
    return StartContext(width, height, true);
}

void TerminateTweakBars()
{
    if (!sState.started)
        return;
    sdl::SetBarRouter(nullptr);
    // The OpenGL objects are made on the first drawn frame and go with the context; the
    // back end only lets go of its own records here.
    if (sState.glBackEnd)
        ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext();
    TheModel().Stop();
    sState = State();
}

bool TweakBarsStarted()
{
    return sState.started;
}

TwRoute TwOfferInput(const TwInput& input)
{
    if (!sState.started)
        return TwRoute::Pass;
    ForgetGoneField();
    UpdateTextInput();
    const bool over = TheModel().BarAt(input.x, input.y) != nullptr || sState.popupOpen;
    const bool editing = EditingText();
    const TwRoute route = TheModel().Route(input, over, editing);
    // ImGui hears the pointer and its buttons always, the wheel over the bars, and the
    // keyboard only while a text field is edited; key releases and modifiers always, so no
    // key stays down in it.
    Heard heard;
    heard.kind = input.kind;
    heard.x = input.x;
    heard.y = input.y;
    // A pointer the game holds hovers over nothing of the bars.
    if (input.pointerHeld)
    {
        heard.x = -1;
        heard.y = -1;
    }
    heard.button = input.button;
    heard.modifiers = input.modifiers;
    if (input.kind == TwInput::MouseWheel && route == TwRoute::Consumed)
        heard.wheel = static_cast<float>(input.wheel);
    if (input.kind == TwInput::KeyUp || (input.kind == TwInput::KeyDown && editing))
        heard.key = input.key;
    if (input.kind == TwInput::Text)
    {
        if (!editing || !input.text)
            return route;
        heard.text = input.text;
    }
    Hear(std::move(heard));
    if (TheModel().BarIds().empty())
        ForgetUnseenInput();
    return route;
}

bool TwIsEditingText()
{
    if (!sState.started)
        return false;
    ForgetGoneField();
    return EditingText();
}

int TwDraw()
{
    if (!sState.started)
        return 0;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(TheModel().WindowWidth()), static_cast<float>(TheModel().WindowHeight()));
    const u64 now = Now();
    const double seconds = static_cast<double>(now - sState.lastFrame) / static_cast<double>(TickFrequency());
    sState.lastFrame = now;
    io.DeltaTime = static_cast<float>(std::clamp(seconds, 0.001, 0.1));
    io.MousePos = sState.mouseX >= 0 ? ImVec2(static_cast<float>(sState.mouseX), static_cast<float>(sState.mouseY))
                                     : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i)
    {
        io.MouseDown[i] = sState.buttonsHeld[i] || sState.buttonsPressed[i];
        sState.buttonsPressed[i] = false;
    }
    io.MouseWheel = sState.wheel;
    sState.wheel = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        io.KeysDown[i] = sState.keysHeld[i] || sState.keysPressed[i];
        sState.keysPressed[i] = false;
    }
    const int modifiers = sState.pressed ? sState.modifiersAtPress : sState.modifiers;
    sState.pressed = false;
    sState.modifiersAtPress = TW_MOD_NONE;
    sState.edited = false;
    io.KeyShift = (modifiers & TW_MOD_SHIFT) != 0;
    io.KeyCtrl = (modifiers & TW_MOD_CTRL) != 0;
    io.KeyAlt = (modifiers & TW_MOD_ALT) != 0;
    if (!sState.typed.empty())
    {
        io.AddInputCharactersUTF8(sState.typed.c_str());
        sState.typed.clear();
    }
    if (sState.glBackEnd)
        ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    DrawBars();
    sState.popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    sState.typing = TextFieldActive();
    ImGui::Render();
    if (sState.glBackEnd && !sState.headless)
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    TakeWaiting();
    UpdateTextInput();
    return 1;
}
} // namespace plat
