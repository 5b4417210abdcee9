// The model used: values read and written through callbacks and memory, buttons pressed,
// variables stepped by their shortcuts, and input routed to the bars or the game.
#include "platform/bars/BarModel.h"

#include <cstring>
#include <string>
#include <vector>

#include "BarValues.h"

namespace plat
{
namespace bars
{
bool Model::Read(int barId, int itemId, Value& out)
{
    Bar* bar = FindBarById(barId);
    Item* item = bar ? bar->Find(itemId) : nullptr;
    if (!item || item->kind != ItemKind::Variable)
        return false;
    const TwType type = item->type;
    Raw raw;
    ToRaw(type, item->shown, raw);
    if (item->getCallback)
    {
        const TwGetVarCallback get = item->getCallback;
        void* clientData = item->clientData;
        get(raw.Pointer(type), clientData);
        // The callback may have changed the bars.
        bar = FindBarById(barId);
        item = bar ? bar->Find(itemId) : nullptr;
        if (!item)
            return false;
    }
    else if (item->memory)
        CopyFromMemory(type, item->memory, raw);
    FromRaw(type, raw, item->shown);
    item->known = true;
    out = item->shown;
    return true;
}

void Model::ReadVisible(int barId, bool inClosedGroups)
{
    Bar* bar = FindBarById(barId);
    if (!bar)
        return;
    std::vector<int> ids;
    for (const auto& entry : bar->items)
    {
        const Item& item = entry.second;
        if (item.kind != ItemKind::Variable || !item.visible)
            continue;
        bool shown = true;
        for (const Item* group = bar->Find(item.parent); group && shown && !inClosedGroups;
             group = bar->Find(group->parent))
            shown = group->opened && group->visible;
        if (shown)
            ids.push_back(entry.first);
    }
    Value value;
    for (int id : ids)
        Read(barId, id, value);
}

bool Model::Write(int barId, int itemId, const Value& value)
{
    Bar* bar = FindBarById(barId);
    Item* item = bar ? bar->Find(itemId) : nullptr;
    if (!item || !item->IsEditable())
        return false;
    const TwType type = item->type;
    Value written = value;
    if (IsNumeric(type))
    {
        if (item->hasMin && written.number < item->min)
            written.number = item->min;
        if (item->hasMax && written.number > item->max)
            written.number = item->max;
    }
    if (type == TW_TYPE_COLOR32 && !item->colorAlpha)
    {
        // The bar shows no alpha for this colour: the program's alpha stays.
        Raw current;
        ToRaw(type, item->shown, current);
        if (!item->setCallback && item->memory)
            CopyFromMemory(type, item->memory, current);
        written.color[3] = current.color[3];
    }
    Raw raw;
    ToRaw(type, written, raw);
    FromRaw(type, raw, written);
    if (item->setCallback)
    {
        const TwSetVarCallback set = item->setCallback;
        void* clientData = item->clientData;
        item->shown = written;
        item->known = true;
        set(raw.Pointer(type), clientData);
        return true;
    }
    if (type == TW_TYPE_STDSTRING)
    {
        std::string& client = *static_cast<std::string*>(item->memory);
        if (mCopyToClient)
            mCopyToClient(client, raw.text);
        else
            client = raw.text;
    }
    else
        std::memcpy(item->memory, raw.Pointer(type), TypeSize(type));
    item->shown = written;
    item->known = true;
    return true;
}

bool Model::Press(int barId, int itemId)
{
    Bar* bar = FindBarById(barId);
    Item* item = bar ? bar->Find(itemId) : nullptr;
    if (!item || item->kind != ItemKind::Button || !item->buttonCallback)
        return false;
    item->buttonCallback(item->clientData);
    return true;
}

bool Model::Step(int barId, int itemId, int direction)
{
    Bar* bar = FindBarById(barId);
    Item* item = bar ? bar->Find(itemId) : nullptr;
    if (!item || !item->IsEditable())
        return false;
    const TwType type = item->type;
    const double step = item->step > 0.0 ? item->step : (type == TW_TYPE_FLOAT ? 0.1 : 1.0);
    Value value;
    if (!Read(barId, itemId, value))
        return false;
    if (type == TW_TYPE_BOOLCPP)
        value.number = value.number != 0.0 ? 0.0 : 1.0;
    else if (const Enumeration* enumeration = FindEnum(type))
    {
        const int count = static_cast<int>(enumeration->entries.size());
        if (count == 0)
            return false;
        int index = -1;
        for (int i = 0; i < count; ++i)
            if (enumeration->entries[i].value == static_cast<int>(value.number))
                index = i;
        if (index < 0)
            index = direction > 0 ? 0 : count - 1;
        else
            index = ((index + direction) % count + count) % count;
        value.number = enumeration->entries[index].value;
    }
    else if (IsNumeric(type))
        value.number += direction * step;
    else
        return false;
    return Write(barId, itemId, value);
}

bool Model::HandleShortcut(int key, int modifiers, bool repeat)
{
    if (!mStarted || key == 0)
        return false;
    for (int barId : BarIds())
    {
        Bar* bar = FindBarById(barId);
        if (!bar || !bar->visible)
            continue;
        std::vector<int> ids;
        for (const auto& entry : bar->items)
            ids.push_back(entry.first);
        for (int id : ids)
        {
            Item* item = bar->Find(id);
            if (!item || !item->visible)
                continue;
            int direction = 0;
            if (item->key.Matches(key, modifiers) || item->keyIncr.Matches(key, modifiers))
                direction = 1;
            else if (item->keyDecr.Matches(key, modifiers))
                direction = -1;
            if (direction == 0)
                continue;
            if (item->kind == ItemKind::Button)
            {
                if (!repeat)
                    Press(barId, id);
                return true;
            }
            if (item->kind != ItemKind::Variable || !item->IsEditable())
                return false;
            // Held keys keep stepping numbers; switches and lists change once per press.
            if (repeat && !IsNumeric(item->type))
                return true;
            Step(barId, id, direction);
            return true;
        }
    }
    return false;
}

Bar* Model::BarAt(int x, int y)
{
    Bar* top = nullptr;
    for (auto& entry : mBars)
    {
        Bar& bar = entry.second;
        if (bar.visible && x >= bar.x && x < bar.x + bar.width && y >= bar.y && y < bar.y + bar.height)
            top = &bar;
    }
    return top;
}

namespace
{
constexpr int kEnter = 13;
constexpr int kFirstFunctionKey = 112; // F1
constexpr int kLastFunctionKey = 135;  // F24

// Input that does something when it comes: what waits for a value typed. Releases and
// moves do nothing by themselves and pass; whatever follows a held event waits with it
// anyway, since the pump holds every event after it.
bool Acts(const TwInput& input)
{
    return input.kind == TwInput::KeyDown || input.kind == TwInput::MouseDown || input.kind == TwInput::MouseWheel ||
           input.kind == TwInput::Text;
}
} // namespace

bool Model::FieldTakesKey(int key, int modifiers)
{
    if (key >= kFirstFunctionKey && key <= kLastFunctionKey)
        return false;
    // Ctrl with Alt is AltGr, which types.
    if ((modifiers & TW_MOD_CTRL) == 0 || (modifiers & TW_MOD_ALT) != 0)
        return true;
    switch (key)
    {
    // Shift, Ctrl and Alt themselves.
    case 16:
    case 17:
    case 18:
    // Select all, copy, paste, cut, redo, undo.
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
    case 'Z':
    // Backspace, Tab, Enter, Esc, Page Up and Down, End, Home, the arrows, Insert, Delete.
    case 8:
    case 9:
    case 13:
    case 27:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 45:
    case 46:
        return true;
    default:
        return false;
    }
}

bool Model::HoldsInput()
{
    // No bar, no frame to end the wait: the bars went while a value was typed.
    if (mHold != Hold::None && (!mStarted || mBars.empty()))
        mHold = Hold::None;
    return mHold != Hold::None;
}

void Model::FrameDrawn(bool heardLater)
{
    if (mHold == Hold::Settling)
        mHold = Hold::None;
    else if (mHold == Hold::Ending && !heardLater)
        mHold = Hold::Settling;
    else if (mHold == Hold::Pressed && !heardLater)
        mHold = Hold::None;
}

TwRoute Model::Route(const TwInput& input, bool overBars, bool editingText)
{
    if (!mStarted)
        return TwRoute::Pass;
    if (HoldsInput() && Acts(input))
        return TwRoute::Hold;
    // A held pointer stands at the game's own point, whatever lies under the window
    // system's.
    if (input.pointerHeld)
        overBars = false;
    switch (input.kind)
    {
    case TwInput::MouseDown:
        if (input.button != 0)
            return TwRoute::Pass;
        // A press in the scene leaves the field; it picks there once the value typed is
        // set on what the bars show now.
        if (editingText && !overBars)
        {
            mHold = Hold::Ending;
            return TwRoute::Hold;
        }
        mLeftTaken = overBars;
        if (!overBars)
            return TwRoute::Pass;
        // What the press does (a field it opens for typing, a field it leaves) is known
        // once a frame has seen it: keys typed before that would reach the game as its
        // keys, not the field's.
        mHold = Hold::Pressed;
        return TwRoute::BarButton;
    case TwInput::MouseUp:
        if (input.button != 0 || !mLeftTaken)
            return TwRoute::Pass;
        mLeftTaken = false;
        return TwRoute::BarButton;
    case TwInput::MouseWheel:
        return overBars ? TwRoute::Consumed : TwRoute::Pass;
    case TwInput::KeyDown:
        if (!editingText)
            return HandleShortcut(input.key, input.modifiers, input.repeat) ? TwRoute::Consumed : TwRoute::Pass;
        // The game goes on knowing which modifiers are held.
        if (input.key == 16 || input.key == 17 || input.key == 18)
            return TwRoute::Pass;
        if (!FieldTakesKey(input.key, input.modifiers))
        {
            mHold = Hold::Ending;
            return TwRoute::Hold;
        }
        if (input.key == kEnter && !input.repeat)
            mHold = Hold::Ending;
        return TwRoute::Consumed;
    case TwInput::Text:
        return editingText ? TwRoute::Consumed : TwRoute::Pass;
    case TwInput::KeyUp:
    case TwInput::MouseMove:
    default:
        return TwRoute::Pass;
    }
}
} // namespace bars
} // namespace plat
