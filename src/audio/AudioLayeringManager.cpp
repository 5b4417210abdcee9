/*
 * Owns the layers of a level and drives their fades. ParseXmlElement registers a layer under the
 * hash of its name and then fills it; Update later asks each layer for its conditions and fades it
 * one step through the sound manager's audio system. The layers borrow the factory table held
 * here, so they must be gone before the factories are deleted.
 */
#include "audio/AudioLayeringManager.h"

#include "audio/AudioLayering.h"
#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"

#include <tinyxml2.h>

#include <string>

namespace nox
{
AudioLayeringManager::AudioLayeringManager() : mMasterFactor(1.0f)
{
}

AudioLayeringManager::~AudioLayeringManager()
{
    // The order matters: deleting a layer hands its conditions back to the factories, so these
    // have to exist until the last layer is gone.
    Clear();
    DeleteFactories(mConditionFactories);
}

void AudioLayeringManager::ParseXmlElement(const tinyxml2::XMLElement* element)
{
    if (!element)
    {
        NOX_LOG(2) << "Invalid element* passed in to AudioLayeringManager::ParseXmlElement " << std::endl;
        return;
    }
    const tinyxml2::XMLAttribute* name = element->FirstAttribute();
    if (!name)
    {
        NOX_LOG(2) << "Missing 'Name' Attribute for AudioLayeringManager::ParseXmlElement" << std::endl;
        return;
    }
    AudioLayering* layer = new AudioLayering(mConditionFactories);
    layer->mName = name->Value();
    const u32 hash = HashString(name->Value());
    // emplace leaves an existing entry alone, and its second value tells whether the new layer
    // went in. The key is the hash, so two different names with the same hash also count as taken.
    const bool taken = !mLayers.emplace(hash, layer).second;
    if (taken)
    {
        NOX_LOG(2) << "AudioLayeringManager::ParseXmlElement | A layer named '" << name->Value()
                   << "' exists already; the second one is ignored" << std::endl;
        // The duplicate is dropped before its children are read, so it never creates a condition.
        delete layer;
        return;
    }
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* text = child->GetText();
        layer->ParseXmlElement(child->Name(), text ? text : "", child);
    }
}

void AudioLayeringManager::SaveXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root,
                                   const std::string& conditionTypes) const
{
    // The layers read from this level are the ones written: old elements would be read
    // again beside them.
    while (tinyxml2::XMLElement* old = root.FirstChildElement("AudioLayering"))
        root.DeleteChild(old);
    // The map is ordered by hash, so layers are written by ascending name hash rather than in the
    // order they were read.
    for (const auto& entry : mLayers)
        if (entry.second)
            entry.second->SaveXmlElement(document, root, conditionTypes);
}

void AudioLayeringManager::Update()
{
    if (mLayers.empty())
        return;
    SoundManager* sounds = System::Instance()->mSoundManager;
    if (!sounds)
        return;
    plat::AudioSystem& audio = sounds->GetSystem();
    for (auto& entry : mLayers)
    {
        AudioLayering* layer = entry.second;
        NOX_ASSERT(layer);
        if (!layer)
            continue;
        const bool fadeIn = layer->ConditionsMet();
        if (fadeIn != layer->mFadingIn && layer->mChannel)
            NOX_LOG(0) << "AudioLayeringManager::Update | " << layer->mName << " fades "
                       << (fadeIn ? "in" : "out") << std::endl;
        // Stored for layers without a channel too, so a change made while a layer has none is not
        // logged later.
        layer->mFadingIn = fadeIn;
        // Runs in every step, not only on a change, because one call moves the volume by one step;
        // at its bound the layer simply stays there.
        if (fadeIn)
            layer->FadeIn(audio, mMasterFactor);
        else
            layer->FadeOut(audio, mMasterFactor);
    }
}

void AudioLayeringManager::ResetVolumes()
{
    SoundManager* sounds = System::Instance()->mSoundManager;
    for (auto& entry : mLayers)
    {
        AudioLayering* layer = entry.second;
        if (!layer || !layer->mChannel)
            continue;
        // InitialVolume is set as it stands, without mMasterFactor.
        if (sounds)
            sounds->GetSystem().SetVolume(layer->mChannel, layer->mInitialVolume);
        // Without a sound manager the channel is still forgotten, so later fades do nothing until
        // the layer is given a new one.
        layer->mChannel = 0;
        layer->mFadingIn = false;
    }
}

void AudioLayeringManager::Clear()
{
    for (auto& entry : mLayers)
        delete entry.second;
    mLayers.clear();
}

// The manager keeps ownership; the pointer is good until Clear deletes the layer.
AudioLayering* AudioLayeringManager::FindLayer(u32 nameHash) const
{
    auto found = mLayers.find(nameHash);
    return found == mLayers.end() ? nullptr : found->second;
}
} // namespace nox
