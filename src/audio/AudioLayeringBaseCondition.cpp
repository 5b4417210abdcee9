/*
 * Handles what all conditions share, the flip flag and the surrounding "SubCondition" element, and
 * leaves each class its own settings through Load and Save.
 */
#include "audio/AudioLayeringBaseCondition.h"

#include "core/Logger.h"
#include "core/XMLHelpers.h"

#include <tinyxml2.h>

namespace nox
{
void AudioLayeringBaseCondition::ParseXmlElement(const std::string& name, const std::string& text,
                                                 const tinyxml2::XMLElement* element)
{
    if (name != "IsFlipped")
    {
        Load(name, text, element);
        return;
    }
    int flipped = 0;
    if (!ParseXMLText(text, flipped))
    {
        NOX_LOG(2) << "AudioLayeringBaseCondition::ParseXmlElement | IsFlipped '" << text << "' is not a number"
                   << std::endl;
        // The number went into a local, so the flag keeps its earlier value.
        return;
    }
    // Any number other than 0 sets the flag.
    mIsFlipped = flipped != 0;
}

void AudioLayeringBaseCondition::SaveXmlElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& group,
                                                const std::string& typeName) const
{
    tinyxml2::XMLElement* sub = document.NewElement("SubCondition");
    sub->SetAttribute("Type", typeName.c_str());
    group.InsertEndChild(sub);
    Save(document, *sub);
    // An unset flag is not written; a new condition starts with it false, so it reads back the
    // same.
    if (mIsFlipped)
        WriteXMLBoolElement(sub, &document, "IsFlipped", true);
}
} // namespace nox
