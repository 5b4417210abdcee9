#include "game/hazards/GamePlayDataComponent.h"

#include "core/FrameRateController.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/DeathSpawns.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
const char* const kBulletHum = "Laser.xml";
const char* const kTouchBurst = "ExplosionSmall.xml";

float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

bool Typed(const nox::GameObject& object, u32 bits)
{
    return (object.GetTypeMask() & bits) != 0;
}
} // namespace

GamePlayDataComponent::GamePlayDataComponent()
    : nox::Component(kComponentType), mHealth(0.0f), mDamage(0.0f), mHit(false), mHitTimer(0.0f), mBlinkTimer(0.0f)
{
}

template <class Record> void GamePlayDataComponent::RecordFields(Record& record, const GamePlayDataComponent* m)
{
    record.Field(mHealth, m ? &m->mHealth : nullptr);
    record.Field(mDamage, m ? &m->mDamage : nullptr);
    record.Field(mHitTimer, m ? &m->mHitTimer : nullptr);
    record.Field(mHit, m ? &m->mHit : nullptr);
}

void GamePlayDataComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const GamePlayDataComponent*>(master), delta);
}

void GamePlayDataComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const GamePlayDataComponent*>(master));
}

void GamePlayDataComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                            const tinyxml2::XMLElement*)
{
    if (name == "Health")
        nox::ParseXMLText(text, mHealth);
    else if (name == "Damage")
        nox::ParseXMLText(text, mDamage);
}

void GamePlayDataComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const GamePlayDataComponent*>(source);
    mHealth = s->mHealth;
    mDamage = s->mDamage;
    mHit = s->mHit;
    mHitTimer = s->mHitTimer;
    mBlinkTimer = s->mBlinkTimer;
}

void GamePlayDataComponent::Init()
{
    if (!mOwner || !Typed(*mOwner, GAME_GOT_ENEMYBULLET))
        return;
    if (GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
        sounds->Play(kBulletHum, nox::GameObjectHandle(mOwner->GetID(), mOwner), 1.0f, false, false, 0);
}

void GamePlayDataComponent::Update()
{
    if (!mHit || mHitTimer < 0.0f)
        return;
    const float dt = StepSeconds();
    nox::GraphicsComponent* graphics = mOwner ? mOwner->mGraphicsComponent : nullptr;
    mHitTimer -= dt;
    if (mHitTimer < 0.0f)
    {
        mHit = false;
        if (graphics)
            graphics->SetVisible(true);
        return;
    }
    mBlinkTimer -= dt;
    if (mBlinkTimer < 0.0f)
    {
        if (graphics)
            graphics->SetVisible(!graphics->GetVisible());
        mBlinkTimer = kBlinkTime;
    }
}

void GamePlayDataComponent::OnDestroy()
{
}

void GamePlayDataComponent::TakeDamage(float amount)
{
    if (mHit)
        return;
    mHealth -= amount;
    if (mHealth > 0.0f)
    {
        mHit = true;
        mHitTimer = kHitTime;
        mBlinkTimer = 0.0f;
        return;
    }
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (mOwner && objects && !mOwner->mDestroyPending)
        objects->DestroyObject(mOwner);
}

void GamePlayDataComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid())
        return;
    nox::GameObject& touched = *other->operator->();
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (Typed(touched, GAME_GOT_PLAYER) && Typed(*mOwner, GAME_GOT_ENEMY))
    {
        if (objects)
            objects->MakeInstanceAt(kTouchBurst, (mOwner->mPosition + touched.mPosition) * 0.5f,
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (GamePlayDataComponent* health = touched.FindComponent<GamePlayDataComponent>())
            health->TakeDamage(mDamage);
        return;
    }
    const nox::CollisionDetComponent* collider = touched.mCollisionDetComponent;
    const bool solid = !(collider && collider->IsEthereal()) &&
                       !Typed(touched, GAME_GOT_TEMP_OBJECT | GAME_GOT_ENEMY | GAME_GOT_ENEMYBULLET);
    if (solid && Typed(*mOwner, GAME_GOT_ENEMYBULLET))
    {
        SpawnTimeExplosion(nox::GameObjectHandle(mOwner->GetID(), mOwner));
        return;
    }
    if (Typed(*mOwner, GAME_GOT_DESTROY_ON_COLLISION) && objects)
        objects->DestroyObject(mOwner);
}

bool GamePlayDataComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                    nox::GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<GamePlayDataComponent>() : nullptr;
    if (!archetype)
        return false;
    nox::WriteXMLElementIfChanged<float>(element, document, "Health", &GamePlayDataComponent::GetHealth, archetype,
                                         this);
    nox::WriteXMLElementIfChanged<float>(element, document, "Damage", &GamePlayDataComponent::GetDamage, archetype,
                                         this);
    return archetype == this;
}
