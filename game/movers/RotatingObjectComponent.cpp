#include "game/movers/RotatingObjectComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

RotatingObjectComponent::RotatingObjectComponent()
    : nox::Component(kComponentType), mAxisAngle(0.0f), mBaseOrientation(1.0f, 0.0f, 0.0f, 0.0f), mSpeed(1.0f),
      mLocalRotation(false), mElapsed(0.0f), mActive(true)
{
}

template <class Record> void RotatingObjectComponent::RecordFields(Record& record, const RotatingObjectComponent* m)
{
    nox::RecordEachAxis(record, mAxisAngle, m ? &m->mAxisAngle : nullptr);
    record.Field(mSpeed, m ? &m->mSpeed : nullptr);
    record.Field(mLocalRotation, m ? &m->mLocalRotation : nullptr);
    record.Field(mElapsed, m ? &m->mElapsed : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

template <class Settings> void RotatingObjectComponent::SettingFields(Settings& s)
{
    s.Field("AxisAngle", &RotatingObjectComponent::mAxisAngle);
    s.Field("Speed", &RotatingObjectComponent::mSpeed);
    s.Field("LocalRotation", &RotatingObjectComponent::mLocalRotation);
    s.Field("IsLocal", &RotatingObjectComponent::mLocalRotation, nox::kNeverWritten);
    s.Field("Active", &RotatingObjectComponent::mActive);
}

void RotatingObjectComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const RotatingObjectComponent*>(master), delta);
}

void RotatingObjectComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const RotatingObjectComponent*>(master));
}

void RotatingObjectComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                              const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void RotatingObjectComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const RotatingObjectComponent*>(source);
    mAxisAngle = s->mAxisAngle;
    mSpeed = s->mSpeed;
    mLocalRotation = s->mLocalRotation;
    mElapsed = s->mElapsed;
    mBaseOrientation = s->mBaseOrientation;
    mActive = s->mActive;
}

void RotatingObjectComponent::Init()
{
    if (mOwner)
        mBaseOrientation = mOwner->mOrientation;
}

void RotatingObjectComponent::Update()
{
    if (!mActive)
        return;
    mElapsed += StepSeconds();
    ApplyPose();
}

void RotatingObjectComponent::ApplyPose()
{
    if (!mOwner)
        return;
    const float half = mSpeed * mElapsed * kRadiansPerDegree * 0.5f;
    const glm::vec3 axis = mLocalRotation ? mBaseOrientation * mAxisAngle : mAxisAngle;
    const glm::vec3 v = axis * std::sin(half);
    const glm::quat turned = glm::quat(std::cos(half), v.x, v.y, v.z) * mBaseOrientation;
    const float length = glm::length(turned);
    mOwner->mOrientation = length > 0.0f ? turned / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    MarkTransformChanged(*mOwner);
}

bool RotatingObjectComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                      nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
