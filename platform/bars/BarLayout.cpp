#include "platform/bars/BarLayout.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace plat
{
namespace bars
{
namespace
{
constexpr int kMostDecimals = 6;
constexpr int kDefaultDecimals = 3;

// Fixed-point text with the given places, in the "C" locale's form (snprintf's "%f" uses
// the decimal point of the locale, which the program leaves at "C").
std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// Places of a fixed-point text after its trailing zeros are dropped.
int PlacesUsed(const std::string& text)
{
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return 0;
    size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    return static_cast<int>(end - point - 1);
}
// The rows under `parent` (0: the bar) with the spacing after each.
int RowsHeight(const Bar& bar, const std::vector<int>& ids)
{
    int height = 0;
    for (int id : ids)
    {
        const auto found = bar.items.find(id);
        if (found == bar.items.end() || !found->second.visible)
            continue;
        const Item& item = found->second;
        // A separator is a line drawn in the spacing below the row above.
        height += (item.kind == ItemKind::Separator ? 0 : kRowHeight) + kRowSpacing;
        if (item.kind == ItemKind::Group && item.opened)
            height += RowsHeight(bar, item.children);
    }
    return height;
}
} // namespace

int Depth(const Bar& bar, const Item& item)
{
    int depth = 0;
    for (int parent = item.parent; parent != 0 && depth <= static_cast<int>(bar.items.size()); ++depth)
    {
        const auto found = bar.items.find(parent);
        if (found == bar.items.end())
            break;
        parent = found->second.parent;
    }
    return depth;
}

int LabelEnd(const Bar& bar, const Item& item)
{
    return kPaddingX + kIndent * Depth(bar, item) + TextWidth(item.Shown());
}

int ContentRight(const Bar& bar)
{
    return bar.width - kPaddingX - (ContentHeight(bar) > bar.height ? kScrollbarWidth : 0);
}

int ValuesX(const Bar& bar)
{
    const int right = ContentRight(bar);
    int labels = 0;
    int values = 0;
    for (const auto& entry : bar.items)
        if (entry.second.kind == ItemKind::Variable && entry.second.visible)
        {
            labels = std::max(labels, LabelEnd(bar, entry.second) + kLabelGap);
            if (entry.second.known)
                values = std::max(values, ValueWidthNeeded(entry.second));
        }
    const int x = std::max(labels, std::min(bar.width - bar.valuesWidth, right - values));
    return std::max(0, std::min(x, right - kLeastValuesWidth));
}

std::string ValueText(const Item& item)
{
    const Value& value = item.shown;
    switch (item.type)
    {
    case TW_TYPE_BOOLCPP:
        return value.number != 0.0 ? item.trueText : item.falseText;
    case TW_TYPE_UINT8:
    case TW_TYPE_INT16:
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
        return Fixed(value.number, 0);
    case TW_TYPE_FLOAT:
        return FormatNumber(item, value.number);
    case TW_TYPE_COLOR32:
        return std::string();
    case TW_TYPE_DIR3F:
        return Fixed(value.dir[0], 2) + " " + Fixed(value.dir[1], 2) + " " + Fixed(value.dir[2], 2);
    case TW_TYPE_STDSTRING:
        return value.text;
    default:
        break;
    }
    if (const Enumeration* enumeration = Model::Get().FindEnum(item.type))
        for (const EnumEntry& entry : enumeration->entries)
            if (entry.value == static_cast<int>(value.number))
                return entry.label;
    return Fixed(value.number, 0);
}

int ValueWidthNeeded(const Item& item)
{
    switch (item.type)
    {
    case TW_TYPE_BOOLCPP:
    {
        const std::string text = ValueText(item);
        return kFrameHeight + (text.empty() ? 0 : kItemSpacingX + TextWidth(text));
    }
    case TW_TYPE_COLOR32:
        return kFrameHeight;
    case TW_TYPE_DIR3F:
    {
        // Three fields of one width side by side.
        int widest = 0;
        for (float component : item.shown.dir)
            widest = std::max(widest, TextWidth(Fixed(component, 2)));
        return 3 * (widest + 2 * kFramePaddingX) + 2 * kItemInnerSpacingX;
    }
    case TW_TYPE_UINT8:
    case TW_TYPE_INT16:
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
    case TW_TYPE_FLOAT:
    case TW_TYPE_STDSTRING:
        return TextWidth(ValueText(item)) + 2 * kFramePaddingX;
    default:
        // A list shows its entry left of its arrow.
        return kFramePaddingX + TextWidth(ValueText(item)) + kFrameHeight;
    }
}

bool ValueCut(const Bar& bar, const Item& item)
{
    return item.kind == ItemKind::Variable && ValueWidthNeeded(item) > ContentRight(bar) - ValuesX(bar);
}

std::string HoverText(const Bar& bar, const Item& item)
{
    return ValueCut(bar, item) ? ValueText(item) : std::string();
}

namespace
{
const char* const kEllipsis = "...";

// Where the character that starts at `at` ends: its lead byte and any continuation bytes, as
// the font reads UTF-8.
size_t CharacterEnd(const std::string& text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

// Where the character that holds byte `at` starts.
size_t CharacterStart(const std::string& text, size_t at)
{
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}
} // namespace

std::vector<std::string> WrapText(const std::string& text, int width)
{
    std::vector<std::string> lines(1);
    int lineWidth = 0;
    // Where the line may break: after its last blank or path separator (bytes into it).
    size_t breakAfter = 0;
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] == '\n')
        {
            lines.emplace_back();
            lineWidth = 0;
            breakAfter = 0;
            ++at;
            continue;
        }
        const size_t end = CharacterEnd(text, at);
        const std::string character = text.substr(at, end - at);
        const int advance = TextWidth(character);
        std::string& line = lines.back();
        if (!line.empty() && lineWidth + advance > width)
        {
            // The word after the break point goes on the next line with the character, when
            // they fit there together; else the line breaks before the character.
            std::string rest;
            if (breakAfter > 0 && breakAfter < line.size() && TextWidth(line.substr(breakAfter)) + advance <= width)
            {
                rest = line.substr(breakAfter);
                line.erase(breakAfter);
            }
            lines.push_back(rest);
            lineWidth = TextWidth(rest);
            breakAfter = 0;
        }
        lines.back() += character;
        lineWidth += advance;
        if (character == " " || character == "\\" || character == "/")
            breakAfter = lines.back().size();
        at = end;
    }
    return lines;
}

