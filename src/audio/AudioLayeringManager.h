// The music layers of a level, faded in while their conditions hold, and the factories of
// the conditions, filled by the game's registration.
//
// Created last among the managers by System::Init and reached through the System. Layers
// come from the level's "AudioLayering" elements and live until the gameplay state's
// Unload (Clear); they have channels from that state's Init to its UnInit. Update runs
// once per logic step, before the sound manager's, in every game state: outside a level
// it walks an empty map. Main thread only.
#pragma once

#include "audio/AudioLayeringBaseCondition.h"
#include "core/Factory.h"

#include "platform/Types.h"

#include <map>
#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class AudioLayering;

class AudioLayeringManager
{
public:
    AudioLayeringManager();
    // Clear, then deletes every factory.
    ~AudioLayeringManager();
    AudioLayeringManager(const AudioLayeringManager&) = delete;
    AudioLayeringManager& operator=(const AudioLayeringManager&) = delete;

    // One "AudioLayering" level element: a layer named by the element's first attribute
    // (whatever it is called). A name already taken keeps the earlier layer; the new one
    // is logged and dropped, its conditions given back.
    void ParseXmlElement(const tinyxml2::XMLElement* element);

    // Replaces the "AudioLayering" children of a level's root element with one element
    // per layer, in the manager's layer order; `conditionTypes` names the enumeration of
    // the condition types (see AudioLayering::SaveXmlElement).
    void SaveXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root, const std::string& conditionTypes) const;

    // Once per logic step: each layer fades in while its conditions hold, else out.
    void Update();

    // Every layer with a channel gets its InitialVolume back and forgets the channel.
    void ResetVolumes();

    // Deletes every layer, its conditions given back to their factories.
    void Clear();

    // The layer of that name, or null.
    AudioLayering* FindLayer(u32 nameHash) const;

    // By condition type; the manager deletes the factories.
    FactoryList<AudioLayeringBaseCondition> mConditionFactories;
    // By name hash; an ordered map, so every walk over the layers has one fixed order.
    std::map<u32, AudioLayering*> mLayers;
    // Scales every volume a fade sets.
    float mMasterFactor;
};
} // namespace nox
