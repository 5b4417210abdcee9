// Reading define strings, numbers, switches and shortcuts.
#include "platform/bars/BarModel.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace plat
{
namespace bars
{
namespace
{
bool IsBlank(char c)
{
    // isspace is undefined for negative values other than EOF, and a char above 127 is negative
    // where char is signed, so it goes through unsigned char first.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"' || c == '`';
}

// May leave `pos` at the end of the text, so callers test it against the size before they index.
void SkipBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// A quoted text starting at `pos` (on its quote); `pos` ends after the closing quote.
bool ReadQuoted(const std::string& text, size_t& pos, std::string& out)
{
    // The caller must already have seen a quote at `pos`. Only the same character closes the text
    // and there is no escape, so "it's" can be held in double quotes or backquotes but not in
    // single ones.
    const char quote = text[pos];
    const size_t close = text.find(quote, pos + 1);
    // On failure neither `pos` nor `out` has changed.
    if (close == std::string::npos)
        return false;
    out = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    return true;
}

// A word of the target path: quoted, or up to a blank or '/'.
bool ReadName(const std::string& text, size_t& pos, std::string& out)
{
    // A quoted name may hold blanks or '/', and may be empty; a bare one must have at least one
    // character.
    if (pos < text.size() && IsQuote(text[pos]))
        return ReadQuoted(text, pos, out);
    const size_t start = pos;
    // '=' does not end a bare name, so "size=3" is read whole; ParseDefine relies on this to
    // notice that the target was left out.
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '/')
        ++pos;
    out = text.substr(start, pos - start);
    return !out.empty();
}

// True when a word starts at `pos` and is followed, after optional blanks, by '=': the
// start of the next option.
bool AtOption(const std::string& text, size_t pos)
{
    // `pos` is a copy here, so looking ahead does not move the caller.
    if (pos >= text.size() || IsQuote(text[pos]) || text[pos] == '=')
        return false;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '=')
        ++pos;
    SkipBlanks(text, pos);
    return pos < text.size() && text[pos] == '=';
}

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct NamedKey
{
    const char* name;
    int key;
};

// Keys named by a word. Virtual-key codes, as the window reports them.
const NamedKey kNamedKeys[] = {
    {"tab", 9},       {"space", 32}, {"return", 13}, {"enter", 13},  {"esc", 27},    {"escape", 27},
    {"backspace", 8}, {"bs", 8},     {"del", 46},    {"delete", 46}, {"ins", 45},    {"insert", 45},
    {"home", 36},     {"end", 35},   {"pgup", 33},   {"pageup", 33}, {"pgdown", 34}, {"pagedown", 34},
    {"up", 38},       {"down", 40},  {"left", 37},   {"right", 39},  {"pause", 19},
};

// Unshifted punctuation keys of the US layout, which the key table follows.
struct CharKey
{
    char c;
    int key;
};
const CharKey kPunctuation[] = {
    {';', 186}, {'=', 187}, {',', 188},  {'-', 189}, {'.', 190},  {'/', 191},
    {'`', 192}, {'[', 219}, {'\\', 220}, {']', 221}, {'\'', 222},
};

// Single characters are case-sensitive, longer names are not. Modifiers already in `out` are kept,
// and `out` changes only when the name is known.
bool KeyFromName(const std::string& name, Shortcut& out)
{
    if (name.size() == 1)
    {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
        {
            out.key = c - 'a' + 'A';
            return true;
        }
        if (c >= 'A' && c <= 'Z')
        {
            out.key = c;
            // A capital means Shift: "CTRL+A" gives Ctrl and Shift with key 65, while "CTRL+a"
            // gives Ctrl alone with the same key.
            out.modifiers |= TW_MOD_SHIFT;
            return true;
        }
        if (c >= '0' && c <= '9')
        {
            out.key = c;
            return true;
        }
        if (c == ' ')
        {
            out.key = 32;
            return true;
        }
        for (const CharKey& entry : kPunctuation)
            if (entry.c == c)
            {
                out.key = entry.key;
                return true;
            }
        return false;
    }
    const std::string lower = Lower(name);
    for (const NamedKey& entry : kNamedKeys)
        if (lower == entry.name)
        {
            out.key = entry.key;
            return true;
        }
    if (lower.size() >= 2 && lower[0] == 'f')
    {
        double number = 0.0;
        // ParseNumber also takes fractions and a trailing 'f', so the last test insists on digits
        // alone and refuses "f5.0". The range is tested before the cast, which keeps the
        // conversion to int defined.
        if (ParseNumber(lower.substr(1), number) && number >= 1 && number <= 24 && number == static_cast<int>(number) &&
            lower.find_first_not_of("0123456789", 1) == std::string::npos)
        {
            // F1 becomes 112 and F24 becomes 135.
            out.key = 111 + static_cast<int>(number);
            return true;
        }
    }
    return false;
}
} // namespace

