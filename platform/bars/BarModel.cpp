#include "platform/bars/BarModel.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace plat
{
namespace bars
{
namespace
{
std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsNumeric(TwType type)
{
    return type == TW_TYPE_UINT8 || type == TW_TYPE_INT16 || type == TW_TYPE_INT32 || type == TW_TYPE_UINT32 ||
           type == TW_TYPE_FLOAT;
}

bool IsEnum(TwType type)
{
    return type >= TW_TYPE_ENUM_BASE;
}

// Whole numbers from a define value: "w h", "x y", "r g b".
bool ParseInts(const std::string& text, int* out, int count)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    std::string rest;
    in >> rest;
    return rest.empty();
}

// One value in the program's own form, handed to callbacks and copied to and from memory.
struct Raw
{
    bool b = false;
    u8 byte = 0;
    s16 i16 = 0;
    s32 i32 = 0;
    u32 u32v = 0;
    float f = 0.0f;
    u8 color[4] = {0, 0, 0, 0};
    float dir[3] = {0.0f, 0.0f, 0.0f};
    std::string text;

    void* Pointer(TwType type)
    {
        switch (type)
        {
        case TW_TYPE_BOOLCPP:
            return &b;
        case TW_TYPE_UINT8:
            return &byte;
        case TW_TYPE_INT16:
            return &i16;
        case TW_TYPE_INT32:
            return &i32;
        case TW_TYPE_UINT32:
            return &u32v;
        case TW_TYPE_FLOAT:
            return &f;
        case TW_TYPE_COLOR32:
            return color;
        case TW_TYPE_DIR3F:
            return dir;
        case TW_TYPE_STDSTRING:
            return &text;
        default:
            return &i32;
        }
    }
};

template <typename T> T ClampTo(double value)
{
    const double low = static_cast<double>(std::numeric_limits<T>::lowest());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    if (!(value >= low))
        return std::numeric_limits<T>::lowest();
    if (value > high)
        return std::numeric_limits<T>::max();
    return static_cast<T>(std::llround(value));
}

void ToRaw(TwType type, const Value& value, Raw& raw)
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        raw.b = value.number != 0.0;
        break;
    case TW_TYPE_UINT8:
        raw.byte = ClampTo<u8>(value.number);
        break;
    case TW_TYPE_INT16:
        raw.i16 = ClampTo<s16>(value.number);
        break;
    case TW_TYPE_UINT32:
        raw.u32v = ClampTo<u32>(value.number);
        break;
    case TW_TYPE_FLOAT:
        raw.f = static_cast<float>(value.number);
        break;
    case TW_TYPE_COLOR32:
        std::memcpy(raw.color, value.color, sizeof(raw.color));
        break;
    case TW_TYPE_DIR3F:
        std::memcpy(raw.dir, value.dir, sizeof(raw.dir));
        break;
    case TW_TYPE_STDSTRING:
        raw.text = value.text;
        break;
    default:
        raw.i32 = ClampTo<s32>(value.number);
        break;
    }
}

void FromRaw(TwType type, const Raw& raw, Value& value)
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        value.number = raw.b ? 1.0 : 0.0;
        break;
    case TW_TYPE_UINT8:
        value.number = raw.byte;
        break;
    case TW_TYPE_INT16:
        value.number = raw.i16;
        break;
    case TW_TYPE_UINT32:
        value.number = raw.u32v;
        break;
    case TW_TYPE_FLOAT:
        value.number = raw.f;
        break;
    case TW_TYPE_COLOR32:
        std::memcpy(value.color, raw.color, sizeof(raw.color));
        break;
    case TW_TYPE_DIR3F:
        std::memcpy(value.dir, raw.dir, sizeof(raw.dir));
        break;
    case TW_TYPE_STDSTRING:
        value.text = raw.text;
        break;
    default:
        value.number = raw.i32;
        break;
    }
}

void CopyFromMemory(TwType type, const void* memory, Raw& raw)
{
    if (type == TW_TYPE_STDSTRING)
        raw.text = *static_cast<const std::string*>(memory);
    else
        std::memcpy(raw.Pointer(type), memory, TypeSize(type));
}
} // namespace

size_t TypeSize(TwType type)
{
    switch (type)
    {
    case TW_TYPE_UNDEF:
        return 0;
    case TW_TYPE_BOOLCPP:
        return sizeof(bool);
    case TW_TYPE_UINT8:
        return 1;
    case TW_TYPE_INT16:
        return 2;
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
    case TW_TYPE_FLOAT:
    case TW_TYPE_COLOR32:
        return 4;
    case TW_TYPE_DIR3F:
        return 3 * sizeof(float);
    case TW_TYPE_STDSTRING:
        return sizeof(std::string);
    default:
        return sizeof(int);
    }
}

