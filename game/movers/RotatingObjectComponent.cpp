#include "game/movers/RotatingObjectComponent.h"

#include "core/FrameRateController.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <sstream>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

glm::vec3 ReadVector(const std::string& text, const glm::vec3& fallback)
{
    glm::vec3 value = fallback;
    std::istringstream in(text);
    nox::ReadVec3(in, value);
    return value;
}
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
    if (name == "AxisAngle")
        mAxisAngle = ReadVector(text, mAxisAngle);
    else if (name == "Speed")
        nox::ParseXMLText(text, mSpeed);
    else if (name == "LocalRotation" || name == "IsLocal")
        nox::ParseXMLText(text, mLocalRotation);
    else if (name == "Active")
        nox::ParseXMLText(text, mActive);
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
    mOwner->mWorldMatrixValid = 0;
    mOwner->mInvWorldMatrixValid = 0;
}

bool RotatingObjectComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                      nox::GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<RotatingObjectComponent>() : nullptr;
    if (!archetype)
        return false;
    nox::WriteXMLElementIfChanged<glm::vec3>(element, document, "AxisAngle", &RotatingObjectComponent::GetAxisAngle,
                                             archetype, this);
    nox::WriteXMLElementIfChanged<float>(element, document, "Speed", &RotatingObjectComponent::GetSpeed, archetype,
                                         this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "LocalRotation", &RotatingObjectComponent::GetLocalRotation,
                                        archetype, this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "Active", &RotatingObjectComponent::GetActive, archetype,
                                        this);
    return archetype == this;
}
