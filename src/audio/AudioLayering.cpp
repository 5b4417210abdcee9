/*
 * Turns the children of a level element into settings and condition groups, writes them back, and
 * moves one channel's volume a step at a time. ParseXmlElement takes one child per call, and
 * AddCondition puts each new condition into the group opened last, so a group has to be opened
 * before its conditions are read. At run time ConditionsMet gives the direction and the caller
 * follows with FadeIn or FadeOut, which both end in Fade. Fade stores no position of its own: it
 * reads the volume from the channel and sets the next one.
 */
#include "audio/AudioLayering.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"

#include <tinyxml2.h>

#include <algorithm>

namespace nox
{
namespace
{
// One logic step at 60 steps per second, as a 32-bit float.
const float kFadeStep = 0.016666668f;

// `value` is the layer's own field, so a number that parses takes effect at once. The setting's
// name is passed along only for the message.
void ReadVolumeSetting(const std::string& name, const std::string& text, float& value)
{
    if (!ParseXMLText(text, value))
        NOX_LOG(2) << "AudioLayering::ParseXmlElement | " << name << " '" << text << "' is not a number"
                   << std::endl;
}
} // namespace

// With these values a layer that sets no numbers jumps between 0 and 1, since both fade times are
// 0. mFadingIn starts at false, so the first change the manager can log is a fade in.
AudioLayering::AudioLayering(FactoryList<AudioLayeringBaseCondition>& factories)
    : mChannel(0), mFadeInTime(0.0f), mFadeOutTime(0.0f), mMaxVolume(1.0f), mMinVolume(0.0f),
      mInitialVolume(0.0f), mFadingIn(false), mFactories(&factories)
{
}

AudioLayering::~AudioLayering()
{
    ClearConditions();
}

void AudioLayering::ParseXmlElement(const std::string& name, const std::string& text,
                                    const tinyxml2::XMLElement* element)
{
    if (name == "BGM")
        mBGM = text;
    else if (name == "FadeInTime")
        ReadVolumeSetting(name, text, mFadeInTime);
    else if (name == "FadeOutTime")
        ReadVolumeSetting(name, text, mFadeOutTime);
    else if (name == "MaxVolume")
        ReadVolumeSetting(name, text, mMaxVolume);
    else if (name == "MinVolume")
        ReadVolumeSetting(name, text, mMinVolume);
    else if (name == "InitialVolume")
        ReadVolumeSetting(name, text, mInitialVolume);
    else if (name == "Condition")
    {
        // The group is opened before any child is looked at, because AddCondition appends to the
        // last group. Two elements, one holding A and B and one holding C, give {A, B} and {C},
        // which ConditionsMet reads as (A and B) or C.
        mConditionGroups.emplace_back();
        if (!element)
            return;
        for (const tinyxml2::XMLElement* sub = element->FirstChildElement(); sub; sub = sub->NextSiblingElement())
        {
            if (std::string(sub->Name()) != "SubCondition")
                continue;
            // The first attribute gives the type whatever it is called; "Type" appears only in the
            // message.
            const tinyxml2::XMLAttribute* typeName = sub->FirstAttribute();
            if (!typeName)
            {
                NOX_LOG(2) << "Subcondition missing 'Type' attribute in AudioLayering::ParseXmlElement" << std::endl;
                continue;
            }
            const StringToEnum* names = System::Instance()->mStringToEnum;
            const int type = names ? names->GetValue(typeName->Value()) : 0;
            AudioLayeringBaseCondition* condition = AddCondition(type);
            if (!condition)
                continue;
            // Every setting sees the first setting element: a key binding is named by
            // that element's first attribute.
            const tinyxml2::XMLElement* first = sub->FirstChildElement();
            for (const tinyxml2::XMLElement* setting = first; setting; setting = setting->NextSiblingElement())
            {
                const char* settingText = setting->GetText();
                condition->ParseXmlElement(setting->Name(), settingText ? settingText : "", first);
            }
        }
    }
    else
        NOX_LOG(2) << "Unrecognized tag in AudioLayering::ParseXmlElement" << std::endl;
}

void AudioLayering::SaveXmlElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& parent,
                                   const std::string& conditionTypes) const
{
    tinyxml2::XMLElement* layer = document.NewElement("AudioLayering");
    // The manager names a layer after the first attribute of its element, so "Name" has to be set
    // before any other attribute.
    layer->SetAttribute("Name", mName.c_str());
    parent.InsertEndChild(layer);
    WriteXMLElement<std::string>(layer, &document, "BGM", mBGM);
    WriteXMLElement<float>(layer, &document, "FadeInTime", mFadeInTime);
    WriteXMLElement<float>(layer, &document, "FadeOutTime", mFadeOutTime);
    WriteXMLElement<float>(layer, &document, "MaxVolume", mMaxVolume);
    WriteXMLElement<float>(layer, &document, "MinVolume", mMinVolume);
    WriteXMLElement<float>(layer, &document, "InitialVolume", mInitialVolume);
    const StringToEnum* names = System::Instance()->mStringToEnum;
    for (const std::vector<AudioLayeringBaseCondition*>& group : mConditionGroups)
    {
        tinyxml2::XMLElement* condition = document.NewElement("Condition");
        layer->InsertEndChild(condition);
        for (const AudioLayeringBaseCondition* sub : group)
        {
            if (!sub)
                continue;
            // GetString reports a type missing from the enumeration itself.
            const std::string typeName = names ? names->GetString(conditionTypes, sub->mType) : std::string();
            // Without an enumeration table typeName is empty too, so then no condition of the
            // layer is written.
            if (typeName.empty())
            {
                NOX_LOG(2) << "AudioLayering::SaveXmlElement | Layer " << mName << ": condition type " << sub->mType
                           << " has no name in " << conditionTypes << "; it is not written" << std::endl;
                continue;
            }
            sub->SaveXmlElement(document, *condition, typeName);
        }
    }
}

