// The tweak bars drawn with Dear ImGui: one fixed window per bar at its rectangle, in its
// colour, in creation order, built anew every frame from the shared model.
//
// Input arrives through TwOfferInput from the window's event pump and is held until the
// next TwDraw, which is when ImGui sees it and when the user's edits reach the program.
// Whether a press is the bars' is decided at once, from the bars' rectangles and from
// whether a list was open in the last frame; what ImGui hears of it is kept for the next
// frame (TweakBarsImGuiInput.cpp). Headless, the bars lay themselves out without drawing
// (tests).
#include "platform/Time.h"
#include "platform/TweakBars.h"
#include "platform/bars/BarFont.h"
#include "platform/bars/BarLayout.h"
#include "platform/bars/BarModel.h"

#include <SDL.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_internal.h>

#include <string>
#include <utility>
#include <vector>

#include "SdlInternal.h"
#include "TweakBarsImGuiState.h"

namespace plat
{
namespace imguibars
{
State sState;

bars::Model& TheModel()
{
    return bars::Model::Get();
}

bool EditingText()
{
    // ImGui's own record of a field taking the keyboard covers the bars' text fields too:
    // while one is edited, its Esc gives the keyboard back.
    if (sState.editItem != 0)
        return !sState.editEnding;
    return sState.typing && !sState.typedEnding;
}

bool TextFieldActive()
{
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    return context.ActiveId != 0 && context.InputTextState.ID == context.ActiveId;
}
} // namespace imguibars

namespace
{
constexpr int kEscape = 27;

using imguibars::DrawBars;
using imguibars::EditingText;
using imguibars::ForgetUnseenInput;
using imguibars::Hear;
using imguibars::Heard;
using imguibars::PressedAgainWhileDown;
using imguibars::sState;
using imguibars::State;
using imguibars::TakeWaiting;
using imguibars::TextFieldActive;
using imguibars::TheModel;

// Compact rows in the bars' font: a frame is exactly a line of text high, so nine entries
// and a title fit a 105-pixel bar.
void ApplyStyle()
{
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(static_cast<float>(bars::kPaddingX), static_cast<float>(bars::kPaddingY));
    style.FramePadding = ImVec2(static_cast<float>(bars::kFramePaddingX), 0.0f);
    style.ItemSpacing = ImVec2(static_cast<float>(bars::kItemSpacingX), static_cast<float>(bars::kRowSpacing));
    style.ItemInnerSpacing = ImVec2(static_cast<float>(bars::kItemInnerSpacingX), 1.0f);
    style.IndentSpacing = static_cast<float>(bars::kIndent);
    style.ScrollbarSize = static_cast<float>(bars::kScrollbarWidth);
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

// The bars' font in the atlas: ImGui's own font supplies the metrics of a line as high as
// the bars' font (and nothing else), and every printable character is a glyph of ours, lit
// pixels white and opaque, drawn at whole pixels so that it stays sharp.
void BuildFont(ImGuiIO& io)
{
    static const ImWchar kBlankOnly[] = {0x20, 0x20, 0};
    ImFontConfig config;
    config.SizePixels = static_cast<float>(bars::kFontHeight);
    config.GlyphRanges = kBlankOnly;
    ImFont* font = io.Fonts->AddFontDefault(&config);
    std::vector<int> rects;
    for (unsigned c = bars::kFirstCharacter; c <= bars::kLastCharacter; ++c)
        rects.push_back(io.Fonts->AddCustomRectFontGlyph(font, static_cast<ImWchar>(c), bars::GlyphFor(c).width,
                                                         bars::kFontHeight, static_cast<float>(bars::Advance(c))));
    io.Fonts->Build();
    unsigned char* pixels = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    for (unsigned c = bars::kFirstCharacter; c <= bars::kLastCharacter; ++c)
    {
        const ImFontAtlasCustomRect* rect = io.Fonts->GetCustomRectByIndex(rects[c - bars::kFirstCharacter]);
        const bars::Glyph& glyph = bars::GlyphFor(c);
        for (int row = 0; row < bars::kFontHeight; ++row)
            for (int column = 0; column < glyph.width; ++column)
            {
                unsigned char* pixel = pixels + 4 * ((rect->Y + row) * atlasWidth + rect->X + column);
                const bool lit = (glyph.rows[row] >> column) & 1u;
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = lit ? 255 : 0;
            }
    }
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
    // Built here, so headless frames have it too.
    BuildFont(io);
    sState = State();
    sState.headless = headless;
    sState.lastFrame = Now();
    TheModel().Start(width, height);
    sState.started = true;
    return true;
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
    bar = sState.typedItem != 0 ? TheModel().FindBarById(sState.typedBar) : nullptr;
    if (sState.typedItem != 0 && (!bar || !bar->Find(sState.typedItem)))
    {
        sState.typedBar = 0;
        sState.typedItem = 0;
        sState.typedField = 0;
        sState.typedChanged = false;
        sState.typedEnding = false;
    }
    if (sState.typing && TheModel().BarIds().empty())
        sState.typing = false;
}

// The window delivers typed text while there are bars, not only while a field is edited: a
// key's character is made when the window system's events are read, and the keys typed
// right after the click that opens a field are often read with the click, before a frame
// has opened it. Their characters wait with them (TwRoute::Hold) and are the field's. The
// game's own mode has no bar, and its keys come as key events only.
void UpdateTextInput()
{
    const bool wanted = !TheModel().BarIds().empty();
    if (sState.headless || wanted == sState.textInputOn)
        return;
    sState.textInputOn = wanted;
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
    // Typed text is delivered only while there are bars.
    SDL_StopTextInput();
    sdl::SetBarRouter(TwOfferInput, TwHoldsInput);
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
    sdl::SetBarRouter(nullptr, nullptr);
    if (sState.textInputOn)
        SDL_StopTextInput();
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
    // While a list is open a press anywhere is the bars': it closes the list. A press in the
    // scene while a value or text is typed is held, and ends the typing first (the model's
    // route).
    const bool typedValue = sState.typedItem != 0 && !sState.typedEnding;
    const bool typedText = sState.editItem != 0 && !sState.editEnding;
    const bool over = TheModel().BarAt(input.x, input.y) != nullptr || sState.popupOpen;
    const bool editing = EditingText();
    const bool holding = TheModel().HoldsInput();
    // An open list (an enumeration's, a colour's picker) takes Esc, as it takes a press
    // anywhere: it closes, and the program never hears the key (the editor's Esc clears
    // its selection).
    if (input.kind == TwInput::KeyDown && input.key == kEscape && !editing && !holding)
    {
        if (sState.popupOpen || (input.repeat && sState.escClosedList))
        {
            // Closed from here on: a press that follows is where it is made.
            sState.closeLists = sState.closeLists || sState.popupOpen;
            sState.popupOpen = false;
            sState.escClosedList = true;
            return TwRoute::Consumed;
        }
        sState.escClosedList = false;
    }
    if (input.kind == TwInput::KeyUp && input.key == kEscape)
        sState.escClosedList = false;
    const TwRoute route = TheModel().Route(input, over, editing);
    if (route == TwRoute::Hold)
    {
        // ImGui hears held input when it is offered again. Input that ends the typing ends
        // it after what the field has heard, as leaving the field would: the value typed is
        // set in the next frame.
        if (editing && !holding)
        {
            Heard end;
            end.endsTyping = true;
            Hear(std::move(end));
        }
        return route;
    }
    // Esc drops what was typed: what follows it is the game's at once. After Enter the
    // model holds what follows until the frame that sets what was typed has been drawn and
    // one more, so that a shortcut or a click that follows at once (a save, another object
    // picked) acts after the value is set, not before it.
    if (input.kind == TwInput::KeyDown && !input.repeat && input.key == kEscape)
    {
        if (typedValue)
            sState.typedEnding = true;
        if (typedText)
            sState.editEnding = true;
    }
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
    // A press of a key ImGui has down goes down after a release of its own: ImGui counts a
    // press only where a frame has the key up and the next down.
    if (input.kind == TwInput::KeyDown && editing && !input.repeat && PressedAgainWhileDown(input.key, input.modifiers))
    {
        Heard release = heard;
        release.kind = TwInput::KeyUp;
        Hear(std::move(release));
    }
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

bool TwHoldsInput()
{
    return sState.started && TheModel().HoldsInput();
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
    // Everything heard so far is in this frame: an end of the typing among it is over when
    // the frame is.
    const bool allHeard = sState.waiting.empty();
    if (sState.glBackEnd)
        ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    if (sState.closeLists)
    {
        sState.closeLists = false;
        if (!ImGui::GetCurrentContext()->OpenPopupStack.empty())
            ImGui::ClosePopupToLevel(0, true);
    }
    DrawBars();
    sState.popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    sState.typing = TextFieldActive();
    ImGui::Render();
    if (sState.glBackEnd && !sState.headless)
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    TakeWaiting();
    TheModel().FrameDrawn(!allHeard);
    UpdateTextInput();
    return 1;
}
} // namespace plat
