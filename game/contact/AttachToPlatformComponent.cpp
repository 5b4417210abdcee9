/*
 * Carries an object on a turning platform by storing its place and orientation in the platform's
 * frame and mapping them back to the world after the platform has moved. Update drops the
 * platform, OnCollision finds it again among the step's contacts, and PostUpdate does the
 * carrying, so the three depend on running in that order. The stored place outlives Update and
 * links one step to the next.
 */
#include "game/contact/AttachToPlatformComponent.h"

#include "core/Logger.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "game/movers/RotatingObjectComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
// A contact normal at least this upright means the object stands on top of the platform.
constexpr float kOnTop = 0.8f;

glm::vec3 ToLocal(nox::GameObject& platform, const glm::vec3& world)
{
    // The w of 1 makes the matrix apply the platform's translation as well as its rotation.
    return glm::vec3(platform.GetInverseWorldMatrix() * glm::vec4(world, 1.0f));
}
} // namespace

AttachToPlatformComponent::AttachToPlatformComponent()
    : nox::Component(kComponentType), mLocalOffset(0.0f), mRelativeOrientation(1.0f, 0.0f, 0.0f, 0.0f)
{
}

template <class Record> void AttachToPlatformComponent::RecordFields(Record& record, const AttachToPlatformComponent* m)
{
    // Three axes and four quaternion parts take seven bits, which leaves one spare in the u8 mask.
    nox::RecordEachAxis(record, mLocalOffset, m ? &m->mLocalOffset : nullptr);
    record.Field(mRelativeOrientation.x, m ? &m->mRelativeOrientation.x : nullptr);
    record.Field(mRelativeOrientation.y, m ? &m->mRelativeOrientation.y : nullptr);
    record.Field(mRelativeOrientation.z, m ? &m->mRelativeOrientation.z : nullptr);
    record.Field(mRelativeOrientation.w, m ? &m->mRelativeOrientation.w : nullptr);
}

void AttachToPlatformComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const AttachToPlatformComponent*>(master), delta);
}

void AttachToPlatformComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const AttachToPlatformComponent*>(master));
}

void AttachToPlatformComponent::ParseXMLElement(const std::string& name, const std::string&,
                                                const tinyxml2::XMLElement*)
{
    if (name != "LifeTime" && name != "SomeTagWithChildren")
        NOX_LOG(2) << "AttachToPlatformComponent::ParseXMLElement| Incorrect data for AttachToPlatformComponent"
                   << std::endl;
}

void AttachToPlatformComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const AttachToPlatformComponent*>(source);
    mLocalOffset = s->mLocalOffset;
    mRelativeOrientation = s->mRelativeOrientation;
}

void AttachToPlatformComponent::Update()
{
    // Only the handle is cleared; the offset stays, so a contact in this step goes on from where
    // the last carry ended.
    mPlatform = nox::GameObjectHandle();
}

void AttachToPlatformComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!other || !mOwner || !other->IsValid())
    {
        mLocalOffset = glm::vec3(0.0f);
        mPlatform = nox::GameObjectHandle();
        return;
    }
    const auto* rotation = (*other)->FindComponent<RotatingObjectComponent>();
    // The axis is compared exactly, so (0, -1, 0) does not count; a turn the other way has to come
    // from a negative speed.
    if (rotation && rotation->mAxisAngle == glm::vec3(0.0f, 1.0f, 0.0f) && rotation->mSpeed != 0.0f)
    {
        const nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
        const nox::GameObjectHandle self(mOwner->GetID(), mOwner);
        // The absolute value accepts a normal pointing either way along y; 0.8 allows a tilt of
        // about 37 degrees.
        if (physics && std::fabs(physics->GetContact(self, *other).mContactNormal.y) >= kOnTop)
        {
            if (mOwner->mPhysicsComponent)
                mOwner->mPhysicsComponent->SetAwake(true);
            mPlatform = *other;
        }
        return;
    }
    // Touching any other object forgets both place and platform, even a platform found earlier in
    // the same step.
    mLocalOffset = glm::vec3(0.0f);
    mPlatform = nox::GameObjectHandle();
}

void AttachToPlatformComponent::PostUpdate()
{
    if (!mOwner || !mPlatform.IsValid() || !mOwner->mPhysicsComponent)
        return;
    nox::GameObject& owner = *mOwner;
    nox::GameObject& platform = *mPlatform.mObject;
    const glm::vec3 velocity = owner.mPhysicsComponent->mVelocity;
    // First carried step: the place and relative orientation are taken now, so the mapping below
    // starts from where the object already is.
    if (mLocalOffset == glm::vec3(0.0f))
    {
        mLocalOffset = ToLocal(platform, owner.mPosition);
        mRelativeOrientation = glm::inverse(platform.mOrientation) * owner.mOrientation;
    }
    const glm::vec3 carried = glm::vec3(platform.GetWorldMatrix() * glm::vec4(mLocalOffset, 1.0f));
    const float dt = StepSeconds();
    // This replaces the position rather than adding to it, so horizontal motion is put back by
    // hand while height comes from the platform alone. For an unscaled platform at the origin,
    // offset (2, 1, 0) after a quarter turn about y becomes (0, 1, -2); velocity (3, 0, 0) over
    // 0.1 s makes it (0.3, 1, -2).
    owner.mPosition = glm::vec3(carried.x + velocity.x * dt, carried.y, carried.z + velocity.z * dt);
    owner.mOrientation = platform.mOrientation * mRelativeOrientation;
    MarkTransformChanged(owner);
    // Stores the object's own motion in the offset; without this the next step would pull it back
    // to its old place.
    mLocalOffset = ToLocal(platform, owner.mPosition);
}

bool AttachToPlatformComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
