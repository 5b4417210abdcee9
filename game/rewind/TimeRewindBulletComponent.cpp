/*
 * Runs the short life of a projectile: Init refills the life and tints the graphics, Update runs
 * the life down by the physics step, and OnCollision can end it sooner with an explosion. Both
 * ends go through the object manager, which destroys the owner. The life left is the whole
 * recorded state, so a bullet loaded from a record goes on from the life it had then.
 */
#include "game/rewind/TimeRewindBulletComponent.h"

#include "core/NOXMath.h"
#include "core/System.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"

#include "platform/Random.h"

namespace
{
u8 RandomChannel()
{
    // The cast truncates: a draw at half the range gives 127, and 255 needs a quotient of 1.
    return static_cast<u8>(static_cast<float>(plat::Rand()) / static_cast<float>(plat::kRandMax) * 255.0f);
}
} // namespace

TimeRewindBulletComponent::TimeRewindBulletComponent() : nox::Component(kComponentType), mLife(kLife)
{
}

template <class Record> void TimeRewindBulletComponent::RecordFields(Record& record, const TimeRewindBulletComponent* m)
{
    record.Field(mLife, m ? &m->mLife : nullptr);
}

void TimeRewindBulletComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    // The mask is a u32 like the gun's, although one field would fit a byte.
    nox::SaveRecord<u32>(*this, *pool, static_cast<const TimeRewindBulletComponent*>(master), delta);
}

void TimeRewindBulletComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u32>(*this, *pool, static_cast<const TimeRewindBulletComponent*>(master));
}

void TimeRewindBulletComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void TimeRewindBulletComponent::CopyFrom(const nox::Component*)
{
}

void TimeRewindBulletComponent::Init()
{
    mLife = kLife;
    // Three separate statements fix the order of the draws. They come before the owner test, so
    // Init advances the generator by three even when there is nothing to colour.
    const u8 first = RandomChannel();
    const u8 second = RandomChannel();
    const u8 third = RandomChannel();
    if (!mOwner)
        return;
    if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
    {
        nox::Color color;
        color.r = third;
        color.g = second;
        color.b = first;
        color.a = 255;
        graphics->SetColor(color);
    }
}

void TimeRewindBulletComponent::Update()
{
    mLife -= nox::PhysicsStep();
    if (mLife <= 0.0f && mOwner)
        if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
            objects->DestroyObject(mOwner);
}

void TimeRewindBulletComponent::OnCollision(nox::GameObjectHandle* other)
{
    // The type bit alone is not enough: the object must also own the component that does the
    // ghosting.
    if (other && other->IsValid() && ((*other)->GetTypeMask() & GAME_GOT_CAN_REWIND))
        if (TimeRewindComponent* time = (*other)->FindComponent<TimeRewindComponent>())
            time->EnterGhostMode();
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    // An owner with ID 0 neither explodes nor is destroyed here, but the object it touched has
    // been ghosted by this point.
    if (!mOwner || !objects || mOwner->GetID() == 0)
        return;
    objects->MakeInstanceAt("Explosion.xml", mOwner->GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    objects->DestroyObject(mOwner);
}

bool TimeRewindBulletComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(kComponentType) == this;
}
