// The bars' windows, built anew every frame from the model: one fixed window per bar at its
// rectangle, in its colour, its entries in rows of the bars' font, labels left of a values
// column that makes room for them.
#include "platform/TweakBars.h"
#include "platform/bars/BarLayout.h"
#include "platform/bars/BarModel.h"

#include <algorithm>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TweakBarsImGuiState.h"

namespace plat
{
namespace imguibars
{
namespace
{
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

// A variable's label, cut at the values column should it be longer than the room the
// column leaves.
void Label(const std::string& text, float valuesX)
{
    ImGui::AlignTextToFramePadding();
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float right = std::min(window->Pos.x + valuesX - 1.0f, window->ClipRect.Max.x);
    ImGui::PushClipRect(window->ClipRect.Min, ImVec2(right, window->ClipRect.Max.y), true);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopClipRect();
    ImGui::SameLine(valuesX);
    ImGui::SetNextItemWidth(-FLT_MIN);
}

// While the pointer rests on a value too long for its column (the widget just drawn), the
// whole value shows beside it, on as many lines as keep it inside the window.
void ShowWholeValue(int barId, int itemId)
{
    // Read-only values are drawn disabled; they are read all the same.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        return;
    bars::Bar* bar = TheModel().FindBarById(barId);
    const bars::Item* item = bar ? bar->Find(itemId) : nullptr;
    const std::string whole = item ? bars::HoverText(*bar, *item) : std::string();
    if (whole.empty())
        return;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bars::HoverBox box = bars::PlaceHover(whole, static_cast<int>(pointer.x), static_cast<int>(pointer.y),
                                                TheModel().WindowWidth(), TheModel().WindowHeight());
    std::string lines;
    for (size_t i = 0; i < box.lines.size(); ++i)
        lines += (i == 0 ? "" : "\n") + box.lines[i];
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(box.x), static_cast<float>(box.y)), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(static_cast<float>(bars::kHoverPaddingX - 1),
                                                            static_cast<float>(bars::kHoverPaddingY - 1)));
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(lines.c_str());
    ImGui::EndTooltip();
    ImGui::PopStyleVar();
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

// Ends the editing of the text field: the text typed reaches the program once, when `keep`
// holds and it differs from the value `shown` (Enter sets it even when it does not).
void EndTextEdit(const std::string& shown, bool keep, bool committed)
{
    const int barId = sState.editBar;
    const int itemId = sState.editItem;
    sState.editBar = 0;
    sState.editItem = 0;
    if (committed || (keep && sState.editBuffer != shown))
    {
        bars::Value written;
        written.text = sState.editBuffer;
        TheModel().Write(barId, itemId, written);
    }
}

void DrawText(int barId, int itemId, const bars::Value& value, bool editable)
{
    const bool active = sState.editBar == barId && sState.editItem == itemId;
    if (active)
        sState.editSeen = true;
    std::string shown = value.text;
    std::string& buffer = active ? sState.editBuffer : shown;
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (!editable)
        flags |= ImGuiInputTextFlags_ReadOnly;
    // The text reaches the program once, when the typing ends: with Enter, or by leaving
    // the field (a press elsewhere) when the text differs from the value shown. Esc drops
    // the edit.
    const bool committed = InputString("##value", buffer, flags) && editable;
    const bool nowActive = ImGui::IsItemActive();
    if (!nowActive)
        ShowWholeValue(barId, itemId);
    if (committed && !active)
    {
        // Opened and committed within one frame.
        sState.editBar = barId;
        sState.editItem = itemId;
        sState.editBuffer = buffer;
    }
    if (committed || (active && !nowActive))
        EndTextEdit(value.text, editable && !ImGui::IsKeyPressedMap(ImGuiKey_Escape, false), committed);
    else if (nowActive && !active && editable)
    {
        sState.editBar = barId;
        sState.editItem = itemId;
        sState.editBuffer = buffer;
        sState.editEnding = false;
        sState.editSeen = true;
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
    const bool open = ImGui::BeginCombo("##value", preview.c_str());
    if (!open)
        ShowWholeValue(barId, itemId);
    if (open)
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

// After a variable's widget: a change made by dragging, clicking or choosing reaches the
// program at once; one made by typing into a field of the widget (a number opened for
// typing, a colour's hex field) is held until the typing ends, so that the program sets the
// value typed once instead of every value on the way to it ("2", then "25").
void Edited(int barId, int itemId, const bars::Value& value, bool changed, bool wasTyping, ImGuiID activeBefore)
{
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    if (wasTyping)
    {
        if (changed)
        {
            sState.typedValue = value;
            sState.typedChanged = true;
        }
        if (!TextFieldActive() || context.ActiveId != sState.typedField)
            EndTyping();
        return;
    }
    if (TextFieldActive() && context.ActiveId != activeBefore)
    {
        // The typing began in this widget; typing into another variable ends with it.
        EndTyping();
        sState.typedBar = barId;
        sState.typedItem = itemId;
        sState.typedField = context.ActiveId;
        sState.typedValue = value;
        sState.typedChanged = changed;
        sState.typedSeen = true;
        return;
    }
    if (changed)
        TheModel().Write(barId, itemId, value);
}

void DrawVariable(int barId, int itemId, float valuesX)
{
    bars::Value value;
    if (!TheModel().Read(barId, itemId, value))
        return;
    // While it is typed into, the field shows the value typed.
    const bool wasTyping = sState.typedBar == barId && sState.typedItem == itemId;
    if (wasTyping)
    {
        sState.typedSeen = true;
        value = sState.typedValue;
    }
    const ImGuiID activeBefore = ImGui::GetCurrentContext()->ActiveId;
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
    if (bars::IsEnum(item.type))
    {
        DrawEnum(barId, itemId, item.type, value);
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
        // Shown as the bars show numbers: with the definition's precision, else with the
        // places the value needs; a value that rounds to zero as zero, without a sign.
        float number = static_cast<float>(value.number);
        if (std::strtod(bars::FormatNumber(item, value.number).c_str(), nullptr) == 0.0)
            number = 0.0f;
        char format[16];
        std::snprintf(format, sizeof(format), "%%.%df", bars::Decimals(item, value.number));
        const float speed = static_cast<float>(item.step > 0.0 ? item.step : 0.1);
        const float low = item.hasMin ? static_cast<float>(item.min) : -FLT_MAX;
        const float high = item.hasMax ? static_cast<float>(item.max) : FLT_MAX;
        // Without a precision the places follow the value, so a drag is not rounded to them.
        const ImGuiSliderFlags flags = ((item.hasMin || item.hasMax) ? ImGuiSliderFlags_AlwaysClamp : 0) |
                                       (item.precision < 0 ? ImGuiSliderFlags_NoRoundToFormat : 0);
        changed = ImGui::DragFloat("##value", &number, speed, low, high, format, flags);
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
        // One item for the hover, three fields.
        ImGui::BeginGroup();
        changed = ImGui::DragFloat3("##value", value.dir, 0.01f, 0.0f, 0.0f, "%.2f");
        ImGui::EndGroup();
        break;
    default:
        break;
    }
    ImGui::EndDisabled();
    if (!wasTyping)
        ShowWholeValue(barId, itemId);
    if (editable)
        Edited(barId, itemId, value, changed, wasTyping, activeBefore);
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
} // namespace

void EndTyping()
{
    if (sState.typedItem == 0)
        return;
    const int barId = sState.typedBar;
    const int itemId = sState.typedItem;
    const bars::Value value = sState.typedValue;
    const bool write = sState.typedChanged && !ImGui::IsKeyPressedMap(ImGuiKey_Escape, false);
    sState.typedBar = 0;
    sState.typedItem = 0;
    sState.typedField = 0;
    sState.typedChanged = false;
    sState.typedEnding = false;
    if (write)
        TheModel().Write(barId, itemId, value);
}

void DrawBars()
{
    sState.typedSeen = false;
    sState.editSeen = false;
    for (int barId : TheModel().BarIds())
    {
        bars::Bar* bar = TheModel().FindBarById(barId);
        if (!bar || !bar->visible)
            continue;
        // The values column makes room for the values as they are now, not as a bar made
        // anew holds them before its first frame.
        TheModel().ReadVisible(barId, false);
        bar = TheModel().FindBarById(barId);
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
        const float valuesX = static_cast<float>(bars::ValuesX(*bar));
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
    // Input the field does not take came after what this frame typed (a shortcut, a press
    // in the scene): the field is left, as a press elsewhere leaves it, once it has its text.
    if (sState.leaveField)
    {
        sState.leaveField = false;
        if (TextFieldActive())
            ImGui::ClearActiveID();
        EndTyping();
        if (sState.editItem != 0)
        {
            bars::Value shown;
            TheModel().Read(sState.editBar, sState.editItem, shown);
            EndTextEdit(shown.text, true, false);
        }
    }
    // A field no longer drawn (its group closed, its bar hidden) is left.
    if (!sState.typedSeen)
        EndTyping();
    if (sState.editItem != 0 && !sState.editSeen)
    {
        bars::Value shown;
        TheModel().Read(sState.editBar, sState.editItem, shown);
        EndTextEdit(shown.text, true, false);
    }
    // An open list stays above every bar, the one it belongs to included.
    ImGuiContext& context = *ImGui::GetCurrentContext();
    for (ImGuiPopupData& popup : context.OpenPopupStack)
        if (popup.Window)
            ImGui::BringWindowToDisplayFront(popup.Window);
}
} // namespace imguibars
} // namespace plat
