/*
 * Keeps health, deals contact damage and reacts to bullet hits. OnCollision on an enemy calls
 * TakeDamage on the player's own component, which either starts the blinking that Update counts
 * down or destroys its owner. For bullets, OnCollision fills a list of touched solids and Update
 * turns it into the previous step's list, so Update must run once per step for the burst test to
 * hold.
 */
#include "game/hazards/GamePlayDataComponent.h"

#include "game/gameplay/DeathSpawns.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace
{
const char* const kBulletHum = "Laser.xml";
const char* const kTouchBurst = "ExplosionSmall.xml";

bool Typed(const nox::GameObject& object, u32 bits)
{
    return (object.GetTypeMask() & bits) != 0;
}
} // namespace

// Health starts at 0, so an object whose archetype sets no Health is destroyed by the first hit it
// takes.
GamePlayDataComponent::GamePlayDataComponent()
    : nox::Component(kComponentType), mHealth(0.0f), mDamage(0.0f), mHit(false), mHitTimer(0.0f), mBlinkTimer(0.0f)
{
}

template <class Record> void GamePlayDataComponent::RecordFields(Record& record, const GamePlayDataComponent* m)
{
    // The order sets the mask bits, with the timer before the flag, unlike the order of the fields
    // in the class. Reordering these lines breaks existing records.
    record.Field(mHealth, m ? &m->mHealth : nullptr);
    record.Field(mDamage, m ? &m->mDamage : nullptr);
    record.Field(mHitTimer, m ? &m->mHitTimer : nullptr);
    record.Field(mHit, m ? &m->mHit : nullptr);
}

template <class Settings> void GamePlayDataComponent::SettingFields(Settings& s)
{
    s.Field("Health", &GamePlayDataComponent::mHealth);
    s.Field("Damage", &GamePlayDataComponent::mDamage);
}

void GamePlayDataComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const GamePlayDataComponent*>(master), delta);
}

void GamePlayDataComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const GamePlayDataComponent*>(master));
    // A played-back moment says nothing of what the bullet touched then.
    mSolidsBefore.clear();
    // With both lists empty, a bullet that is still inside a solid after the load bursts once more
    // at its next contact.
    mSolidsNow.clear();
}

void GamePlayDataComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                            const tinyxml2::XMLElement*)
{
    // Other elements are ignored without a message.
    nox::ParseSetting(*this, name, text);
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
    PlayGameSound(kBulletHum, nox::GameObjectHandle(mOwner->GetID(), mOwner));
}

void GamePlayDataComponent::Update()
{
    // This comes before the early return because bullets need it whether or not they were hit.
    // Swapping also reuses the storage of both vectors.
    mSolidsBefore.swap(mSolidsNow);
    mSolidsNow.clear();
    if (!mHit || mHitTimer < 0.0f)
        return;
    const float dt = StepSeconds();
    nox::GraphicsComponent* graphics = mOwner ? mOwner->mGraphicsComponent : nullptr;
    mHitTimer -= dt;
    if (mHitTimer < 0.0f)
    {
        mHit = false;
        // The toggling may have stopped on a hidden phase, so visibility is forced back on.
        if (graphics)
            graphics->SetVisible(true);
        return;
    }
    mBlinkTimer -= dt;
    // The timer starts at 0, so the first step after a hit toggles at once. It is then reset, not
    // carried over, so the period rounds up to whole steps: with steps of 0.02 s it runs 0.05,
    // 0.03, 0.01, -0.01 and toggles every 0.06 s.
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
    // Contacts can repeat step after step; without this guard one long touch would drain the
    // health within a few steps.
    if (mHit)
        return;
    mHealth -= amount;
    // Exactly zero counts as dead: health 3 less 1 leaves 2 and starts the blinking, and a later
    // hit of 2 leaves 0 and destroys the owner.
    if (mHealth > 0.0f)
    {
        mHit = true;
        mHitTimer = kHitTime;
        mBlinkTimer = 0.0f;
        return;
    }
    nox::GameObjectManager* objects = Objects();
    if (mOwner && objects && !mOwner->mDestroyPending)
        objects->DestroyObject(mOwner);
}

void GamePlayDataComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid())
        return;
    nox::GameObject& touched = *other->operator->();
    nox::GameObjectManager* objects = Objects();
    // Only the enemy's side handles this pair, so one touch isn't charged twice. The burst goes
    // midway between the two, at x = 4 for positions 2 and 6, and appears even if the player is
    // still blinking and loses no health.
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
    // An object without a collider counts as solid; ethereal ones, temporary objects, enemies and
    // other bullets do not.
    const bool solid = !(collider && collider->IsEthereal()) &&
                       !Typed(touched, GAME_GOT_TEMP_OBJECT | GAME_GOT_ENEMY | GAME_GOT_ENEMYBULLET);
    if (solid && Typed(*mOwner, GAME_GOT_ENEMYBULLET))
    {
        // IDs are kept instead of pointers, so a solid destroyed between steps leaves nothing
        // dangling in the lists.
        const u32 id = touched.GetID();
        const auto touching = [id](const std::vector<u32>& ids)
        { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        // Touching solid 7 in steps 1 and 2 bursts in step 1 only, since step 2 finds 7 in the
        // previous list. After a step without contact the ID has dropped out, and a new touch
        // bursts again.
        if (!touching(mSolidsNow))
        {
            // Several contacts with one solid in a step, or one solid touched step after
            // step as the bullet passes through it, make one burst.
            if (!touching(mSolidsBefore))
                SpawnTimeExplosion(nox::GameObjectHandle(mOwner->GetID(), mOwner));
            mSolidsNow.push_back(id);
        }
        // Returning here keeps a bullet alive on a solid even if it is also typed to be destroyed
        // on collision.
        return;
    }
    // Reached by contacts that neither case above took, including those with ethereal objects.
    if (Typed(*mOwner, GAME_GOT_DESTROY_ON_COLLISION) && objects)
        objects->DestroyObject(mOwner);
}

bool GamePlayDataComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                    nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