Item* Bar::Find(int itemId)
{
    auto found = items.find(itemId);
    return found == items.end() ? nullptr : &found->second;
}

Item* Bar::FindByName(const std::string& itemName)
{
    if (itemName.empty())
        return nullptr;
    for (auto& entry : items)
        if (entry.second.kind != ItemKind::Group && entry.second.name == itemName)
            return &entry.second;
    return FindGroup(itemName);
}

Item* Bar::FindGroup(const std::string& groupName)
{
    for (auto& entry : items)
        if (entry.second.kind == ItemKind::Group && entry.second.name == groupName)
            return &entry.second;
    return nullptr;
}

const std::vector<int>& Bar::Children(int parent)
{
    if (parent == 0)
        return root;
    static const std::vector<int> kNone;
    Item* group = Find(parent);
    return group ? group->children : kNone;
}

Model& Model::Get()
{
    static Model model;
    return model;
}

void Model::Start(int width, int height)
{
    mStarted = true;
    SetWindowSize(width, height);
}

void Model::Stop()
{
    mBars.clear();
    mEnums.clear();
    mStarted = false;
    mLeftTaken = false;
    mErrorHandler = nullptr;
    mCopyToClient = nullptr;
    mContained = false;
    mFontSize = 2;
    mFontResizable = true;
}

void Model::Report(const std::string& message)
{
    mLastError = message;
    if (mErrorHandler)
        mErrorHandler(message.c_str());
}

TwBar* Model::Handle(const Bar& bar)
{
    return reinterpret_cast<TwBar*>(static_cast<std::uintptr_t>(bar.id));
}

Bar* Model::FindBar(TwBar* bar)
{
    return FindBarById(static_cast<int>(reinterpret_cast<std::uintptr_t>(bar)));
}

Bar* Model::FindBarById(int id)
{
    auto found = mBars.find(id);
    return found == mBars.end() ? nullptr : &found->second;
}

Bar* Model::FindBar(const std::string& name)
{
    for (auto& entry : mBars)
        if (entry.second.name == name)
            return &entry.second;
    return nullptr;
}

std::vector<int> Model::BarIds() const
{
    std::vector<int> ids;
    for (const auto& entry : mBars)
        ids.push_back(entry.first);
    return ids;
}

TwBar* Model::NewBar(const std::string& name)
{
    if (!mStarted)
    {
        Report("TwNewBar: the bars are not started");
        return nullptr;
    }
    if (name.empty())
    {
        Report("TwNewBar: a bar needs a name");
        return nullptr;
    }
    if (FindBar(name))
    {
        Report("TwNewBar: a bar named '" + name + "' exists");
        return nullptr;
    }
    Bar bar;
    bar.id = mNextBarId++;
    bar.name = name;
    bar.label = name;
    // New bars step down from the top left until the program places them.
    const int placed = static_cast<int>(mBars.size());
    bar.x = 16 + 24 * placed;
    bar.y = 16 + 24 * placed;
    auto inserted = mBars.emplace(bar.id, bar);
    return Handle(inserted.first->second);
}

bool Model::DeleteBar(TwBar* bar)
{
    Bar* found = FindBar(bar);
    if (!found)
    {
        Report("TwDeleteBar: no such bar");
        return false;
    }
    mBars.erase(found->id);
    return true;
}

void Model::SetWindowSize(int width, int height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
}

bool Model::Define(const std::string& definition)
{
    if (!mStarted)
    {
        Report("TwDefine: the bars are not started");
        return false;
    }
    bars::Define define;
    std::string error;
    const bool parsed = ParseDefine(definition, true, define, error);
    bool ok = parsed;
    if (!define.target.empty())
    {
        if (define.target.size() == 1 && define.target[0] == "GLOBAL")
            ok = ApplyGlobalOptions(define.options, definition) && ok;
        else if (Bar* bar = FindBar(define.target[0]))
        {
            if (define.target.size() == 1)
                ok = ApplyBarOptions(*bar, define.options, definition) && ok;
            // Only a group can have the empty name: a variable of no name is reached by none.
            else if (Item* item = define.target[1].empty() ? bar->FindGroup("") : bar->FindByName(define.target[1]))
                ok = ApplyItemOptions(*bar, *item, define.options, definition) && ok;
            else
            {
                Report("TwDefine: the bar '" + define.target[0] + "' has no item '" + define.target[1] + "' in \"" +
                       definition + "\"");
                return false;
            }
        }
        else
        {
            Report("TwDefine: no bar '" + define.target[0] + "' in \"" + definition + "\"");
            return false;
        }
    }
    if (!parsed)
        Report("TwDefine: " + error + " in \"" + definition + "\"");
    return ok;
}

