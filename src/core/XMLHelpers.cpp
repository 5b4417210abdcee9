/*
 * Converts values to and from the text inside XML, and loads whole XML files under a size limit.
 * On the way out, an XMLText overload turns the value into text and WriteXMLElement hands it to
 * AppendXMLTextElement. On the way in, ParseXMLText and ReadFloats work on a string, the other
 * Read functions on a caller's stream, an attribute or a file. They differ on bad input:
 * ParseXMLText leaves the target untouched, while ReadVec3 or ReadColor may already have changed
 * part of it.
 */
#include "core/XMLHelpers.h"

#include "core/FileLimits.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace nox
{
namespace
{
// Streams in the "C" locale: a process locale with a decimal comma or digit grouping must
// not change what the files say.
class ClassicOut : public std::ostringstream
{
public:
    ClassicOut() { imbue(std::locale::classic()); }
};

// Puts the "C" locale on a caller's stream for the duration of one read.
class ClassicScope
{
public:
    // imbue installs the new locale and returns the old one, so one call both switches and saves.
    explicit ClassicScope(std::istream& in) : mStream(in), mOld(in.imbue(std::locale::classic())) {}
    ~ClassicScope() { mStream.imbue(mOld); }
    // A copy would put the old locale back a second time, possibly in the middle of another read.
    ClassicScope(const ClassicScope&) = delete;
    ClassicScope& operator=(const ClassicScope&) = delete;

private:
    std::istream& mStream;
    std::locale mOld;
};

// One value by stream extraction from a whole text; `value` changes only on success.
template <typename T> bool ParseWithStream(const std::string& text, T& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // A failed extraction can write 0 or a limit into its target, so it goes to a local first.
    // Only the start of the text has to fit: "12abc" read as an int gives 12.
    T parsed{};
    in >> parsed;
    if (in.fail())
        return false;
    value = parsed;
    return true;
}

template <typename T> std::string StreamText(const T& value)
{
    ClassicOut out;
    // Floats get the stream's default six significant digits: 1234.5678 is written as 1234.57.
    out << value;
    return out.str();
}
} // namespace

std::string XMLText(float value)
{
    return StreamText(value);
}

std::string XMLText(int value)
{
    return StreamText(value);
}

std::string XMLText(unsigned int value)
{
    return StreamText(value);
}

std::string XMLText(u16 value)
{
    return StreamText(value);
}

std::string XMLText(bool value)
{
    return value ? "1" : "0";
}

std::string XMLText(char value)
{
    return std::string(1, value);
}

std::string XMLText(const std::string& value)
{
    return value;
}

std::string XMLText(const glm::vec3& value)
{
    ClassicOut out;
    out << value.x << ' ' << value.y << ' ' << value.z;
    return out.str();
}

std::string XMLText(const glm::vec4& value)
{
    ClassicOut out;
    out << value.x << ' ' << value.y << ' ' << value.z << ' ' << value.w;
    return out.str();
}

std::string XMLText(const glm::bvec3& value)
{
    // Gives "1 0 1" for true, false, true, the digits ReadBool3 expects.
    std::string text = XMLText(value.x);
    text += ' ';
    text += XMLText(value.y);
    text += ' ';
    text += XMLText(value.z);
    return text;
}

std::string XMLText(const Color& value)
{
    ClassicOut out;
    // Without the casts the stream would write each channel as a character instead of a number.
    out << static_cast<int>(value.r) << ' ' << static_cast<int>(value.g) << ' ' << static_cast<int>(value.b) << ' '
        << static_cast<int>(value.a);
    return out.str();
}

std::string XMLText(const glm::quat& value)
{
    ClassicOut out;
    // The order is w first; ReadQuat relies on it.
    out << value.w << ' ' << value.x << ' ' << value.y << ' ' << value.z;
    return out.str();
}

bool ParseXMLText(const std::string& text, int& value)
{
    return ParseWithStream(text, value);
}

bool ParseXMLText(const std::string& text, unsigned int& value)
{
    // Stream extraction turns "-1" into 4294967295; a negative count is not a count.
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // Leading blanks are skipped before the test because the extraction skips them too, so " -1"
    // is refused as well. Blank text passes here and fails in the extraction.
    if (first != std::string::npos && text[first] == '-')
        return false;
    return ParseWithStream(text, value);
}

bool ParseXMLText(const std::string& text, float& value)
{
    return ParseWithStream(text, value);
}

bool ParseXMLText(const std::string& text, bool& value)
{
    // Only numeric 0 and 1 are accepted; "true" or "2" returns false and leaves the value alone.
    return ParseWithStream(text, value);
}

std::string FirstWord(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

int ReadFloats(const std::string& text, float* values, int count)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        // The result is the number of values stored: "1 2 x" with a count of 3 returns 2 and
        // leaves values[2] as it was.
        if (!(in >> value))
            return i;
        values[i] = value;
    }
    return count;
}

std::string XMLFloatsText(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += XMLText(values[i]);
    }
    return text;
}

// Extracts straight into the components, so a bad text is applied in part: "1 x 3" sets x to 1 and
// y to 0, keeps the old z and leaves the stream failed.
void ReadVec3(std::istream& in, glm::vec3& value)
{
    ClassicScope scope(in);
    in >> value.x >> value.y >> value.z;
}

