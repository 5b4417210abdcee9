// The editor's tweak bars: panels of variables, buttons, separators and groups drawn over
// the game, each variable bound to the program's memory or to a pair of callbacks.
//
// Only the editor-enabled build has them. They start right after the System has made the
// window and its OpenGL context and end after the System has shut down. Everything runs on
// the main thread. The window's event pump offers every input event to the bars before the
// game sees it (TwOfferInput); TwDraw draws them once per frame, after the scene.
//
// Bars, variables and groups are described by define strings: blank-separated options
// `name=value`, a value quoted with ' " or ` when it holds blanks. TwDefine's string starts
// with its target: "GLOBAL", a bar name, or "bar/item" (an item is a variable or a group),
// each name quoted when it holds blanks. Names are compared exactly, trailing blanks
// included. Options that the bars use:
//   bars:       label size='w h' position='x y' color='r g b' alpha valueswidth refresh
//               iconifiable movable resizable visible
//   variables:  label group min max step precision readonly visible coloralpha true false
//               key keyIncr keyDecr (shortcuts: "a", "A" for Shift+A, "CTRL+s",
//               "ALT+SHIFT+x", "TAB", "F5", ";"; a shortcut fires only with exactly its
//               modifiers)
//   groups:     label group (nests it in another group) opened visible
//   GLOBAL:     contained fontsize fontresizable
// A variable names a group that does not exist yet: the group is made, at the end of the
// bar, or of the group's own parent when that is given later. Errors (an unknown option,
// bar or item, a malformed string) go to the error handler and leave the rest of the string
// applied.
#pragma once

#include "platform/Types.h"

#include <string>

namespace plat
{
struct TwBar;

// The type of a variable. Enumerations made by TwDefineEnum get types of their own, above
// TW_TYPE_ENUM_BASE, held in the program as an int.
enum TwType
{
    TW_TYPE_UNDEF = 0,
    TW_TYPE_BOOLCPP,   // bool
    TW_TYPE_UINT8,     // u8
    TW_TYPE_INT16,     // s16 (also bound to unsigned 16-bit values)
    TW_TYPE_INT32,     // s32
    TW_TYPE_UINT32,    // u32
    TW_TYPE_FLOAT,     // float
    TW_TYPE_COLOR32,   // four bytes r, g, b, a in this order
    TW_TYPE_DIR3F,     // three floats x, y, z
    TW_TYPE_STDSTRING, // std::string
    TW_TYPE_ENUM_BASE = 0x100
};

struct TwEnumVal
{
    int Value;
    const char* Label;
};

// Get callbacks write the variable's value into `value` (for TW_TYPE_STDSTRING a
// std::string of the library, filled with TwCopyStdStringToLibrary); set callbacks read
// the new value from it. Either may define, add or remove variables and groups (not the
// bar that is calling them) and redefine enumerations; the bars re-read what they show.
using TwSetVarCallback = void (*)(const void* value, void* clientData);
using TwGetVarCallback = void (*)(void* value, void* clientData);
using TwButtonCallback = void (*)(void* clientData);
// Copies a text the library holds into one the program owns.
using TwCopyStdStringToClient = void (*)(std::string& destinationClient, const std::string& sourceLibrary);
using TwErrorHandler = void (*)(const char* message);

// Starts the bars on the game window's OpenGL context. False with a reason when there is
// no window or context.
bool InitTweakBars(const char** error = nullptr);
// Starts the bars without a window: they keep their model, answer input as if drawn at the
// given window size and lay themselves out in TwDraw without drawing. For tests.
bool InitTweakBarsHeadless(int width, int height);
// Ends the bars and deletes every bar and enumeration; safe when they were never started
// and after the window has closed.
void TerminateTweakBars();
bool TweakBarsStarted();

// A new empty bar; null (reported) when the name is empty or another bar has it.
TwBar* TwNewBar(const char* name);
// 1 when the bar existed; its variables' callbacks are never called again.
int TwDeleteBar(TwBar* bar);
// Applies a define string (see above); 1 when it applied without error.
int TwDefine(const char* definition);
// Defines an enumeration, or redefines the one of that name in place: it keeps its type,
// so every variable of it shows the new entries. An empty list is allowed.
TwType TwDefineEnum(const char* name, const TwEnumVal* entries, unsigned count);

// A variable bound to the program's memory at `variable`, read every frame. Names are
// unique in a bar except the empty name, which any number of variables may have (they
// show their label). 0 (reported) when the bar does not exist or the name is taken.
int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* variable, const char* definition);
// The same, shown read-only.
int TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* variable, const char* definition);
// A variable read through `getCallback` and written through `setCallback`; without a set
// callback it is read-only.
int TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback setCallback, TwGetVarCallback getCallback,
               void* clientData, const char* definition);
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData, const char* definition);
int TwAddSeparator(TwBar* bar, const char* name, const char* definition);
// Removes every variable, button, separator and group of the bar; the bar stays.
int TwRemoveAllVars(TwBar* bar);
// Reads the bar's values again at the next draw.
int TwRefreshBar(TwBar* bar);