bool Model::ApplyGlobalOptions(const std::vector<Option>& options, const std::string& definition)
{
    bool ok = true;
    for (const Option& option : options)
    {
        const std::string name = Lower(option.name);
        bool flag = false;
        double number = 0.0;
        if (name == "contained" && ParseBool(option.value, flag))
            mContained = flag;
        else if (name == "fontresizable" && ParseBool(option.value, flag))
            mFontResizable = flag;
        else if (name == "fontsize" && ParseNumber(option.value, number) && number >= 1 && number <= 3)
            mFontSize = static_cast<int>(number);
        else if (name == "help")
            continue;
        else
        {
            Report("TwDefine: cannot apply '" + option.name + "=" + option.value + "' in \"" + definition + "\"");
            ok = false;
        }
    }
    return ok;
}

bool Model::ApplyBarOptions(Bar& bar, const std::vector<Option>& options, const std::string& definition)
{
    bool ok = true;
    for (const Option& option : options)
    {
        const std::string name = Lower(option.name);
        bool flag = false;
        double number = 0.0;
        int ints[3] = {0, 0, 0};
        bool applied = true;
        if (name == "label")
            bar.label = option.value;
        else if (name == "size" && ParseInts(option.value, ints, 2) && ints[0] >= 0 && ints[1] >= 0)
        {
            bar.width = ints[0];
            bar.height = ints[1];
        }
        else if (name == "position" && ParseInts(option.value, ints, 2))
        {
            bar.x = ints[0];
            bar.y = ints[1];
        }
        else if (name == "color" && ParseInts(option.value, ints, 3))
        {
            for (int i = 0; i < 3; ++i)
                bar.color[i] = static_cast<u8>(std::clamp(ints[i], 0, 255));
        }
        else if (name == "alpha" && ParseNumber(option.value, number) && number >= 0 && number <= 255)
            bar.alpha = static_cast<u8>(number);
        else if (name == "valueswidth" && ParseNumber(option.value, number) && number >= 0)
            bar.valuesWidth = static_cast<int>(number);
        else if (name == "refresh" && ParseNumber(option.value, number) && number >= 0)
            bar.refresh = static_cast<float>(number);
        else if (name == "iconifiable" && ParseBool(option.value, flag))
            bar.iconifiable = flag;
        else if (name == "movable" && ParseBool(option.value, flag))
            bar.movable = flag;
        else if (name == "resizable" && ParseBool(option.value, flag))
            bar.resizable = flag;
        else if (name == "visible" && ParseBool(option.value, flag))
            bar.visible = flag;
        else if (name == "help")
            applied = true;
        else
            applied = false;
        if (!applied)
        {
            Report("TwDefine: cannot apply '" + option.name + "=" + option.value + "' to the bar '" + bar.name +
                   "' in \"" + definition + "\"");
            ok = false;
        }
    }
    return ok;
}

bool Model::ApplyItemOptions(Bar& bar, Item& item, const std::vector<Option>& options, const std::string& definition)
{
    bool ok = true;
    const int itemId = item.id;
    for (const Option& option : options)
    {
        // Making a group can move the items of the bar's map; look the item up each time.
        Item* current = bar.Find(itemId);
        if (!current)
            return false;
        const std::string name = Lower(option.name);
        const bool variable = current->kind == ItemKind::Variable;
        bool flag = false;
        double number = 0.0;
        Shortcut shortcut;
        bool applied = true;
        if (name == "label")
        {
            current->label = option.value;
            current->hasLabel = true;
        }
        else if (name == "group")
        {
            if (current->kind == ItemKind::Group && current->name == option.value)
                applied = false;
            else
            {
                const int groupId = GroupFor(bar, option.value).id;
                applied = MoveTo(bar, *bar.Find(itemId), groupId);
            }
        }
        else if (name == "visible" && ParseBool(option.value, flag))
            current->visible = flag;
        else if (name == "opened" && current->kind == ItemKind::Group && ParseBool(option.value, flag))
            current->opened = flag;
        else if (name == "readonly" && variable && ParseBool(option.value, flag))
            current->readOnly = flag;
        else if (name == "min" && variable && ParseNumber(option.value, number))
        {
            current->min = number;
            current->hasMin = true;
        }
        else if (name == "max" && variable && ParseNumber(option.value, number))
        {
            current->max = number;
            current->hasMax = true;
        }
        else if (name == "step" && variable && ParseNumber(option.value, number) && number > 0)
            current->step = number;
        else if (name == "precision" && variable && ParseNumber(option.value, number) && number >= 0 && number <= 12)
            current->precision = static_cast<int>(number);
        else if (name == "coloralpha" && variable && ParseBool(option.value, flag))
            current->colorAlpha = flag;
        else if (name == "true" && variable)
            current->trueText = option.value;
        else if (name == "false" && variable)
            current->falseText = option.value;
        else if ((name == "key" || name == "keyincr" || name == "keydecr") && ParseShortcut(option.value, shortcut) &&
                 current->kind != ItemKind::Group && current->kind != ItemKind::Separator)
        {
            Shortcut& target = name == "key" ? current->key : name == "keyincr" ? current->keyIncr : current->keyDecr;
            target = shortcut;
        }
        else if (name == "help")
            applied = true;
        else
            applied = false;
        if (!applied)
        {
            Report("TwDefine: cannot apply '" + option.name + "=" + option.value + "' to '" + bar.name + "/" +
                   (current ? current->name : std::string()) + "' in \"" + definition + "\"");
            ok = false;
        }
    }
    return ok;
}

