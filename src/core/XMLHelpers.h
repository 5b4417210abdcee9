// Reading and writing setting values as XML element text.
//
// Every settings file keeps one setting per child element with the value as the element's
// text. The text forms are fixed here, and this is the only place where numbers become text
// or text numbers, always in the "C" locale whatever the process locale is:
//
//   float         general notation, at most six significant digits (0.5, 100, 0.333333)
//   int, u16, u32 decimal
//   bool          "1" or "0"
//   char          the character itself
//   std::string   as it is
//   glm::vec3     "x y z" (1 0.5 -2)
//   glm::vec4     "x y z w"
//   glm::bvec3    three flags "1 0 1"
//   Color         "r g b a" as decimal bytes (255 128 0 255)
//   glm::quat     "w x y z"
//
// Writers take the parent element and its document and append the new element last.
// Component::SaveXML writes through WriteXMLElementIfChanged so that level and prefab
// files hold only what differs from the archetype.
#pragma once

#include "core/NOXMath.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <tinyxml2.h>

#include <istream>
#include <string>

namespace plat
{
enum class ReadStatus;
}

namespace nox
{
// Text forms.
std::string XMLText(float value);
std::string XMLText(int value);
std::string XMLText(unsigned int value);
std::string XMLText(u16 value);
std::string XMLText(bool value);
std::string XMLText(char value);
std::string XMLText(const std::string& value);
std::string XMLText(const glm::vec3& value);
std::string XMLText(const glm::vec4& value);
std::string XMLText(const glm::bvec3& value);
std::string XMLText(const Color& value);
std::string XMLText(const glm::quat& value);

// Reads one value the way stream extraction does (leading blanks skipped, the number ends
// at the first character that can't continue it; a bool is "1" or "0"). False, with `value`
// untouched, when the text holds no such value or it is out of range; an unsigned value
// never accepts a minus sign.
bool ParseXMLText(const std::string& text, int& value);
bool ParseXMLText(const std::string& text, unsigned int& value);
bool ParseXMLText(const std::string& text, float& value);
bool ParseXMLText(const std::string& text, bool& value);

// The first blank-delimited word of a text ("" when it has none): names read from element
// texts that hold one name.
std::string FirstWord(const std::string& text);

// Up to `count` floats separated by blanks, in order, as stream extraction reads them;
// reading stops at the first that fails, and it and those after it keep their old value.
// Returns how many were read.
int ReadFloats(const std::string& text, float* values, int count);
// `count` floats in their text form, separated by single blanks ("0.5 1 -2").
std::string XMLFloatsText(const float* values, int count);

// Three floats x, y, z from the stream. A failed extraction leaves the stream failed and
// the components after it unread.
void ReadVec3(std::istream& in, glm::vec3& value);
// Four floats w, x, y, z; otherwise as ReadVec3.
void ReadQuat(std::istream& in, glm::quat& value);
// Four integers r, g, b, a; the low byte of each is kept. Channels after a failed
// extraction keep their old value.
void ReadColor(std::istream& in, Color& value);
// Three integers, each non-zero for true; flags without a value become false.
void ReadBool3(std::istream& in, glm::bvec3& value);

// The attribute's value as an unsigned decimal integer; 0 for a null attribute or a value
// that is not a number.
u32 ReadXMLInt(const tinyxml2::XMLAttribute* attribute);

// Appends <name>text</name> to `parent`; returns the new element.
tinyxml2::XMLElement* AppendXMLTextElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document,
                                           const char* name, const std::string& text);

// Appends an element holding the value's text. Instantiated for float, int, unsigned int,
// u16, bool, char, std::string, glm::vec3, glm::vec4, glm::bvec3, Color and glm::quat.
template <typename T>
void WriteXMLElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name, const T& value);

// The bool writer under its own name: "1" or "0".
void WriteXMLBoolElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name, bool value);

// A quaternion as "w x y z".
void WriteQuatElement(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name,
                      const glm::quat& value);

// Exact equality as the writers need it: floats compare with ==, so a NaN always counts
// as changed; vectors, quaternions and colours compare component by component.
inline bool XMLValuesEqual(float a, float b)
{
    return a == b;
}
inline bool XMLValuesEqual(const glm::vec3& a, const glm::vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool XMLValuesEqual(const glm::vec4& a, const glm::vec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool XMLValuesEqual(const glm::quat& a, const glm::quat& b)
{
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool XMLValuesEqual(const glm::bvec3& a, const glm::bvec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
template <typename T> bool XMLValuesEqual(const T& a, const T& b)
{
    return a == b;
}

// Writes the field that `getter` (a member function of the component's class) returns,
// unless `master` (the archetype's component of the same type) is another object whose
// getter returns the same value. A component that is its own master (an archetype being
// saved) writes every field.
//
//     WriteXMLElementIfChanged<float>(element, document, "Health", &HealthComponent::GetHealth, master, this);
template <typename T, typename Getter, typename Master, typename Component>
void WriteXMLElementIfChanged(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name,
                              Getter getter, Master* master, Component* component)
{
    const T value = static_cast<T>((component->*getter)());
    if (master && static_cast<const void*>(master) != static_cast<const void*>(component))
    {
        const T masterValue = static_cast<T>((master->*getter)());
        if (XMLValuesEqual(value, masterValue))
            return;
    }
    WriteXMLElement<T>(parent, document, name, value);
}

// Calls (object->*handle)(name, text, element) for `element` and each following sibling
// element, in document order; text is "" for an element without text. Children of those
// elements are not visited; a null element calls nothing.
template <typename Object, typename Handler, typename Element>
void ForEachXMLChild(Object* object, Element* element, Handler handle)
{
    for (Element* current = element; current; current = current->NextSiblingElement())
    {
        const char* text = current->GetText();
        (object->*handle)(std::string(current->Name()), std::string(text ? text : ""), current);
    }
}
// Reads the file `path` (named in the game's form, so backslashes are fine) and parses it
// into `document`: the one way the engine opens an XML file. On failure the document is
// left empty, `found` (when given) tells a missing file from a malformed one, and `error`
// (when given) receives the parser's complaint with its line, or what kept the file from
// being read ("Permission denied", "it is a folder"). A file larger than
// limits::kMaxAssetFileBytes counts as found but malformed; anything but a regular file
// (a folder, a device, a pipe) and a file that may not be opened as not found: `status`
// (when given) tells those apart from a missing one.
bool ReadXMLDocument(const std::string& path, tinyxml2::XMLDocument& document, bool* found = nullptr,
                     std::string* error = nullptr, plat::ReadStatus* status = nullptr);
} // namespace nox
