// Control of the scripted tweak bars (editor-enabled build): tests read what the program put
// on its bars and act as the user would, through the same model and callbacks the Dear
// ImGui bars use.
//
// An item is named by its name, by its shown label (for the many variables without a name)
// or by "group/label" when a label repeats in other groups. Edits reach the program at
// once, through its set callback or its bound memory; read-only variables refuse them.
#pragma once

#include "platform/Types.h"
#include "platform/bars/BarModel.h"

#include <string>
#include <vector>

namespace plat
{
namespace fake
{
// The pointer is over a bar (true) or over the scene (false), whatever the bars'
// rectangles say, until ClearPointerOverBar.
void SetPointerOverBar(bool over);
// Left presses are then over a bar when the cursor lies in a bar's rectangle.
void ClearPointerOverBar();
// TwDraw calls since the bars started.
int BarDrawCount();

// Bar names in creation order.
std::vector<std::string> BarNames();
// The bar's items in the order it shows them: each as its group path and label,
// "Save/Save Level", separators as "-" after their group path.
std::vector<std::string> BarLayout(const std::string& bar);
// The item, or null.
const bars::Item* FindBarItem(const std::string& bar, const std::string& item);
// The labels of an enumeration variable's entries, in order.
std::vector<std::string> BarEnumLabels(const std::string& bar, const std::string& item);

// Reads the variable as the bar would show it (through its get callback).
bool ReadBarValue(const std::string& bar, const std::string& item, bars::Value& out);
// The user sets a number, a switch (0 or 1) or an enumeration value.
bool EditBarValue(const std::string& bar, const std::string& item, double value);
// The user types a text and presses Enter.
bool EditBarText(const std::string& bar, const std::string& item, const std::string& text);
// The user picks a colour; the alpha is kept unless the variable shows it.
bool EditBarColor(const std::string& bar, const std::string& item, u8 red, u8 green, u8 blue, u8 alpha);
// The user chooses an enumeration entry by its label; choosing the shown entry sets it too.
bool ChooseBarEntry(const std::string& bar, const std::string& item, const std::string& entry);
bool PressBarButton(const std::string& bar, const std::string& item);

// Typing into a number or a text, as the Dear ImGui bars have it: the user opens the
// variable's value for typing (a Ctrl+click on a number, a click on a text), types, and ends
// the typing; what is typed replaces the value. Nothing reaches the program while the value
// is typed; the keyboard is the field's (TwIsEditingText). False for a variable that is
// neither or cannot be edited; opening another first ends the typing before.
//
// Key events of the pump act on the open field as the Dear ImGui bars' do: Enter, a key the
// field does not take (Ctrl+S) or a left press outside the bars ends the typing at the next
// TwDraw, keeping what was typed, and the input after it waits for that (TwRoute::Hold);
// Esc drops what was typed at once.
bool StartTypingBarValue(const std::string& bar, const std::string& item);
// Characters typed into the open value; false when none is open.
bool TypeIntoBar(const std::string& text);
// Ends the typing now: with Enter or by leaving the field (`keep`) the value typed is set,
// once, when it reads as a number (for a number) and differs from the value shown; with Esc
// nothing changes. True when a value was set.
bool EndTypingBarValue(bool keep);
} // namespace fake
} // namespace plat