// With a target, "main/speed min=0 label='Top speed'" gives the target {main, speed} and two
// options, in the order written. Text without options is accepted. On failure `out` keeps whatever
// was read before the error.
bool ParseDefine(const std::string& text, bool withTarget, Define& out, std::string& error)
{
    out = Define{};
    size_t pos = 0;
    SkipBlanks(text, pos);
    if (withTarget)
    {
        std::string name;
        if (pos >= text.size() || !ReadName(text, pos, name))
        {
            error = "no bar named";
            return false;
        }
        if (name.find('=') != std::string::npos)
        {
            error = "no bar named before '" + name + "'";
            return false;
        }
        out.target.push_back(name);
        // The '/' must touch the bar's name. In "main / speed" it is taken for an option name
        // instead, and fails for want of '='.
        if (pos < text.size() && text[pos] == '/')
        {
            ++pos;
            if (pos >= text.size() || !ReadName(text, pos, name))
            {
                error = "no item named after '/'";
                return false;
            }
            out.target.push_back(name);
        }
        // A target has at most two parts: "a/b/c" stops at the second '/' and is refused here.
        if (pos < text.size() && !IsBlank(text[pos]))
        {
            error = "unexpected text after the name '" + name + "'";
            return false;
        }
    }
    for (;;)
    {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            return true;
        const size_t nameStart = pos;
        while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '=' && !IsQuote(text[pos]))
            ++pos;
        Option option;
        option.name = text.substr(nameStart, pos - nameStart);
        // Happens when the text here starts with '=' or a quote, such as a quoted word left over
        // after a bare value.
        if (option.name.empty())
        {
            error = "an option without a name at '" + text.substr(nameStart) + "'";
            return false;
        }
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != '=')
        {
            error = "the option '" + option.name + "' has no '='";
            return false;
        }
        ++pos;
        SkipBlanks(text, pos);
        if (pos >= text.size())
        {
            error = "the option '" + option.name + "' has no value";
            return false;
        }
        if (IsQuote(text[pos]))
        {
            if (!ReadQuoted(text, pos, option.value))
            {
                error = "the value of '" + option.name + "' has no closing quote";
                return false;
            }
        }
        else
        {
            // A bare value may hold blanks: it runs over every word that does not start
            // the next option.
            const size_t valueStart = pos;
            size_t valueEnd = pos;
            for (;;)
            {
                // For "label=Top speed min=0", "speed" is not followed by '=' and joins the value,
                // but "min" is, so the value ends as "Top speed". `valueEnd` is taken before the
                // blanks are skipped, which keeps trailing ones out.
                while (pos < text.size() && !IsBlank(text[pos]))
                    ++pos;
                valueEnd = pos;
                SkipBlanks(text, pos);
                if (pos >= text.size() || AtOption(text, pos) || IsQuote(text[pos]))
                    break;
            }
            option.value = text.substr(valueStart, valueEnd - valueStart);
            pos = valueEnd;
        }
        out.options.push_back(option);
    }
}

// `out` is written only on success. Blanks before the number are skipped, but anything after it
// except a single 'f' or 'F' is refused, even a blank.
bool ParseNumber(const std::string& text, double& out)
{
    std::istringstream in(text);
    // Keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    double value = 0.0;
    if (!(in >> value))
        return false;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest != "f" && rest != "F")
        return false;
    out = value;
    return true;
}

bool ParseBool(const std::string& text, bool& out)
{
    const std::string lower = Lower(text);
    if (lower == "true" || lower == "1")
        out = true;
    else if (lower == "false" || lower == "0")
        out = false;
    else
        return false;
    return true;
}

// "CTRL+SHIFT+F5" gives both modifiers and key 116. Blanks are not trimmed, so "CTRL + a" fails on
// the modifier "ctrl ". `out` is written only on success.
bool ParseShortcut(const std::string& text, Shortcut& out)
{
    Shortcut result;
    size_t start = 0;
    for (;;)
    {
        // A '+' right at the start of what is left is the key itself, as in "CTRL++".
        const size_t plus = text.find('+', start);
        // In "CTRL++" the first '+' ends the modifier at index 4; the second is found at 5, which
        // is also `start`, so "+" remains as the key.
        if (plus == std::string::npos || plus == start)
            break;
        const std::string modifier = Lower(text.substr(start, plus - start));
        if (modifier == "ctrl" || modifier == "control")
            result.modifiers |= TW_MOD_CTRL;
        else if (modifier == "alt")
            result.modifiers |= TW_MOD_ALT;
        else if (modifier == "shift")
            result.modifiers |= TW_MOD_SHIFT;
        else
            return false;
        start = plus + 1;
    }
    const std::string key = text.substr(start);
    // "CTRL+" ends up here: modifiers alone make no shortcut.
    if (key.empty())
        return false;
    if (key == "+")
    {
        // '+' is the shifted '=' key, so it shares that key's code from kPunctuation and adds
        // Shift.
        result.key = 187;
        result.modifiers |= TW_MOD_SHIFT;
    }
    else if (!KeyFromName(key, result))
        return false;
    out = result;
    return true;
}
} // namespace bars
} // namespace plat