AudioLayeringBaseCondition* AudioLayering::AddCondition(int type)
{
    // The test after the assertion repeats it for the case where execution goes on: an unknown
    // type or an empty table entry yields null, and ParseXmlElement then skips that SubCondition
    // and its settings.
    auto cur = mFactories->find(type);
    NOX_ASSERT(cur != mFactories->end());
    if (cur == mFactories->end() || !cur->second)
        return nullptr;
    AudioLayeringBaseCondition* condition = cur->second->Create();
    if (mConditionGroups.empty())
        mConditionGroups.emplace_back();
    mConditionGroups.back().push_back(condition);
    return condition;
}

bool AudioLayering::ConditionsMet() const
{
    for (const std::vector<AudioLayeringBaseCondition*>& group : mConditionGroups)
    {
        // A group holds until one of its conditions fails, so a group without conditions passes
        // here.
        bool holds = true;
        for (const AudioLayeringBaseCondition* condition : group)
        {
            if (condition && !condition->Passes())
            {
                holds = false;
                break;
            }
        }
        if (holds)
            return true;
    }
    return false;
}

void AudioLayering::FadeIn(plat::AudioSystem& audio, float masterFactor)
{
    Fade(audio, masterFactor, mFadeInTime, mMaxVolume, 1.0f);
}

void AudioLayering::FadeOut(plat::AudioSystem& audio, float masterFactor)
{
    Fade(audio, masterFactor, mFadeOutTime, mMinVolume, -1.0f);
}

// `bound` and `direction` have to agree: MaxVolume with 1, MinVolume with -1. `bound` is used only
// when there is no fade time; otherwise the clamp to the two volumes ends the fade.
void AudioLayering::Fade(plat::AudioSystem& audio, float masterFactor, float fadeTime, float bound, float direction)
{
    if (!mChannel)
        return;
    // The volume is read back each step, so a fade that turns round midway goes on from where the
    // channel is. If the read fails, the channel is left as it is for this step.
    float current = 0.0f;
    if (audio.GetVolume(mChannel, &current) != plat::AudioResult::Ok)
        return;
    float value = bound;
    // Without a fade time the layer reaches its bound at once; that also covers equal
    // bounds with no time, where the step would be 0 / 0.
    if (fadeTime > 0.0f)
    {
        // With MinVolume above MaxVolume the step is negative, so a fade in still moves
        // towards MaxVolume and a fade out towards MinVolume.
        const float step = (mMaxVolume - mMinVolume) / fadeTime * kFadeStep;
        // With MinVolume 0, MaxVolume 1 and a fade time of 2, the step is 1 / 2 / 60, about
        // 0.0083, so a full fade takes about 120 steps. A fade in at 0.5 goes to about 0.5083; at
        // 0.995 the sum passes 1 and is cut to 1.
        value = std::min(std::max(current + direction * step, std::min(mMaxVolume, mMinVolume)),
                         std::max(mMaxVolume, mMinVolume));
    }
    audio.SetVolume(mChannel, masterFactor * value);
}

void AudioLayering::ClearConditions()
{
    // Needs the factories alive, which is why the manager deletes its layers before its factories.
    for (std::vector<AudioLayeringBaseCondition*>& group : mConditionGroups)
        DestroyWithFactories(*mFactories, group);
    mConditionGroups.clear();
}
} // namespace nox