// How TW_TYPE_STDSTRING values bound by TwAddVarRW reach the program's string.
void TwCopyStdStringToClientFunc(TwCopyStdStringToClient copyFunction);
// For get callbacks of TW_TYPE_STDSTRING variables: fills the library's string.
void TwCopyStdStringToLibrary(std::string& destinationLibrary, const std::string& sourceClient);
// Where the bars report their errors; null keeps them silent.
void TwHandleErrors(TwErrorHandler handler);
// Where the bars write what is worth a line in the program's log but is no error of the
// program's (how the bars' own input queue coped with a burst); null keeps it silent.
using TwNoteHandler = void (*)(const char* message);
void TwHandleNotes(TwNoteHandler handler);

// The size of the game window's client area, which the bars are laid out against.
int TwWindowSize(int width, int height);
// Draws every visible bar in creation order; a later bar covers an earlier one. Edits the
// user made since the last draw reach the program now, through its set callbacks and
// bound memory.
int TwDraw();

// Modifier keys of an input event and of a shortcut.
enum TwModifier
{
    TW_MOD_NONE = 0,
    TW_MOD_SHIFT = 1,
    TW_MOD_CTRL = 2,
    TW_MOD_ALT = 4
};

// One input event of the game window, offered to the bars before the game sees it.
struct TwInput
{
    enum Kind
    {
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,
        KeyUp,
        Text
    };
    Kind kind;
    // The pointer in client pixels (mouse events).
    int x;
    int y;
    // 0 left, 1 right, 2 middle.
    int button;
    // Notches, positive when turned forward.
    int wheel;
    // Virtual-key code.
    int key;
    // TW_MOD_* held.
    int modifiers;
    // An auto-repeated key-down.
    bool repeat;
    // UTF-8 (Text).
    const char* text;
    // Mouse events: the game holds the pointer hidden at a point of its own (relative mode),
    // so where the window system puts it means nothing. The bars then take no press, wheel
    // or hover; a release of a press they took before stays theirs.
    bool pointerHeld;
};

// What the bars made of an input event.
enum class TwRoute
{
    Pass,     // the game handles it as usual
    Consumed, // it ends in the bars
    // A left press or release the bars took: the game sees it as mouse button 3. A release
    // is taken only when its press was.
    BarButton,
    // Not yet: a value typed into a field is on its way to the program, or a press on a bar
    // has yet to open or leave a field. The pump keeps the event, and every input event
    // after it, and offers them again, in order, once TwHoldsInput is false; they then act
    // after the value typed is set (a save writes it, a click in the scene picks after it),
    // or go where the press left the keyboard (into the field it opened).
    Hold
};

// Offers one event to the bars (every event passes when they are not started). Left
// presses and wheel turns over a bar or an open list, unless the game holds the pointer,
// keys typed into a text field being edited, and keys that fire a shortcut end in the bars;
// key releases always pass. Esc while a list is open closes the list and ends in the bars,
// with its repeats while it is held.
//
// While a field is typed into, the keys it acts on are its own (characters, the editing
// keys, Enter and Esc, Ctrl with A, C, V, X, Y, Z or an editing key); modifier keys pass as
// well, so that the game knows what is held. Any other key pressed (a shortcut such as
// Ctrl+S, a function key) and a left press outside the bars end the typing, keeping what was
// typed as leaving the field does, and are held. From Enter on, and from such an end on,
// key presses, button presses, wheel turns and characters are held until the frame that
// sets the value typed has been drawn, and one frame more, in which the program has had a
// step with the value set. Esc drops what was typed and holds nothing.
//
// After a left press the bars take, the same input is held until the frame that shows the
// press has been drawn: a click on a field opens it in that frame, and the keys typed right
// after the click are the field's, not the game's.
TwRoute TwOfferInput(const TwInput& input);
// True while input offered now would be held (see TwRoute::Hold); false when the bars are
// not started or have no bar.
bool TwHoldsInput();
// True while a text field is being edited: the keys it takes are its own. The window
// delivers typed text while the bars have a bar, so that the characters of keys held after
// a click on a field reach it.
bool TwIsEditingText();
} // namespace plat
