/*
 * Shifts one skybox's colour in the renderer's list, step by step, towards a configured target.
 * Init captures the starting colour, a trigger message raises the active flag, and from then on
 * Update turns elapsed time into a blend fraction and writes the result straight into the skybox.
 * Init has to run after the settings are read, because the index decides which entry supplies the
 * starting colour.
 */
#include "game/setpieces/SkyboxManipulatorComponent.h"

#include "core/Logger.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Skybox.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <algorithm>

#include <string>

namespace
{
// truncate(target x t) + truncate(start x (1 - t)), t within [0, 1].
u8 Blend(u8 start, u8 target, float t)
{
    // Each product is truncated before the sum, so a channel can dip by one in mid-blend even when
    // both ends are equal: 255 to 255 at t = 0.5 gives 127 + 127 = 254.
    return static_cast<u8>(static_cast<int>(static_cast<float>(target) * t) +
                           static_cast<int>(static_cast<float>(start) * (1.0f - t)));
}
} // namespace

SkyboxManipulatorComponent::SkyboxManipulatorComponent()
    : nox::MessageHandlingComponent<SkyboxManipulatorComponent>(kComponentType), mActive(false),
      mInterpolationTime(0.0f), mElapsed(0.0f), mSkyboxIndex(0), mTargetColor(nox::ColorFromRGBA(0xFFFFFFFFu)),
      mStartColor(nox::ColorFromRGBA(0xFFFFFFFFu))
{
}

template <class Record>
void SkyboxManipulatorComponent::RecordFields(Record& record, const SkyboxManipulatorComponent* m)
{
    // The start colour is not recorded, so after a load the blend still relies on the one Init
    // took.
    record.Field(mActive, m ? &m->mActive : nullptr);
    record.Field(mElapsed, m ? &m->mElapsed : nullptr);
}

template <class Settings> void SkyboxManipulatorComponent::SettingFields(Settings& s)
{
    s.Field("SkyboxIndex", &SkyboxManipulatorComponent::mSkyboxIndex);
    s.Field("InterpolationTime", &SkyboxManipulatorComponent::mInterpolationTime);
    s.Field("TargetColor", &SkyboxManipulatorComponent::mTargetColor);
}

void SkyboxManipulatorComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u32>(*this, *pool, static_cast<const SkyboxManipulatorComponent*>(master), delta);
}

void SkyboxManipulatorComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u32>(*this, *pool, static_cast<const SkyboxManipulatorComponent*>(master));
}

void SkyboxManipulatorComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                                 const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void SkyboxManipulatorComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const SkyboxManipulatorComponent*>(source);
    mSkyboxIndex = s->mSkyboxIndex;
    mInterpolationTime = s->mInterpolationTime;
    mTargetColor = s->mTargetColor;
}

nox::Skybox* SkyboxManipulatorComponent::FindSkybox() const
{
    nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. The pointer returned leads into the list itself and must not be kept across steps.
    if (!graphics || mSkyboxIndex < 0 || static_cast<size_t>(mSkyboxIndex) >= graphics->mSkyboxes.size())
        return nullptr;
    return &graphics->mSkyboxes[static_cast<size_t>(mSkyboxIndex)];
}

void SkyboxManipulatorComponent::Init()
{
    mActive = false;
    mElapsed = 0.0f;
    // Without a matching entry the start colour stays as it was, which is opaque white after
    // construction.
    if (const nox::Skybox* skybox = FindSkybox())
        mStartColor = skybox->mColor;
}

void SkyboxManipulatorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
    if (!mActive && mOwner)
        NOX_LOG(1) << "SkyboxManipulatorComponent::OnTriggerRegionMessage | \"" << mOwner->GetLogName()
                   << "\" turns skybox " << mSkyboxIndex << " towards its colour" << std::endl;
    // The elapsed time is left alone here, which is why a repeated trigger cannot restart the
    // blend.
    mActive = true;
}

void SkyboxManipulatorComponent::Update()
{
    if (!mActive)
        return;
    // While the entry is missing the elapsed time stands still too, so the blend resumes where it
    // stopped once the entry exists.
    nox::Skybox* skybox = FindSkybox();
    if (!skybox)
        return;
    // This test also protects the division below: a time of zero fails it and goes straight to the
    // target colour.
    if (mElapsed < mInterpolationTime - 0.001f)
    {
        mElapsed += StepSeconds();
        // With a time of 2 s and 1 s elapsed, t is 0.5, and a channel going from 200 to 100
        // becomes 50 + 100 = 150.
        const float t = std::min(mElapsed / mInterpolationTime, 1.0f);
        skybox->mColor.r = Blend(mStartColor.r, mTargetColor.r, t);
        skybox->mColor.g = Blend(mStartColor.g, mTargetColor.g, t);
        skybox->mColor.b = Blend(mStartColor.b, mTargetColor.b, t);
        skybox->mColor.a = Blend(mStartColor.a, mTargetColor.a, t);
    }
    else
    {
        // Within the last thousandth of a second the blend counts as done: the steps' sum
        // can stop there, just short of the time, and would otherwise never reach it.
        skybox->mColor = mTargetColor;
    }
}

bool SkyboxManipulatorComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                         nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
