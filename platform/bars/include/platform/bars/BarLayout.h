// How a bar lays out its entries and shows its values, as the drawing back end does it:
// shared so that what fits a bar, and how a value reads, can be known without a window.
//
// A bar is a title row, then one row per entry (groups indent their entries), in the bars'
// font. A variable shows its label at the left and its value in a column that runs to the
// bar's right edge (less the scroll bar of a bar whose entries need more height than it
// has); buttons and group headers span the bar. A value too long for the column that the
// labels leave it shows whole while the pointer rests on it.
#pragma once

#include "platform/bars/BarFont.h"
#include "platform/bars/BarModel.h"

#include <string>
#include <vector>

namespace plat
{
namespace bars
{
// Pixels.
constexpr int kTitleHeight = kFontHeight;
constexpr int kRowHeight = kFontHeight;
constexpr int kRowSpacing = 1;
constexpr int kPaddingX = 3;
constexpr int kPaddingY = 2;
// Inside a field, a button and a group's header, left and right of its text.
constexpr int kFramePaddingX = 3;
// A group's header: its text follows the open or closed arrow.
constexpr int kHeaderTextX = kFontHeight + 3 * kFramePaddingX;
// Per group an entry lies in.
constexpr int kIndent = 8;
// Between a label and its value.
constexpr int kLabelGap = 4;
// A field's frame is a line of text high; a list's arrow, a switch and a colour's swatch are
// squares of that size.
constexpr int kFrameHeight = kFontHeight;
// Between a switch and its text, and between the three fields of a direction.
constexpr int kItemSpacingX = 3;
constexpr int kItemInnerSpacingX = 2;
constexpr int kScrollbarWidth = 8;
// Room a value keeps however long the labels beside it: a number of several digits, a
// switch, a colour.
constexpr int kLeastValuesWidth = 36;

// How many groups hold the item.
int Depth(const Bar& bar, const Item& item);
// Where a variable's label ends, from the bar's left edge.
int LabelEnd(const Bar& bar, const Item& item);
// Where the entries end on the right, from the bar's left edge: the bar's padding, and the
// scroll bar when the entries need more height than the bar has.
int ContentRight(const Bar& bar);
// Where the values column starts, from the bar's left edge: where the bar's values width
// puts it, further left when a value needs the room, but never over a label, and further
// right when a label needs the room, as long as the values keep kLeastValuesWidth. Every
// visible variable's label counts, also those of closed groups, so that the column stays put
// as groups open and close; a value counts as it was last read, once it has been.
int ValuesX(const Bar& bar);

// A variable's value as the bar shows it (its last shown value): a number with its places,
// an enumeration's entry, a text, a switch's true or false text, a direction's three
// numbers; a colour shows no text.
std::string ValueText(const Item& item);
// The width of the values column that shows the variable's value whole.
int ValueWidthNeeded(const Item& item);
// The value does not show whole in the values column.
bool ValueCut(const Bar& bar, const Item& item);
// What the bar shows while the pointer rests on the value: the whole value when it is cut,
// else nothing.
std::string HoverText(const Bar& bar, const Item& item);

// What shows while the pointer rests on a value too long for its column: the whole value in
// a box of the bars' font, on as many lines as the window's width needs (broken after a blank
// or a path separator where a line has one, else between two characters), placed below and
// right of the pointer and moved left, or above the pointer, as far as it must to lie inside
// the window. A value longer than the window holds, or than kHoverMostCharacters, shows its
// start, ended with "...".
struct HoverBox
{
    // The box's top left corner and size in window pixels, its padding included.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> lines;
    // Only the value's start shows.
    bool cut = false;
};
// Pixels between the pointer and the box, between the box and the window's edges, and
// between the box's edges and its text (the window's padding and its one-pixel border).
constexpr int kHoverOffset = 16;
constexpr int kHoverMargin = 4;
constexpr int kHoverPaddingX = kPaddingX + 1;
constexpr int kHoverPaddingY = kPaddingY + 1;
// The box draws each character it shows in one list of the drawing library, which holds
// 65,536 corners: four to a character, and room left for the box itself.
constexpr size_t kHoverMostCharacters = 4096;
// `text` on lines no wider than `width` pixels (at least one character each); a line break
// in the text starts a line. Joined, the lines give the text again, line breaks left out.
std::vector<std::string> WrapText(const std::string& text, int width);
HoverBox PlaceHover(const std::string& text, int pointerX, int pointerY, int windowWidth, int windowHeight);

// Where an item's text ends, from the bar's left edge, and how far right it may reach to
// show whole: a variable's label stops short of the values column, a button's text
// (centred) and a group header's text keep within the bar's width. Separators have no text
// and reach nothing.
int TextEnd(const Bar& bar, const Item& item);
int TextLimit(const Bar& bar, const Item& item);
// The same for the bar's title.
int TitleEnd(const Bar& bar);
int TitleLimit(const Bar& bar);

// The height a bar's title and entries take, groups counted open or closed as they are:
// the bar shows every entry without scrolling when it is no taller than the bar.
int ContentHeight(const Bar& bar);

// The decimal places a float variable shows: its precision when its definition gives one;
// otherwise as few as show the value as exactly as the larger of three places and its
// step's places (six at most): whole numbers show no point, and a tiny remainder shows as
// 0 rather than in exponent form.
int Decimals(const Item& item, double value);
// A float variable's value as the bar shows it, with those places; a value that rounds to
// zero shows without a minus sign.
std::string FormatNumber(const Item& item, double value);
} // namespace bars
} // namespace plat
