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

TwRoute Model::Route(const TwInput& input, bool overBars, bool editingText)
{
    if (!mStarted)
        return TwRoute::Pass;
    // A held pointer stands at the game's own point, whatever lies under the window
    // system's.
    if (input.pointerHeld)
        overBars = false;
    switch (input.kind)
    {
    case TwInput::MouseDown:
        if (input.button != 0)
            return TwRoute::Pass;
        mLeftTaken = overBars;
        return overBars ? TwRoute::BarButton : TwRoute::Pass;
    case TwInput::MouseUp:
        if (input.button != 0 || !mLeftTaken)
            return TwRoute::Pass;
        mLeftTaken = false;
        return TwRoute::BarButton;
    case TwInput::MouseWheel:
        return overBars ? TwRoute::Consumed : TwRoute::Pass;
    case TwInput::KeyDown:
        if (editingText)
            return TwRoute::Consumed;
        return HandleShortcut(input.key, input.modifiers, input.repeat) ? TwRoute::Consumed : TwRoute::Pass;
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
