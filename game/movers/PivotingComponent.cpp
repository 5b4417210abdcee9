#include "game/movers/PivotingComponent.h"

#include "core/FrameRateController.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/AttachmentComponent.h"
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

// v turned by the unit quaternion (u, w): v + 2w (u x v) + 2 u x (u x v).
glm::vec3 Turn(const glm::quat& q, const glm::vec3& v)
{
    const glm::vec3 u(q.x, q.y, q.z);
    const glm::vec3 uv = glm::cross(u, v);
    return v + 2.0f * q.w * uv + 2.0f * glm::cross(u, uv);
}
} // namespace

PivotingComponent::PivotingComponent()
    : nox::Component(kComponentType), mAxisAngle(0.0f), mBaseOrientation(1.0f, 0.0f, 0.0f, 0.0f), mSpeed(1.0f),
      mFlags(kLocalOrigin | kPivoting), mOrigin(0.0f), mBaseTransform(1.0f), mElapsed(0.0f)
{
}

template <class Record> void PivotingComponent::RecordFields(Record& record, const PivotingComponent* m)
{
    nox::RecordEachAxis(record, mAxisAngle, m ? &m->mAxisAngle : nullptr);
    record.Field(mSpeed, m ? &m->mSpeed : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    nox::RecordEachAxis(record, mOrigin, m ? &m->mOrigin : nullptr);
    record.Field(mElapsed, m ? &m->mElapsed : nullptr);
}

void PivotingComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u16>(*this, *pool, static_cast<const PivotingComponent*>(master), delta);
}

void PivotingComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u16>(*this, *pool, static_cast<const PivotingComponent*>(master));
}

void PivotingComponent::SetFlag(u32 bit, bool on)
{
    mFlags = on ? (mFlags | bit) : (mFlags & ~bit);
}

void PivotingComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                        const tinyxml2::XMLElement*)
{
    bool on = false;
    if (name == "AxisAngle")
        mAxisAngle = ReadVector(text, mAxisAngle);
    else if (name == "Speed")
        nox::ParseXMLText(text, mSpeed);
    else if (name == "Origin")
        mOrigin = ReadVector(text, mOrigin);
    else if ((name == "LocalRotation" || name == "IsLocal") && nox::ParseXMLText(text, on))
        SetFlag(kLocalRotation, on);
    else if (name == "LocalOrigin" && nox::ParseXMLText(text, on))
        SetFlag(kLocalOrigin, on);
    else if (name == "Pivoting" && nox::ParseXMLText(text, on))
        SetFlag(kPivoting, on);
    else if (name == "PivotObject" && nox::ParseXMLText(text, on))
        SetFlag(kPivotObject, on);
}

void PivotingComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const PivotingComponent*>(source);
    mAxisAngle = s->mAxisAngle;
    mSpeed = s->mSpeed;
    mFlags = s->mFlags;
    mOrigin = s->mOrigin;
    mBaseOrientation = s->mBaseOrientation;
    mElapsed = s->mElapsed;
}

void PivotingComponent::Init()
{
    if (!mOwner)
        return;
    mBaseOrientation = mOwner->mOrientation;
    mBaseTransform = glm::mat4_cast(mBaseOrientation);
    mBaseTransform[3] = glm::vec4(mOwner->mPosition, 1.0f);
}

void PivotingComponent::Update()
{
    mElapsed += StepSeconds();
    if (GetPivoting())
        ApplyPose();
}

void PivotingComponent::ApplyPose()
{
    if (!mOwner)
        return;
    const float half = mSpeed * mElapsed * kRadiansPerDegree * 0.5f;
    const glm::vec3 axis = GetLocalRotation() ? mBaseOrientation * mAxisAngle : mAxisAngle;
    const glm::vec3 v = axis * std::sin(half);
    glm::quat turn(std::cos(half), v.x, v.y, v.z);
    const float length = glm::length(turn);
    turn = length > 0.0f ? turn / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

    nox::AttachmentComponent* attachment = nullptr;
    glm::vec3 pivot = mOrigin;
    if (GetPivotObject())
    {
        attachment = mOwner->GetAttachmentComponent();
        if (!attachment || !attachment->mParent.IsValid())
            return;
        pivot = attachment->mParent->mPosition;
    }
    else if (GetLocalOrigin())
    {
        pivot = glm::vec3(mBaseTransform * glm::vec4(mOrigin, 1.0f));
    }
    const glm::vec3 start(mBaseTransform[3]);
    mOwner->mPosition = pivot + Turn(turn, start - pivot);
    mOwner->mOrientation = turn * mBaseOrientation;
    mOwner->mWorldMatrixValid = 0;
    mOwner->mInvWorldMatrixValid = 0;
    if (attachment)
        attachment->UpdateLocalMatrix();
}

bool PivotingComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                nox::GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<PivotingComponent>() : nullptr;
    if (!archetype)
        return false;
    nox::WriteXMLElementIfChanged<glm::vec3>(element, document, "AxisAngle", &PivotingComponent::GetAxisAngle,
                                             archetype, this);
    nox::WriteXMLElementIfChanged<float>(element, document, "Speed", &PivotingComponent::GetSpeed, archetype, this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "LocalRotation", &PivotingComponent::GetLocalRotation,
                                        archetype, this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "LocalOrigin", &PivotingComponent::GetLocalOrigin,
                                        archetype, this);
    nox::WriteXMLElementIfChanged<glm::vec3>(element, document, "Origin", &PivotingComponent::GetOrigin, archetype,
                                             this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "Pivoting", &PivotingComponent::GetPivoting, archetype,
                                        this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "PivotObject", &PivotingComponent::GetPivotObject,
                                        archetype, this);
    return archetype == this;
}
