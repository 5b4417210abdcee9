/*
 * Converts between the text of XML settings and typed values. The ReadText overloads are picked by
 * the type of the value and return whether the text could be read; the form argument changes the
 * meaning for a few types, such as adding bits instead of replacing them. Enumerators go through
 * the System's StringToEnum table in both directions, so that table must exist before enum
 * settings are read or written.
 */
#include "objects/ComponentSettings.h"

#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"

#include <locale>
#include <sstream>

namespace nox
{
namespace settings
{
namespace
{
// A stream over the text in the "C" locale, as every number in a settings file is written.
struct TextStream
{
    // Without the classic locale, a global locale with a decimal comma would stop reading 1.5
    // after the 1.
    explicit TextStream(const std::string& text) : in(text) { in.imbue(std::locale::classic()); }
    std::istringstream in;
};
} // namespace

bool ReadText(const std::string& text, SettingText, float& value)
{
    return ParseXMLText(text, value);
}

bool ReadText(const std::string& text, SettingText, int& value)
{
    return ParseXMLText(text, value);
}

bool ReadText(const std::string& text, SettingText form, unsigned int& value)
{
    unsigned int read = 0;
    if (!ParseXMLText(text, read))
        return false;
    // The text was parsed into a local, so a bad one leaves the value alone. With kOrText bits
    // only accumulate: 120 and the text 128 give 248, and no text can clear a bit.
    value = form == kOrText ? (value | read) : read;
    return true;
}

bool ReadText(const std::string& text, SettingText form, bool& value)
{
    if (form != kNonZeroText)
        return ParseXMLText(text, value);
    int read = 0;
    if (!ParseXMLText(text, read))
        return false;
    // Any nonzero integer counts as true, so 2 is accepted here.
    value = read != 0;
    return true;
}

// A text of blanks only is the character 0: what the writer leaves of that character.
bool ReadText(const std::string& text, SettingText, char& value)
{
    value = 0;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        {
            value = c;
            break;
        }
    return true;
}

bool ReadText(const std::string& text, SettingText form, std::string& value)
{
    value = form == kWordText ? FirstWord(text) : text;
    return true;
}

bool ReadText(const std::string& text, SettingText, glm::vec3& value)
{
    TextStream stream(text);
    glm::vec3 read = value;
    ReadVec3(stream.in, read);
    // Reaching the end of the text does not set fail(), so a last number that ends the string
    // still counts.
    if (stream.in.fail())
        return false;
    value = read;
    return true;
}

bool ReadText(const std::string& text, SettingText, glm::vec4& value)
{
    float read[4] = {value.x, value.y, value.z, value.w};
    // All four numbers are required; with three, the partly filled array is dropped and the value
    // stays whole.
    if (ReadFloats(text, read, 4) != 4)
        return false;
    value = glm::vec4(read[0], read[1], read[2], read[3]);
    return true;
}

bool ReadText(const std::string& text, SettingText, Color& value)
{
    TextStream stream(text);
    Color read = value;
    ReadColor(stream.in, read);
    if (stream.in.fail())
        return false;
    value = read;
    return true;
}

s32 EnumValue(const std::string& name)
{
    const StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    // Without a table the result is 0, which callers can't tell from an enumerator whose value is
    // 0.
    return names ? names->GetValue(FirstWord(name)) : 0;
}

std::string EnumName(const char* enumeration, s32 value)
{
    const StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    return names ? names->GetString(enumeration, value) : std::string();
}

void WriteEnumBits(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* tag, u32 bits,
                   const char* const* enumerations)
{
    const StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    if (!names)
        return;
    auto writeNamed = [&](u32 value)
    {
        std::string name;
        // The list ends with a null pointer and its order matters: the first enumeration that
        // names the value wins.
        for (const char* const* enumeration = enumerations; *enumeration; ++enumeration)
            if (names->FindString(*enumeration, static_cast<s32>(value), name))
            {
                WriteXMLElement<std::string>(parent, document, tag, name);
                return;
            }
        NOX_LOG(1) << "SaveSettings | No enumerator names the value " << value << " of " << tag << "; it is left out"
                   << std::endl;
    };
    // Zero has no bit for the loop below to find, so it is written by its own name if it has one.
    if (bits == 0)
        writeNamed(0);
    // One element per set bit, lowest first: 5 writes the names of 1 and 4. Shifting out the top
    // bit makes the unsigned value 0, which ends the loop.
    for (u32 bit = 1; bit != 0; bit <<= 1)
        if (bits & bit)
            writeNamed(bit);
}

void LogUnreadable(int componentType, const std::string& tag, const std::string& text)
{
    NOX_LOG(1) << "ParseSetting | \"" << text << "\" is no value for " << tag << " (component type " << componentType
               << "); the setting keeps its value" << std::endl;
}
} // namespace settings
} // namespace nox
