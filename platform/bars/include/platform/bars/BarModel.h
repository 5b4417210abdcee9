// The tweak bars as data, without any way of drawing them: bars, their variables, buttons,
// separators and groups, the enumerations, the define-string parser, the shortcuts and the
// routing of mouse presses. Both back ends (Dear ImGui and the scripted fake) keep their
// bars in the one Model of the process and implement only drawing and input on top of it;
// the Tw* calls of platform/TweakBars.h work on it.
//
// Ids of bars and items are never reused, so a handle or id kept past a deletion finds
// nothing instead of another item. Everything that walks the model while calling the
// program's callbacks takes ids first and looks each one up again, because a callback may
// change the model under it.
#pragma once

#include "platform/TweakBars.h"
#include "platform/Types.h"

#include <map>
#include <string>
#include <vector>

namespace plat
{
namespace bars
{
// One `name=value` of a define string.
struct Option
{
    std::string name;
    std::string value;
};

// A parsed define string: the target path (empty, or one or two names: a bar, or a bar and
// an item; "GLOBAL" alone) and the options in the order written.
struct Define
{
    std::vector<std::string> target;
    std::vector<Option> options;
};

// Parses `text`. With `withTarget`, the first word (up to the first blank outside quotes,
// with a '/' between two names) is the target. A bare value runs to the next word that is
// followed by '=', so "label=Life Time" is one option. False, with `error` set, for a
// string that cannot be read (an unterminated quote, a name without '=' or value); the
// options before the fault are kept.
bool ParseDefine(const std::string& text, bool withTarget, Define& out, std::string& error);
// Numbers as written in define strings: "5", "-359", ".5", "0.1f", "1e-7".
bool ParseNumber(const std::string& text, double& out);
// "true", "false", "1", "0" (case-insensitive).
bool ParseBool(const std::string& text, bool& out);

// A key with its exact modifiers.
struct Shortcut
{
    int key = 0;
    int modifiers = TW_MOD_NONE;
    bool IsSet() const { return key != 0; }
    bool Matches(int pressedKey, int pressedModifiers) const
    {
        return key != 0 && key == pressedKey && modifiers == pressedModifiers;
    }
};

// "a" (A without modifiers), "A" (Shift+A), "CTRL+s", "ALT+SHIFT+F5", "TAB", "SPACE",
// ";", "." and the other unshifted punctuation keys. False for an unknown key name.
bool ParseShortcut(const std::string& text, Shortcut& out);

// A variable's value in the library's hands.
struct Value
{
    // bool (0 or 1), the integers, float and enumeration values.
    double number = 0.0;
    u8 color[4] = {0, 0, 0, 0};
    float dir[3] = {0.0f, 0.0f, 0.0f};
    std::string text;
};

enum class ItemKind
{
    Variable,
    Button,
    Separator,
    Group
};

struct Item
{
    int id = 0;
    ItemKind kind = ItemKind::Variable;
    std::string name;
    std::string label;
    bool hasLabel = false;
    // The group holding it, 0 for the bar itself.
    int parent = 0;
    // Groups: their items and sub-groups in order.
    std::vector<int> children;
    bool opened = true;
    bool visible = true;

    // Variables.
    TwType type = TW_TYPE_UNDEF;
    void* memory = nullptr;
    TwSetVarCallback setCallback = nullptr;
    TwGetVarCallback getCallback = nullptr;
    void* clientData = nullptr;
    bool readOnly = false;
    bool hasMin = false;
    bool hasMax = false;
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;
    int precision = -1;
    bool colorAlpha = false;
    std::string trueText;
    std::string falseText;
    // The value last read or written: what the bar shows, and what a get callback that
    // writes nothing leaves.
    Value shown;
    // `shown` came from the program (a read or a write) at least once.
    bool known = false;

    // Buttons.
    TwButtonCallback buttonCallback = nullptr;

    Shortcut key;
    Shortcut keyIncr;
    Shortcut keyDecr;

    // The label shown: the label option, else the name.
    const std::string& Shown() const { return hasLabel ? label : name; }
    bool IsEditable() const { return kind == ItemKind::Variable && !readOnly && (memory || setCallback); }
};

struct Bar
{
    int id = 0;
    std::string name;
    std::string label;
    int x = 0;
    int y = 0;
    int width = 200;
    int height = 320;
    int valuesWidth = 80;
    u8 color[3] = {17, 109, 143};
    u8 alpha = 255;
    float refresh = 0.2f;
    bool iconifiable = true;
    bool movable = true;
    bool resizable = true;
    bool visible = true;
    // By id, which is creation order.
    std::map<int, Item> items;
    // The bar's own items and groups in order.
    std::vector<int> root;
    int nextItemId = 1;
    int refreshCount = 0;

    Item* Find(int itemId);
    // A variable, button or separator of that name, else a group of that name. Empty names
    // find nothing.
    Item* FindByName(const std::string& itemName);
    Item* FindGroup(const std::string& groupName);
    // Ids of the items directly under `parent` (0: the bar).
    const std::vector<int>& Children(int parent);
};

struct EnumEntry
{
    int value;
    std::string label;
};

struct Enumeration
{
    TwType type;
    std::string name;
    std::vector<EnumEntry> entries;
};

class Model
{
public:
    // The model of the process.
    static Model& Get();

    // Started by a back end; the Tw* calls report an error and do nothing before that.
    void Start(int width, int height);
    // Deletes every bar and enumeration and stops.
    void Stop();
    bool IsStarted() const { return mStarted; }

