/*
 * Breaks text into lines of at most `width` bytes and keeps the newlines it already has. Each line
 * is cut by itself, at a blank if possible, else after a slash or backslash, else at the width,
 * stepping back to the start of a UTF-8 character.
 */
#include "platform/Dialog.h"

namespace plat
{
namespace
{
bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// Where a line longer than `width` is broken: the length of its first part, and whether a
// blank there is dropped.
std::size_t BreakPoint(const std::string& line, std::size_t width, bool& dropBlank)
{
    dropBlank = false;
    // A blank at index `width` itself counts: with width 5, "hello world" gives "hello" and
    // "world".
    const std::size_t blank = line.rfind(' ', width);
    if (blank != std::string::npos && blank > 0)
    {
        dropBlank = true;
        return blank;
    }
    const std::size_t separator = line.find_last_of("\\/", width - 1);
    if (separator != std::string::npos && separator > 0)
        return separator + 1;
    std::size_t at = width;
    // Stopping at 1 makes every cut take at least one byte, so the caller's loop ends.
    while (at > 1 && IsContinuationByte(line[at]))
        --at;
    return at;
}
} // namespace

std::string WrapMessageText(const std::string& text, std::size_t width)
{
    if (width < 2)
        return text;
    std::string wrapped;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (line.size() > width)
        {
            bool dropBlank = false;
            const std::size_t at = BreakPoint(line, width, dropBlank);
            wrapped += line.substr(0, at);
            wrapped += '\n';
            line.erase(0, dropBlank ? at + 1 : at);
        }
        wrapped += line;
        if (end == std::string::npos)
            break;
        wrapped += '\n';
        start = end + 1;
    }
    return wrapped;
}
} // namespace plat
