// Base of the conditions that fade music layers in and out. Every condition class comes
// from a factory in the audio-layering manager's table (the game registers them); a layer
// owns its conditions and gives them back to their factories when it is cleared.
#pragma once

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class AudioLayeringBaseCondition
{
public:
    AudioLayeringBaseCondition() : mType(0), mIsFlipped(false) {}
    virtual ~AudioLayeringBaseCondition() {}

    AudioLayeringBaseCondition(const AudioLayeringBaseCondition&) = delete;
    AudioLayeringBaseCondition& operator=(const AudioLayeringBaseCondition&) = delete;

    // One setting of the condition; settings a class does not know are ignored.
    // `element` is the first setting element of the condition, the same for every call.
    virtual void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) = 0;
    // Whether the condition holds in the current step.
    virtual bool Evaluate() const = 0;
    // Appends the condition's own settings to its "SubCondition" element in the form Load
    // reads them back.
    virtual void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const = 0;

    // "IsFlipped" ("1" or "0") for every condition; any other setting goes to Load.
    void ParseXmlElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);
    // Appends the condition to a "Condition" group element as one "SubCondition" whose
    // "Type" attribute is `typeName`: its own settings first, then "IsFlipped" when set.
    // IsFlipped comes last because a key binding is named by the first setting element.
    void SaveXmlElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& group, const std::string& typeName) const;
    // Evaluate, or true whatever Evaluate says when IsFlipped is set.
    bool Passes() const { return Evaluate() || mIsFlipped; }

    // The condition type (AUDIO_LAYERING_CONDITION_TYPE value); set by its class.
    int mType;
    // Makes the condition pass whatever Evaluate returns.
    bool mIsFlipped;
};
} // namespace nox
