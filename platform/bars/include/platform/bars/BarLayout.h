// How a bar lays out its entries and shows its numbers, as the drawing back end does it:
// shared so that what fits a bar, and how a value reads, can be known without a window.
//
// A bar is a title row, then one row per entry (groups indent their entries), in the bars'
// font. A variable shows its label at the left and its value in a column that runs to the
// bar's right edge; buttons and group headers span the bar.
#pragma once

#include "platform/bars/BarFont.h"
#include "platform/bars/BarModel.h"

#include <string>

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
// Room a value keeps however long the labels beside it: a number of several digits, a
// switch, a colour.
constexpr int kLeastValuesWidth = 36;

// How many groups hold the item.
int Depth(const Bar& bar, const Item& item);
// Where a variable's label ends, from the bar's left edge.
int LabelEnd(const Bar& bar, const Item& item);
// Where the values column starts, from the bar's left edge: where the bar's values width
// puts it, or further right when a label of the bar needs the room, as long as the values
// keep kLeastValuesWidth. Every visible variable counts, also those of closed groups, so
// that the column stays put as groups open and close.
int ValuesX(const Bar& bar);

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
