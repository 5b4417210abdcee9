// A component's XML settings as one table that reading and writing both walk.
//
// A class lists its settings once, in the order its SaveXML writes them, in a SettingFields
// template. ParseXMLElement hands it a reader that fills the one setting a tag names;
// SaveXML hands it a writer that appends what differs from the archetype:
//
//     template <class Settings> void LampComponent::SettingFields(Settings& s)
//     {
//         s.Field("Brightness", &LampComponent::mBrightness);
//         s.Field("Bulb", &LampComponent::mBulb, nox::kWordText);        // one word
//         s.Field("Lit", &LampComponent::mLit, nox::kNonZeroText);       // any integer
//         s.Enum("Kind", &LampComponent::mKind, "LAMP_KINDS");           // by enumerator name
//         s.Field("Warmup", &LampComponent::mWarmup, nox::WrittenIf(!mInstant));
//         s.Field("Flicker", &LampComponent::mFlicker, nox::kNeverWritten); // read only
//         s.Accessor("Shade", &LampComponent::GetShade, &LampComponent::SetShade);
//     }
//     void LampComponent::ParseXMLElement(const std::string& name, const std::string& text,
//                                         const tinyxml2::XMLElement*)
//     {
//         nox::ParseSetting(*this, name, text);
//     }
//     bool LampComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
//                                 nox::GameObject* master)
//     {
//         return nox::SaveSettings(*this, element, document, master);
//     }
//
// SaveSettings keeps the convention every component's SaveXML follows: when the archetype
// object (`master`) has no component of the class, nothing is written and the answer is
// false; otherwise each setting is written when this component is the archetype's own or its
// value differs from the archetype component's, and the answer is true only for the
// archetype's own component, so an archetype keeps its element even when it is empty and an
// instance does not. The SettingFields template runs on the component being saved, so a
// WrittenIf condition reads that component's own members.
//
// Text forms follow the member's type as XMLHelpers.h reads and writes it (float, int,
// unsigned, bool "1"/"0", char: its first non-blank character (0 for none), glm::vec3, glm::vec4, Color, and
// std::string: the whole text), unless a form says otherwise:
//   kWordText     the first blank-delimited word of the text (strings)
//   kNonZeroText  an integer, non-zero for true (bools); written "1" or "0"
//   kOrText       an unsigned integer (or for Enum a name) whose bits are added to the member
// A text that holds no such value leaves the member as it was, after a level-1 line naming
// the tag and the text. Reading an element named "SomeTagWithChildren" is known and does
// nothing, as every component parser takes it.
#pragma once

#include "core/NOXMath.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <tinyxml2.h>

#include <string>
#include <type_traits>

