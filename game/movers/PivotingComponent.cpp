#include "game/movers/PivotingComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "objects/AttachmentComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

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

template <class Settings> void PivotingComponent::SettingFields(Settings& s)
{
    s.Field("AxisAngle", &PivotingComponent::mAxisAngle);
    s.Field("Speed", &PivotingComponent::mSpeed);
    s.Accessor("LocalRotation", &PivotingComponent::GetLocalRotation, &PivotingComponent::SetLocalRotation);
    s.Accessor("IsLocal", &PivotingComponent::GetLocalRotation, &PivotingComponent::SetLocalRotation,
               nox::kNeverWritten);
    s.Accessor("LocalOrigin", &PivotingComponent::GetLocalOrigin, &PivotingComponent::SetLocalOrigin);
    s.Field("Origin", &PivotingComponent::mOrigin);
    s.Accessor("Pivoting", &PivotingComponent::GetPivoting, &PivotingComponent::SetPivoting);
    s.Accessor("PivotObject", &PivotingComponent::GetPivotObject, &PivotingComponent::SetPivotObject);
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
    nox::ParseSetting(*this, name, text);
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
    MarkTransformChanged(*mOwner);
    if (attachment)
        attachment->UpdateLocalMatrix();
}

bool PivotingComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
