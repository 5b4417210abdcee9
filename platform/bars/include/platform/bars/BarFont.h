// The bars' own small font: one bitmap per printable ASCII character, drawn in a line nine
// pixels high (seven above the baseline, two below), each character as wide as its shape
// plus one clear column. It is small enough for the bars' rows to hold their entries at the
// sizes the editor gives its bars, and both back ends measure text with it: the Dear ImGui
// bars draw it, and what fits in them can be checked without a window.
#pragma once

#include "platform/Types.h"

#include <string>

namespace plat
{
namespace bars
{
constexpr int kFontHeight = 9;
constexpr unsigned kFirstCharacter = 32;
constexpr unsigned kLastCharacter = 126;
// What characters the font has no glyph for show as.
constexpr unsigned kFallbackCharacter = '?';

struct Glyph
{
    // Lit columns, bit 0 the leftmost, per row from the top of the line.
    u8 rows[kFontHeight] = {};
    int width = 0;
};

// The glyph of a character; characters outside printable ASCII get the fallback's.
const Glyph& GlyphFor(unsigned character);
// How far a character moves the pen: its glyph's width and one clear column.
int Advance(unsigned character);
// The width of UTF-8 text as the bars draw it.
int TextWidth(const std::string& text);
} // namespace bars
} // namespace plat
