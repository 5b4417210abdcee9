// The model's bars, their items and its enumerations: made, found and removed.
#include "platform/bars/BarModel.h"

#include <algorithm>

#include <cstdint>

#include "BarValues.h"

namespace plat
{
namespace bars
{
Item* Bar::Find(int itemId)
{
    auto found = items.find(itemId);
    return found == items.end() ? nullptr : &found->second;
}

// A non-group item wins over a group of the same name, wherever the two stand in the map, because
// groups are tried only after the whole loop finds nothing. The empty name matches nothing here,
// though FindGroup accepts it.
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

// Clears the bars, enumerations and handlers but not mNextBarId, so a handle kept from before does
// not find a bar made after the next Start.
void Model::Stop()
{
    mBars.clear();
    mEnums.clear();
    mStarted = false;
    mLeftTaken = false;
    mHold = Hold::None;
    mErrorHandler = nullptr;
    mNoteHandler = nullptr;
    mCopyToClient = nullptr;
    mContained = false;
    mFontSize = 2;
    mFontResizable = true;
}

// The message is stored before the handler runs, so it is already the last error during the call.
// The handler gets a pointer into the caller's string and must copy the text to keep it.
void Model::Report(const std::string& message)
{
    mLastError = message;
    if (mErrorHandler)
        mErrorHandler(message.c_str());
}

void Model::Note(const std::string& message)
{
    if (mNoteHandler)
        mNoteHandler(message.c_str());
}

// The handle is the bar's id cast to a pointer, so bar 3 gives the address 3; it must not be
// dereferenced. FindBar casts it back and looks the id up, which is why the handle of a deleted
// bar yields null.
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

// The list is a copy, so a caller can delete bars while going through it.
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
    // The count is taken before the new bar goes in: the first lands at 16, and with two bars
    // present the next lands at 16 + 24 * 2 = 64.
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
// Defining a name again replaces its entries and keeps its type, so variables already using that
// type take the new labels.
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
        // The type is the base plus the position in mEnums, the third enumeration getting base +
        // 2, and FindEnum subtracts the base again. Entries must therefore not be reordered or
        // removed one by one.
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

// Returns the new item's id, or 0 when nothing was added. An error in the definition is reported
// but does not undo the addition: the item stays and its id is returned.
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
    // TypeSize gives an enumeration type the size of an int whether or not it was defined, so the
    // enumeration itself has to be looked up too.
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
    // nextItemId is left alone, so the ids of removed items are not given out again.
    bar->items.clear();
    bar->root.clear();
    return true;
}
} // namespace bars
} // namespace plat