HoverBox PlaceHover(const std::string& text, int pointerX, int pointerY, int windowWidth, int windowHeight)
{
    HoverBox box;
    const int room = std::max(1, windowWidth - 2 * kHoverMargin - 2 * kHoverPaddingX);
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < kHoverMostCharacters; ++characters)
        end = CharacterEnd(text, end);
    box.cut = end < text.size();
    box.lines = WrapText(text.substr(0, end), room);
    const size_t mostLines =
        static_cast<size_t>(std::max(1, (windowHeight - 2 * kHoverMargin - 2 * kHoverPaddingY) / kFontHeight));
    if (box.lines.size() > mostLines)
    {
        box.lines.resize(mostLines);
        box.cut = true;
    }
    if (box.cut)
    {
        std::string& last = box.lines.back();
        while (!last.empty() && TextWidth(last + kEllipsis) > room)
            last.erase(CharacterStart(last, last.size() - 1));
        last += kEllipsis;
    }
    int widest = 0;
    for (const std::string& line : box.lines)
        widest = std::max(widest, TextWidth(line));
    box.width = widest + 2 * kHoverPaddingX;
    box.height = static_cast<int>(box.lines.size()) * kFontHeight + 2 * kHoverPaddingY;
    // Right of the pointer, moved left as far as the window's edge asks.
    box.x = std::max(kHoverMargin, std::min(pointerX + kHoverOffset, windowWidth - kHoverMargin - box.width));
    // Below the pointer; above it when the window ends first; as low as it fits when
    // neither has room.
    box.y = pointerY + kHoverOffset;
    if (box.y + box.height > windowHeight - kHoverMargin)
        box.y = pointerY - kHoverMargin - box.height;
    if (box.y < kHoverMargin)
        box.y = std::max(kHoverMargin, windowHeight - kHoverMargin - box.height);
    return box;
}

int TextEnd(const Bar& bar, const Item& item)
{
    const int indent = kPaddingX + kIndent * Depth(bar, item);
    switch (item.kind)
    {
    case ItemKind::Variable:
        return LabelEnd(bar, item);
    case ItemKind::Button:
        return indent + kFramePaddingX + TextWidth(item.Shown());
    case ItemKind::Group:
        return indent + kHeaderTextX + TextWidth(item.Shown());
    case ItemKind::Separator:
    default:
        return 0;
    }
}

int TextLimit(const Bar& bar, const Item& item)
{
    switch (item.kind)
    {
    case ItemKind::Variable:
        return ValuesX(bar) - kLabelGap;
    case ItemKind::Button:
    case ItemKind::Group:
        return bar.width - kPaddingX - kFramePaddingX;
    case ItemKind::Separator:
    default:
        return 0;
    }
}

int TitleEnd(const Bar& bar)
{
    return kFramePaddingX + TextWidth(bar.label);
}

int TitleLimit(const Bar& bar)
{
    return bar.width - kFramePaddingX;
}

int ContentHeight(const Bar& bar)
{
    const int rows = RowsHeight(bar, bar.root);
    // No spacing follows the last row.
    return kTitleHeight + 2 * kPaddingY + std::max(0, rows - kRowSpacing);
}

int Decimals(const Item& item, double value)
{
    if (item.precision >= 0)
        return item.precision;
    int limit = kDefaultDecimals;
    if (item.step > 0.0)
        limit = std::max(limit, PlacesUsed(Fixed(item.step, kMostDecimals)));
    if (!std::isfinite(value))
        return 0;
    return PlacesUsed(Fixed(value, limit));
}

std::string FormatNumber(const Item& item, double value)
{
    std::string text = Fixed(value, Decimals(item, value));
    if (!text.empty() && text[0] == '-' && text.find('0') != std::string::npos &&
        text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}
} // namespace bars
} // namespace plat