namespace nox
{
enum SettingText
{
    kValueText,
    kWordText,
    kNonZeroText,
    kOrText
};

// Whether the writer writes a setting (when it differs or belongs to the archetype).
struct SettingWrite
{
    bool mWritten;
};
constexpr SettingWrite kNeverWritten{false};
inline SettingWrite WrittenIf(bool written)
{
    return SettingWrite{written};
}

namespace settings
{
// Reads `text` in `form` into `value`; false, with `value` as it was, when the text holds no
// such value. Defined for every type the writers know.
bool ReadText(const std::string& text, SettingText form, float& value);
bool ReadText(const std::string& text, SettingText form, int& value);
bool ReadText(const std::string& text, SettingText form, unsigned int& value);
bool ReadText(const std::string& text, SettingText form, bool& value);
bool ReadText(const std::string& text, SettingText form, char& value);
bool ReadText(const std::string& text, SettingText form, std::string& value);
bool ReadText(const std::string& text, SettingText form, glm::vec3& value);
bool ReadText(const std::string& text, SettingText form, glm::vec4& value);
bool ReadText(const std::string& text, SettingText form, Color& value);

// The value of an enumerator name (0 with StringToEnum's level-2 line when unknown).
s32 EnumValue(const std::string& name);
// The name of `value` in `enumeration` ("" with StringToEnum's level-2 line when unknown).
std::string EnumName(const char* enumeration, s32 value);
// Appends one element per set bit of `bits` (one for a value of 0), each holding the name
// the first of `enumerations` (a null-terminated list) gives that bit; a bit no enumeration
// names is left out with a level-1 line.
void WriteEnumBits(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* tag, u32 bits,
                   const char* const* enumerations);
void LogUnreadable(int componentType, const std::string& tag, const std::string& text);

template <typename T> struct Decayed
{
    using type = typename std::remove_cv<typename std::remove_reference<T>::type>::type;
};
} // namespace settings

// Fills the setting that one element names; used by ParseSetting.
template <class Self> class SettingsReader
{
public:
    SettingsReader(Self& self, const std::string& tag, const std::string& text)
        : mSelf(self), mTag(tag), mText(text), mFound(tag == "SomeTagWithChildren")
    {
    }

    template <typename T> void Field(const char* tag, T Self::*member, SettingText form = kValueText, SettingWrite = {})
    {
        if (Claims(tag))
            Read(mSelf.*member, form);
    }
    template <typename T> void Field(const char* tag, T Self::*member, SettingWrite write)
    {
        Field(tag, member, kValueText, write);
    }

    template <typename Getter, typename Setter>
    void Accessor(const char* tag, Getter getter, Setter setter, SettingText form = kValueText, SettingWrite = {})
    {
        if (!Claims(tag))
            return;
        typename settings::Decayed<decltype((mSelf.*getter)())>::type value = (mSelf.*getter)();
        if (Read(value, form))
            (mSelf.*setter)(value);
    }
    template <typename Getter, typename Setter>
    void Accessor(const char* tag, Getter getter, Setter setter, SettingWrite write)
    {
        Accessor(tag, getter, setter, kValueText, write);
    }

    // An integral member set (kValueText) or or-ed (kOrText) with an enumerator's value.
    template <typename T>
    void Enum(const char* tag, T Self::*member, const char*, SettingText form = kValueText, SettingWrite = {})
    {
        static_assert(std::is_integral<T>::value, "an enumerated setting is an integer");
        if (!Claims(tag))
            return;
        const T value = static_cast<T>(settings::EnumValue(mText));
        mSelf.*member = form == kOrText ? static_cast<T>(mSelf.*member | value) : value;
    }

    // Read as Enum; written bit by bit (see SettingsWriter::EnumBits).
    template <typename T>
    void EnumBits(const char* tag, T Self::*member, const char* const*, SettingText form = kValueText,
                  SettingWrite write = {})
    {
        Enum(tag, member, nullptr, form, write);
    }

    // True when the element named one of the fields walked.
    bool Found() const { return mFound; }

private:
    bool Claims(const char* tag)
    {
        if (mFound || mTag != tag)
            return false;
        mFound = true;
        return true;
    }

    template <typename T> bool Read(T& value, SettingText form)
    {
        if (settings::ReadText(mText, form, value))
            return true;
        settings::LogUnreadable(mSelf.GetType(), mTag, mText);
        return false;
    }

    Self& mSelf;
    const std::string& mTag;
    const std::string& mText;
    bool mFound;
};

// Appends the settings that differ from the archetype's; used by SaveSettings.
template <class Self> class SettingsWriter
{
public:
    SettingsWriter(Self& self, const Self& archetype, tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
        : mSelf(self), mArchetype(archetype), mOwn(&self == &archetype), mElement(element), mDocument(document)
    {
    }

    template <typename T>
    void Field(const char* tag, T Self::*member, SettingText form = kValueText, SettingWrite write = {true})
    {
        (void)form;
        if (write.mWritten && Changed(mSelf.*member, mArchetype.*member))
            WriteXMLElement<T>(mElement, mDocument, tag, mSelf.*member);
    }
    template <typename T> void Field(const char* tag, T Self::*member, SettingWrite write)
    {
        Field(tag, member, kValueText, write);
    }

    template <typename Getter, typename Setter>
    void Accessor(const char* tag, Getter getter, Setter, SettingText form = kValueText, SettingWrite write = {true})
    {
        (void)form;
        using T = typename settings::Decayed<decltype((mSelf.*getter)())>::type;
        if (!write.mWritten)
            return;
        const T value = (mSelf.*getter)();
        if (Changed(value, static_cast<T>((mArchetype.*getter)())))
            WriteXMLElement<T>(mElement, mDocument, tag, value);
    }
    template <typename Getter, typename Setter>
    void Accessor(const char* tag, Getter getter, Setter setter, SettingWrite write)
    {
        Accessor(tag, getter, setter, kValueText, write);
    }

    // The enumerator name of the member's value in `enumeration`.
    template <typename T>
    void Enum(const char* tag, T Self::*member, const char* enumeration, SettingText = kValueText,
              SettingWrite write = {true})
    {
        if (write.mWritten && Changed(mSelf.*member, mArchetype.*member))
            WriteXMLElement<std::string>(mElement, mDocument, tag,
                                         settings::EnumName(enumeration, static_cast<s32>(mSelf.*member)));
    }

    // One element per set bit, named from the first of `enumerations` (null-terminated)
    // that names it; reading them back needs kOrText, or a single bit.
    template <typename T>
    void EnumBits(const char* tag, T Self::*member, const char* const* enumerations, SettingText = kValueText,
                  SettingWrite write = {true})
    {
        if (write.mWritten && Changed(mSelf.*member, mArchetype.*member))
            settings::WriteEnumBits(mElement, mDocument, tag, static_cast<u32>(mSelf.*member), enumerations);
    }

    bool IsOwn() const { return mOwn; }

private:
    template <typename T> bool Changed(const T& value, const T& archetypeValue) const
    {
        return mOwn || !XMLValuesEqual(value, archetypeValue);
    }

    Self& mSelf;
    const Self& mArchetype;
    const bool mOwn;
    tinyxml2::XMLElement* mElement;
    tinyxml2::XMLDocument* mDocument;
};

// Reads the setting the element `tag` names into `self` (through Self::SettingFields).
// False when no setting of the table has that tag ("SomeTagWithChildren" counts as known),
// so the caller can report an unknown tag where its class does.
template <class Self> bool ParseSetting(Self& self, const std::string& tag, const std::string& text)
{
    SettingsReader<Self> reader(self, tag, text);
    self.SettingFields(reader);
    return reader.Found();
}

// Writes `self`'s settings under `element` as the convention above says and gives the
// convention's answer.
template <class Self>
bool SaveSettings(Self& self, tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const Self* archetype = master ? master->FindComponent<Self>() : nullptr;
    if (!archetype)
        return false;
    SettingsWriter<Self> writer(self, *archetype, element, document);
    self.SettingFields(writer);
    return archetype == &self;
}
} // namespace nox
