// One music layer: a "BGM" sound descriptor whose channel volume rises towards MaxVolume
// while the layer's conditions hold and falls towards MinVolume while they do not.
//
// The conditions form groups: the groups are OR-ed and the conditions of one group
// AND-ed, both in file order with early exit. A layer without groups never holds; an
// empty group always holds. The layer owns its conditions; they come from, and go back
// to, the condition factories it is given (the audio-layering manager's), which must
// outlive it. The gameplay state hands the layer its channel from its Init to its UnInit;
// without a channel the fades do nothing.
#pragma once

#include "audio/AudioLayeringBaseCondition.h"
#include "core/Factory.h"

#include "platform/Audio.h"

#include <string>
#include <vector>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class AudioLayering
{
public:
    explicit AudioLayering(FactoryList<AudioLayeringBaseCondition>& factories);
    // Gives every condition back to its factory.
    ~AudioLayering();
    AudioLayering(const AudioLayering&) = delete;
    AudioLayering& operator=(const AudioLayering&) = delete;

    // One child of the layer's level element: "BGM", the numeric settings ("FadeInTime",
    // "FadeOutTime", "MaxVolume", "MinVolume", "InitialVolume") or one "Condition" group
    // of "SubCondition" elements. Other names are logged and skipped.
    void ParseXmlElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);

    // Appends the layer to `parent` as one "AudioLayering" element that ParseXmlElement
    // reads back: its name as the "Name" attribute, "BGM", the five numbers, then one
    // "Condition" per group. `conditionTypes` is the enumeration naming the condition
    // types; a condition whose type has no name there is left out, with a level-2 message.
    void SaveXmlElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& parent,
                        const std::string& conditionTypes) const;

    // Creates a condition of `type` through its factory and appends it to the last group
    // (a new group when there is none). Null, with nothing appended, when the type has no
    // factory.
    AudioLayeringBaseCondition* AddCondition(int type);

    // The groups OR-ed, their conditions AND-ed, each with early exit.
    bool ConditionsMet() const;

    // One step of fading towards MaxVolume (in) or MinVolume (out), the result scaled by
    // `masterFactor`. A fade time of 0 (or less) reaches its bound at once.
    void FadeIn(plat::AudioSystem& audio, float masterFactor);
    void FadeOut(plat::AudioSystem& audio, float masterFactor);

    // Gives every condition back to its factory and forgets the groups.
    void ClearConditions();

    // The name of the layer's level element, for the log.
    std::string mName;
    plat::ChannelHandle mChannel;
    std::string mBGM;
    // Seconds a full fade between MinVolume and MaxVolume takes at 60 steps per second.
    float mFadeInTime;
    float mFadeOutTime;
    float mMaxVolume;
    float mMinVolume;
    float mInitialVolume;
    std::vector<std::vector<AudioLayeringBaseCondition*>> mConditionGroups;
    // What the conditions said in the last update, so that only a change is logged.
    bool mFadingIn;

private:
    void Fade(plat::AudioSystem& audio, float masterFactor, float fadeTime, float bound, float direction);

    FactoryList<AudioLayeringBaseCondition>* mFactories;
};
} // namespace nox
