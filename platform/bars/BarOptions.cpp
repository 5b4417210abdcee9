// Define strings applied to the model: the global options, a bar's and an item's, and the
// groups they make and move items into.
#include "platform/bars/BarModel.h"

#include <algorithm>

#include <locale>
#include <sstream>

namespace plat
{
namespace bars
{
namespace
{
// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte above
// 127 can be. Options are compared by this lowered copy, while messages quote the name as written.
std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whole numbers from a define value: "w h", "x y", "r g b".
bool ParseInts(const std::string& text, int* out, int count)
{
    std::istringstream in(text);
    // The classic locale keeps another locale's digit grouping from changing how the numbers are
    // read.
    in.imbue(std::locale::classic());
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    // Anything but blanks after the last number refuses the text. With two numbers wanted, "10 20
    // " passes, while "10 20 30" leaves "30" and "10 20.5" leaves ".5".
    std::string rest;
    in >> rest;
    return rest.empty();
}
} // namespace

// Finds what the string is aimed at, the global settings, a bar or an item of a bar, and hands the
// options to the matching Apply method. Options that ParseDefine filled in are applied even when
// it also reports an error; the result is false all the same.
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
        // GLOBAL counts only alone and in capitals; with a second part it is looked up as a bar's
        // name. The Apply call stands left of && so that it runs even when ok is already false.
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
    // Reported after the options are applied, so when some of them were refused too, the parse
    // error is the one left as the last error.
    if (!parsed)
        Report("TwDefine: " + error + " in \"" + definition + "\"");
    return ok;
}

// Each option stands alone: a refused one is reported and makes the result false, but those before
// and after it still apply.
bool Model::ApplyGlobalOptions(const std::vector<Option>& options, const std::string& definition)
{
    bool ok = true;
    for (const Option& option : options)
    {
        const std::string name = Lower(option.name);
        bool flag = false;
        double number = 0.0;
        // Values are parsed inside the conditions, so a known name with a bad value falls through
        // the chain to the report. A fontsize of 2.7 passes and is cut to 2, while 3.5 is refused.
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
        // Fresh for each option, since ParseInts may have written some of the numbers before it
        // fails.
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
            // Unlike a size, a position may be negative.
            bar.x = ints[0];
            bar.y = ints[1];
        }
        else if (name == "color" && ParseInts(option.value, ints, 3))
        {
            // Color parts out of range are pulled in rather than refused, so "300 -5 10" becomes
            // 255 0 10. An alpha outside 0 to 255 is refused instead.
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

// Serves both Define and AddItem, which passes the definition of the item it has just stored.
// Options run in order, so a later one overrides an earlier one of the same name. One that does
// not fit the item's kind, such as "min" on a button, ends in the same report as an unknown name.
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
            // GroupFor would find this very group by its name, and a group cannot go into itself.
            if (current->kind == ItemKind::Group && current->name == option.value)
                applied = false;
            else
            {
                // Only the id is kept from GroupFor, and the item is looked up again afterwards,
                // because a new group goes into the same map that holds the item.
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

// The name is searched over the whole bar, so a group nested at some depth is reused instead of
// being made again at the root. A new group goes at the end of the root, with an id from the same
// counter as the other items.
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

// Puts the item last among the parent's children, 0 meaning the bar's root. The link is kept
// twice, in the parent's list and in item.parent, and both must change together.
bool Model::MoveTo(Bar& bar, Item& item, int parent)
{
    // Climbs from the new parent to the root. If group 5 holds group 6, moving 5 into 6 meets 6,
    // then its parent 5, and is refused; otherwise the two would hold each other, out of reach
    // from the root.
    if (item.kind == ItemKind::Group)
        for (int up = parent; up != 0;)
        {
            if (up == item.id)
                return false;
            const Item* above = bar.Find(up);
            up = above ? above->parent : 0;
        }
    std::vector<int>& from = item.parent == 0 ? bar.root : bar.Find(item.parent)->children;
    // Removing before adding keeps the id from being listed twice when the parent is unchanged:
    // moving 1 within 1 2 3 gives 2 3 1.
    from.erase(std::remove(from.begin(), from.end(), item.id), from.end());
    std::vector<int>& to = parent == 0 ? bar.root : bar.Find(parent)->children;
    to.push_back(item.id);
    item.parent = parent;
    return true;
}
} // namespace bars
} // namespace plat