    void Report(const std::string& message);
    void SetErrorHandler(TwErrorHandler handler) { mErrorHandler = handler; }
    // A line for the program's log, not an error (TwHandleNotes).
    void Note(const std::string& message);
    void SetNoteHandler(TwNoteHandler handler) { mNoteHandler = handler; }
    void SetCopyToClient(TwCopyStdStringToClient copy) { mCopyToClient = copy; }
    const std::string& LastError() const { return mLastError; }

    TwBar* NewBar(const std::string& name);
    bool DeleteBar(TwBar* bar);
    // The live bar of that handle, or null.
    Bar* FindBar(TwBar* bar);
    Bar* FindBar(const std::string& name);
    Bar* FindBarById(int id);
    // Live bar ids in creation order.
    std::vector<int> BarIds() const;
    static TwBar* Handle(const Bar& bar);

    bool Define(const std::string& definition);
    TwType DefineEnum(const std::string& name, const TwEnumVal* entries, unsigned count);
    const Enumeration* FindEnum(TwType type) const;

    // Adds a variable, button or separator; the item id, 0 on failure (reported).
    int AddItem(TwBar* bar, const std::string& name, Item item, const char* definition);
    bool RemoveAllItems(TwBar* bar);

    // Reads the variable through its getter or memory into `out` (and its shown value).
    // The calls below take ids, as their callbacks may delete the bar or the item.
    bool Read(int barId, int itemId, Value& out);
    // Reads every visible variable of the bar that stands in no closed group, or with
    // `inClosedGroups` those of closed groups too: a bar reads what it shows before it lays
    // itself out, so that its values column makes room for the values as they are now.
    void ReadVisible(int barId, bool inClosedGroups);
    // Writes a value the user chose: numbers clamped to min and max, a colour without
    // alpha keeps the alpha it had; refused for read-only variables.
    bool Write(int barId, int itemId, const Value& value);
    // Presses a button.
    bool Press(int barId, int itemId);
    // Steps a variable as its keyIncr (direction 1) or keyDecr (-1) would: bools toggle,
    // enumerations move to the next or previous entry and wrap, numbers move by their step
    // within their bounds.
    bool Step(int barId, int itemId, int direction);

    // A key-down that fires a shortcut: true when one fired (or would have, for a repeat of
    // a key that does not repeat). Read-only variables do not fire.
    bool HandleShortcut(int key, int modifiers, bool repeat);
    // The bar whose rectangle holds the point, the last one drawn on top; null for none.
    Bar* BarAt(int x, int y);
    // Routes one input event, given whether the pointer is over a bar (or an open list)
    // and whether a text field is being edited. Hold (see platform/TweakBars.h) while
    // HoldsInput, or for input that ends the typing: the back end then ends it, keeping
    // what was typed.
    TwRoute Route(const TwInput& input, bool overBars, bool editingText);
    // Input waits for a value typed, or for the frame of a press over a bar (TwHoldsInput);
    // false without a bar, since no frame would come to end the wait.
    bool HoldsInput();
    // After each frame of the back end: `heardLater` when input offered before the frame
    // (the typing's end, Enter or the end that Route asked for, or a press over a bar)
    // waits for a later one.
    void FrameDrawn(bool heardLater);
    // Whether a field being typed into acts on a key pressed with these modifiers.
    static bool FieldTakesKey(int key, int modifiers);

    void SetWindowSize(int width, int height);
    int WindowWidth() const { return mWidth; }
    int WindowHeight() const { return mHeight; }

    bool mContained = false;
    int mFontSize = 2;
    bool mFontResizable = true;

private:
    bool ApplyBarOptions(Bar& bar, const std::vector<Option>& options, const std::string& definition);
    bool ApplyItemOptions(Bar& bar, Item& item, const std::vector<Option>& options, const std::string& definition);
    bool ApplyGlobalOptions(const std::vector<Option>& options, const std::string& definition);
    // The group of that name in the bar, made at the end of the bar when missing.
    Item& GroupFor(Bar& bar, const std::string& groupName);
    // Moves an item to the end of another group's children; false when that would put a
    // group inside itself.
    bool MoveTo(Bar& bar, Item& item, int parent);

    bool mStarted = false;
    int mWidth = 1024;
    int mHeight = 768;
    // By id, which is creation order; a map, so a bar stays where it is while others come
    // and go during a callback.
    std::map<int, Bar> mBars;
    int mNextBarId = 1;
    std::vector<Enumeration> mEnums;
    TwErrorHandler mErrorHandler = nullptr;
    TwNoteHandler mNoteHandler = nullptr;
    TwCopyStdStringToClient mCopyToClient = nullptr;
    std::string mLastError;
    // The left press that went down over a bar; its release is the bars' too.
    bool mLeftTaken = false;
    // Where a value typed stands while input waits for it: the typing is ending (Enter came,
    // or input that ends it), then the frame after the one that set it. Or a left press over
    // a bar waits for the frame that shows it, which opens or leaves a field.
    enum class Hold
    {
        None,
        Ending,
        Settling,
        Pressed
    };
    Hold mHold = Hold::None;
};

// Bytes a variable of that type takes in the program (enumerations: an int).
size_t TypeSize(TwType type);

// The integers and the float: the variables shown and edited as a number.
inline bool IsNumeric(TwType type)
{
    return type == TW_TYPE_UINT8 || type == TW_TYPE_INT16 || type == TW_TYPE_INT32 || type == TW_TYPE_UINT32 ||
           type == TW_TYPE_FLOAT;
}

inline bool IsEnum(TwType type)
{
    return type >= TW_TYPE_ENUM_BASE;
}
} // namespace bars
} // namespace plat