Item& Model::GroupFor(Bar& bar, const std::string& groupName)
{
    if (Item* group = bar.FindGroup(groupName))
        return *group;
    Item group;
    group.id = bar.nextItemId++;
    group.kind = ItemKind::Group;
    group.name = groupName;
    bar.root.push_back(group.id);
    return bar.items.emplace(group.id, group).first->second;
}

bool Model::MoveTo(Bar& bar, Item& item, int parent)
{
    if (item.kind == ItemKind::Group)
        for (int up = parent; up != 0;)
        {
            if (up == item.id)
                return false;
            const Item* above = bar.Find(up);
            up = above ? above->parent : 0;
        }
    std::vector<int>& from = item.parent == 0 ? bar.root : bar.Find(item.parent)->children;
    from.erase(std::remove(from.begin(), from.end(), item.id), from.end());
    std::vector<int>& to = parent == 0 ? bar.root : bar.Find(parent)->children;
    to.push_back(item.id);
    item.parent = parent;
    return true;
}

TwType Model::DefineEnum(const std::string& name, const TwEnumVal* entries, unsigned count)
{
    if (!mStarted)
    {
        Report("TwDefineEnum: the bars are not started");
        return TW_TYPE_UNDEF;
    }
    if (name.empty() || (count > 0 && !entries))
    {
        Report("TwDefineEnum: an enumeration needs a name and its entries");
        return TW_TYPE_UNDEF;
    }
    Enumeration* target = nullptr;
    for (Enumeration& existing : mEnums)
        if (existing.name == name)
            target = &existing;
    if (!target)
    {
        mEnums.push_back(
            Enumeration{static_cast<TwType>(TW_TYPE_ENUM_BASE + static_cast<int>(mEnums.size())), name, {}});
        target = &mEnums.back();
    }
    target->entries.clear();
    for (unsigned i = 0; i < count; ++i)
        target->entries.push_back(EnumEntry{entries[i].Value, entries[i].Label ? entries[i].Label : ""});
    return target->type;
}

const Enumeration* Model::FindEnum(TwType type) const
{
    if (!IsEnum(type))
        return nullptr;
    const size_t index = static_cast<size_t>(type - TW_TYPE_ENUM_BASE);
    return index < mEnums.size() ? &mEnums[index] : nullptr;
}

int Model::AddItem(TwBar* handle, const std::string& name, Item item, const char* definition)
{
    if (!mStarted)
    {
        Report("TwAdd: the bars are not started");
        return 0;
    }
    Bar* bar = FindBar(handle);
    if (!bar)
    {
        Report("TwAdd: no such bar for '" + name + "'");
        return 0;
    }
    if (item.kind == ItemKind::Variable && (TypeSize(item.type) == 0 || (IsEnum(item.type) && !FindEnum(item.type))))
    {
        Report("TwAdd: '" + name + "' of the bar '" + bar->name + "' has an unknown type");
        return 0;
    }
    if (!name.empty())
        for (const auto& entry : bar->items)
            if (entry.second.kind != ItemKind::Group && entry.second.name == name)
            {
                Report("TwAdd: the bar '" + bar->name + "' already has an item named '" + name + "'");
                return 0;
            }
    item.id = bar->nextItemId++;
    item.name = name;
    item.parent = 0;
    bar->items.emplace(item.id, item);
    bar->root.push_back(item.id);
    const std::string text = definition ? definition : "";
    bars::Define define;
    std::string error;
    const bool parsed = ParseDefine(text, false, define, error);
    ApplyItemOptions(*bar, *bar->Find(item.id), define.options, text);
    if (!parsed)
        Report("TwAdd: " + error + " in \"" + text + "\"");
    return item.id;
}

bool Model::RemoveAllItems(TwBar* handle)
{
    Bar* bar = FindBar(handle);
    if (!bar)
    {
        Report("TwRemoveAllVars: no such bar");
        return false;
    }
    bar->items.clear();
    bar->root.clear();
    return true;
}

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
    out = item->shown;
    return true;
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
