// The scripted tweak bars: the shared model without drawing. TwDraw reads every shown
// variable, as the real bars do each frame, so get callbacks run as they would in the game.
#include "platform/fake/FakeTweakBars.h"

#include "platform/TweakBars.h"
#include "platform/WindowSystem.h"

#include <cmath>

#include "FakeInternal.h"

namespace plat
{
namespace fake
{
namespace
{
// While false, TwDraw reads nothing and returns 0, TwOfferInput passes everything on, and
// TwHoldsInput answers false.
bool sStarted = false;
bool sPointerScripted = false;
bool sPointerOverBar = false;
int sDrawCount = 0;
// The number or text being typed into (ids; 0 when none) and the text typed so far.
int sTypedBar = 0;
// A nonzero sTypedItem is the sole test for a typing being under way; sTypedBar and sTyped mean
// something only then.
int sTypedItem = 0;
std::string sTyped;
// Enter, or input the field does not take, has come: the next TwDraw sets what was typed,
// as the Dear ImGui bars' next frame does.
bool sTypingEnds = false;

bars::Model& TheModel()
{
    return bars::Model::Get();
}

bool OverBars(const TwInput& input)
{
    // A scripted answer replaces the hit test altogether, so a test need not know where the model
    // places its bars.
    if (sPointerScripted)
        return sPointerOverBar;
    return TheModel().BarAt(input.x, input.y) != nullptr;
}

TwRoute RouteInput(const TwInput& input)
{
    return TwOfferInput(input);
}

// Drops the typing without writing anything to the variable. The pending end goes too, or the next
// typing started would be ended by the first TwDraw after it.
void ForgetTyping()
{
    sTypedBar = 0;
    sTypedItem = 0;
    sTyped.clear();
    sTypingEnds = false;
}

bars::Bar* BarNamed(const std::string& name)
{
    return TheModel().FindBar(name);
}

// The item's id in the bar, 0 when none matches.
int FindId(bars::Bar& bar, const std::string& key)
{
    std::string group;
    std::string label = key;
    // The last slash splits the key: "Size/Width" looks for "Width" in the group "Size". Without a
    // slash the item may sit in any group, and the first match in the order of `items` wins.
    const size_t slash = key.rfind('/');
    if (slash != std::string::npos)
    {
        group = key.substr(0, slash);
        label = key.substr(slash + 1);
    }
    for (auto& entry : bar.items)
    {
        const bars::Item& item = entry.second;
        // Groups are never matched themselves, so no lookup by name can read, edit or press one.
        if (item.kind == bars::ItemKind::Group)
            continue;
        if (item.name != label && item.Shown() != label)
            continue;
        if (slash != std::string::npos)
        {
            // The group part is compared with the parent's name alone, not with its shown label,
            // whereas the item itself matches by either.
            const bars::Item* parent = bar.Find(item.parent);
            if (!parent || parent->name != group)
                continue;
        }
        return item.id;
    }
    return 0;
}

// Walks depth first, in the order Children gives. A group adds no line of its own, only a prefix:
// in "Size", an item shown as "Width" gives "Size/Width" and a separator "Size/-". An empty group
// leaves no trace.
void Layout(bars::Bar& bar, int parent, const std::string& path, std::vector<std::string>& out)
{
    for (int id : bar.Children(parent))
    {
        const bars::Item* item = bar.Find(id);
        if (!item)
            continue;
        if (item->kind == bars::ItemKind::Group)
            Layout(bar, id, path + item->Shown() + "/", out);
        else if (item->kind == bars::ItemKind::Separator)
            out.push_back(path + "-");
        else
            out.push_back(path + item->Shown());
    }
}

bool Edit(const std::string& barName, const std::string& itemName, bars::Value value, bool keepOthers)
{
    bars::Bar* bar = BarNamed(barName);
    const int id = bar ? FindId(*bar, itemName) : 0;
    if (!id)
        return false;
    if (keepOthers)
    {
        // A number edit starts from the value just read, so the other fields go back as they were
        // instead of as defaults; an item that cannot be read is not written.
        bars::Value current;
        if (!TheModel().Read(bar->id, id, current))
            return false;
        current.number = value.number;
        value = current;
    }
    return TheModel().Write(bar->id, id, value);
}
} // namespace

// The answer stays in force until ClearPointerOverBar or the next start of the bars; stopping them
// does not end it.
void SetPointerOverBar(bool over)
{
    sPointerScripted = true;
    sPointerOverBar = over;
}

void ClearPointerOverBar()
{
    sPointerScripted = false;
}

// Counts the draws made while the bars were started; a new start sets it back to 0.
int BarDrawCount()
{
    return sDrawCount;
}

std::vector<std::string> BarNames()
{
    std::vector<std::string> names;
    for (int id : TheModel().BarIds())
        names.push_back(TheModel().FindBarById(id)->name);
    return names;
}

std::vector<std::string> BarLayout(const std::string& barName)
{
    std::vector<std::string> out;
    if (bars::Bar* bar = BarNamed(barName))
        Layout(*bar, 0, "", out);
    return out;
}

const bars::Item* FindBarItem(const std::string& barName, const std::string& itemName)
{
    bars::Bar* bar = BarNamed(barName);
    const int id = bar ? FindId(*bar, itemName) : 0;
    return id ? bar->Find(id) : nullptr;
}

std::vector<std::string> BarEnumLabels(const std::string& barName, const std::string& itemName)
{
    std::vector<std::string> labels;
    const bars::Item* item = FindBarItem(barName, itemName);
    // An unknown item and one whose type is no enumeration both give an empty list.
    if (const bars::Enumeration* enumeration = item ? TheModel().FindEnum(item->type) : nullptr)
        for (const bars::EnumEntry& entry : enumeration->entries)
            labels.push_back(entry.label);
    return labels;
}

bool ReadBarValue(const std::string& barName, const std::string& itemName, bars::Value& out)
{
    bars::Bar* bar = BarNamed(barName);
    const int id = bar ? FindId(*bar, itemName) : 0;
    return id && TheModel().Read(bar->id, id, out);
}

bool EditBarValue(const std::string& barName, const std::string& itemName, double value)
{
    bars::Value edited;
    edited.number = value;
    return Edit(barName, itemName, edited, true);
}

bool EditBarText(const std::string& barName, const std::string& itemName, const std::string& text)
{
    bars::Value edited;
    edited.text = text;
    return Edit(barName, itemName, edited, false);
}

bool EditBarColor(const std::string& barName, const std::string& itemName, u8 red, u8 green, u8 blue, u8 alpha)
{
    bars::Value edited;
    edited.color[0] = red;
    edited.color[1] = green;
    edited.color[2] = blue;
    edited.color[3] = alpha;
    return Edit(barName, itemName, edited, false);
}

bool ChooseBarEntry(const std::string& barName, const std::string& itemName, const std::string& entry)
{
    const bars::Item* item = FindBarItem(barName, itemName);
    const bars::Enumeration* enumeration = item ? TheModel().FindEnum(item->type) : nullptr;
    if (!enumeration)
        return false;
    // Turns the label into its number and sets that as any other number edit; with duplicate
    // labels the first entry counts.
    for (const bars::EnumEntry& candidate : enumeration->entries)
        if (candidate.label == entry)
            return EditBarValue(barName, itemName, candidate.value);
    return false;
}

bool PressBarButton(const std::string& barName, const std::string& itemName)
{
    bars::Bar* bar = BarNamed(barName);
    const int id = bar ? FindId(*bar, itemName) : 0;
    return id && TheModel().Press(bar->id, id);
}

bool StartTypingBarValue(const std::string& barName, const std::string& itemName)
{
    // A typing already under way is ended and kept first, even if the new item is then refused.
    EndTypingBarValue(true);
    bars::Bar* bar = BarNamed(barName);
    const int id = bar ? FindId(*bar, itemName) : 0;
    const bars::Item* item = id ? bar->Find(id) : nullptr;
    if (!item || !item->IsEditable() || (!bars::IsNumeric(item->type) && item->type != TW_TYPE_STDSTRING))
        return false;
    sTypedBar = bar->id;
    sTypedItem = id;
    sTyped.clear();
    return true;
}

bool TypeIntoBar(const std::string& text)
{
    if (sTypedItem == 0)
        return false;
    // Pieces add up, "1" then "5" making "15"; the variable keeps its old value until the typing
    // ends.
    sTyped += text;
    return true;
}

bool EndTypingBarValue(bool keep)
{
    // Copied because ForgetTyping clears them. Clearing first means the typing is over whichever
    // way this returns.
    const int barId = sTypedBar;
    const int itemId = sTypedItem;
    const std::string typed = sTyped;
    ForgetTyping();
    double number = 0.0;
    bars::Value value;
    // Read has to succeed before the item is fetched below, where neither the bar nor the item is
    // checked for null.
    if (!keep || itemId == 0 || !TheModel().Read(barId, itemId, value))
        return false;
    const bars::Item* item = TheModel().FindBarById(barId)->Find(itemId);
    if (item->type == TW_TYPE_STDSTRING)
    {
        // False also means that nothing changed, not just that the write failed.
        if (typed == value.text)
            return false;
        value.text = typed;
        return TheModel().Write(barId, itemId, value);
    }
    if (!bars::ParseNumber(typed, number))
        return false;
    // Types other than TW_TYPE_FLOAT take whole numbers, halves going away from zero: "2.5" sets 3
    // and "-2.5" sets -3. The comparison below follows the rounding, so "2.6" over a 3 writes
    // nothing.
    if (item->type != TW_TYPE_FLOAT)
        number = std::round(number);
    if (number == value.number)
        return false;
    value.number = number;
    return TheModel().Write(barId, itemId, value);
}
} // namespace fake

bool InitTweakBars(const char** error)
{
    if (fake::sStarted)
        return true;
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    if (width <= 0 || height <= 0)
    {
        if (error)
            *error = "no game window";
        return false;
    }
    return InitTweakBarsHeadless(width, height);
}

bool InitTweakBarsHeadless(int width, int height)
{
    // A second start keeps the running model and its size; the new width and height are ignored.
    if (fake::sStarted)
        return true;
    fake::TheModel().Start(width, height);
    fake::sStarted = true;
    fake::sDrawCount = 0;
    fake::sPointerScripted = false;
    fake::SetBarRouter(fake::RouteInput, TwHoldsInput);
    return true;
}

void TerminateTweakBars()
{
    if (!fake::sStarted)
        return;
    // With no router, the pump delivers the input it still holds straight to the window.
    // Unfinished typing is dropped, not written.
    fake::SetBarRouter(nullptr, nullptr);
    fake::ForgetTyping();
    fake::TheModel().Stop();
    fake::sStarted = false;
}

bool TweakBarsStarted()
{
    return fake::sStarted;
}

int TwDraw()
{
    if (!fake::sStarted)
        return 0;
    ++fake::sDrawCount;
    bars::Model& model = fake::TheModel();
    // Done before the reads below, so that this frame already sees the typed value.
    if (fake::sTypingEnds)
        fake::EndTypingBarValue(true);
    for (int barId : model.BarIds())
    {
        const bars::Bar* bar = model.FindBarById(barId);
        if (bar && bar->visible)
            model.ReadVisible(barId, true);
    }
    model.FrameDrawn(false);
    return 1;
}

TwRoute TwOfferInput(const TwInput& input)
{
    if (!fake::sStarted)
        return TwRoute::Pass;
    // Both states are taken before Route, which may change them. Input offered while the model was
    // already holding must not end or drop the typing again.
    const bool typing = TwIsEditingText();
    bars::Model& model = fake::TheModel();
    const bool holding = model.HoldsInput();
    const TwRoute route = model.Route(input, fake::OverBars(input), typing);
    if (!typing || holding)
        return route;
    // Enter, and input the field does not take (which the model holds), end the typing at
    // the next frame, keeping what was typed; Esc drops it at once.
    if (route == TwRoute::Hold || (input.kind == TwInput::KeyDown && input.key == 13))
        fake::sTypingEnds = true;
    else if (input.kind == TwInput::KeyDown && input.key == 27)
        fake::ForgetTyping();
    return route;
}

// The pump asks this before it offers held input again; once the bars are stopped it is false, so
// nothing stays waiting on them.
bool TwHoldsInput()
{
    return fake::sStarted && fake::TheModel().HoldsInput();
}

bool TwIsEditingText()
{
    // More than a query: if the bar or item typed into has been removed, the typing is dropped
    // here, before anyone acts on its ids.
    bars::Bar* bar = fake::sTypedItem != 0 ? fake::TheModel().FindBarById(fake::sTypedBar) : nullptr;
    if (fake::sTypedItem != 0 && (!bar || !bar->Find(fake::sTypedItem)))
        fake::ForgetTyping();
    return fake::sTypedItem != 0;
}
} // namespace plat