void ReadQuat(std::istream& in, glm::quat& value)
{
    ClassicScope scope(in);
    in >> value.w >> value.x >> value.y >> value.z;
}

void ReadColor(std::istream& in, Color& value)
{
    ClassicScope scope(in);
    u8* channels[4] = {&value.r, &value.g, &value.b, &value.a};
    for (u8* channel : channels)
    {
        // Read as an int because extraction into a u8 would take a single character. Only the low
        // eight bits are kept, so 256 becomes 0 and -1 becomes 255.
        int number = 0;
        // The failing channel and those after it keep their values, so a text of three numbers
        // leaves alpha alone.
        if (!(in >> number))
            return;
        *channel = static_cast<u8>(number & 0xFF);
    }
}

void ReadBool3(std::istream& in, glm::bvec3& value)
{
    ClassicScope scope(in);
    for (int i = 0; i < 3; ++i)
    {
        int flag = 0;
        // The reset matters for a number too large for int, which leaves the limit in flag. The
        // stream stays failed, so the remaining components become false too: "1" alone gives true,
        // false, false.
        if (!(in >> flag))
            flag = 0;
        value[i] = flag != 0;
    }
}

u32 ReadXMLInt(const tinyxml2::XMLAttribute* attribute)
{
    if (!attribute || !attribute->Value())
        return 0;
    // Read as scanf's "%u" does: blanks, an optional sign, digits; a negative number wraps
    // modulo 2^32 and a number too large for 32 bits gives the largest value.
    const char* text = attribute->Value();
    char* end = nullptr;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would look
    // like a new one.
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text)
        return 0;
    if (errno == ERANGE)
        return 0xFFFFFFFFu;
    // strtoull negates in 64 bits, so "-2" comes back far above 32 bits. The sign test keeps it
    // from the clamp below, and the cast then gives 4294967294; "4294967296" without a sign is
    // clamped to 4294967295.
    const bool negative = text[std::strspn(text, " \t\n\v\f\r")] == '-';
    if (!negative && parsed > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return static_cast<u32>(parsed);
}

tinyxml2::XMLElement* AppendXMLTextElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document,
                                           const char* name, const std::string& text)
{
    if (!parent || !document || !name)
        return nullptr;
    // The document allocates and owns both nodes, so it has to be the one that parent belongs to.
    // Inserting at the end keeps elements in the order of the calls.
    tinyxml2::XMLElement* element = document->NewElement(name);
    element->InsertEndChild(document->NewText(text.c_str()));
    parent->InsertEndChild(element);
    return element;
}

template <typename T>
void WriteXMLElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name, const T& value)
{
    AppendXMLTextElement(parent, document, name, XMLText(value));
}

// The template body is only in this source file, so other files can link against just the types
// instantiated here. A new type needs an XMLText overload and a line in this list.
template void WriteXMLElement<float>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const float&);
template void WriteXMLElement<int>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const int&);
template void WriteXMLElement<unsigned int>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*,
                                            const unsigned int&);
template void WriteXMLElement<u16>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const u16&);
template void WriteXMLElement<bool>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const bool&);
template void WriteXMLElement<char>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const char&);
template void WriteXMLElement<std::string>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*,
                                           const std::string&);
template void WriteXMLElement<glm::vec3>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const glm::vec3&);
template void WriteXMLElement<glm::vec4>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const glm::vec4&);
template void WriteXMLElement<glm::bvec3>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*,
                                          const glm::bvec3&);
template void WriteXMLElement<Color>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const Color&);
template void WriteXMLElement<glm::quat>(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, const char*, const glm::quat&);

void WriteXMLBoolElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name, bool value)
{
    WriteXMLElement<bool>(parent, document, name, value);
}

void WriteQuatElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name,
                      const glm::quat& value)
{
    WriteXMLElement<glm::quat>(parent, document, name, value);
}
bool ReadXMLDocument(const std::string& path, tinyxml2::XMLDocument& document, bool* found, std::string* error,
                     plat::ReadStatus* status)
{
    std::string contents;
    std::string reason;
    const plat::ReadStatus read =
        plat::ReadFileBounded(plat::ToNativePath(path), contents, limits::kMaxAssetFileBytes, &reason);
    if (status)
        *status = read;
    // A file over the limit exists even though its contents are refused, so found tells a missing
    // file from an unusable one.
    const bool exists = read == plat::ReadStatus::Ok || read == plat::ReadStatus::TooLarge;
    if (found)
        *found = exists;
    if (read != plat::ReadStatus::Ok)
    {
        // Drops whatever the document held before, so a failed load can't pass off earlier content
        // as this file's.
        document.Clear();
        if (error)
            *error = read == plat::ReadStatus::TooLarge
                         ? "the file is larger than " + std::to_string(limits::kMaxAssetFileBytes) + " bytes"
                         : reason;
        return false;
    }
    if (document.Parse(contents.data(), contents.size()) != tinyxml2::XML_SUCCESS)
    {
        // The message has to be copied before Clear, which resets the document's error. On this
        // path found is true and status is Ok, so only the return value and the error text show
        // the failure.
        if (error)
            *error = document.ErrorStr();
        document.Clear();
        return false;
    }
    return true;
}
} // namespace nox
