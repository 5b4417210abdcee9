/*
 * Moves a boss through its fight in phases, driven by a health value that another component of the
 * same object keeps. Collisions and a test key only lower that health; the per-step update
 * compares it with two thresholds and calls the enter functions, which switch steering generators
 * and state machines on and off. The small switch helpers accept null, so a lookup that finds
 * nothing just skips its switch. The phase number is the only memory here of how far the fight has
 * got; forward play only raises it, and loading a record can set it back.
 */
#include "game/setpieces/BossComponent.h"

#include "ai/AIComponent.h"
#include "ai/StateMachine.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/gameplay/DeathSpawns.h"
#include "game/gameplay/GameplayServices.h"
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace
{
// Indexed by phase number without a range check, so callers must pass 0 to 3. The strings have to
// match the names the boss's AI gives its machines.
const std::string kPhaseMachines[4] = {"Phase0 SM", "Phase1 SM", "Phase2 SM", "Phase3 SM"};

nox::SteeringGenerator* Steering(const nox::GameObject& boss, int type)
{
    return boss.mPhysicsComponent ? boss.mPhysicsComponent->FindSteerGen(type) : nullptr;
}

void SetActive(nox::SteeringGenerator* generator, bool active)
{
    if (generator)
        generator->mActive = active ? 1 : 0;
}

void SetActive(nox::StateMachine* machine, bool active)
{
    if (machine)
        machine->mActive = active;
}

nox::StateMachine* Machine(const nox::AIComponent& ai, int phase)
{
    return ai.GetStateMachine(kPhaseMachines[phase]);
}
} // namespace

BossComponent::BossComponent() : nox::Component(kComponentType), mPhase(0), mHealthPhase1(10), mHealthPhase2(5)
{
}

// The order of the calls decides the mask bits, and saving and loading share this walk, so
// swapping the lines would make existing records read wrongly. A null m means there is no
// archetype to compare with.
template <class Record> void BossComponent::RecordFields(Record& record, const BossComponent* m)
{
    record.Field(mHealthPhase1, m ? &m->mHealthPhase1 : nullptr);
    record.Field(mPhase, m ? &m->mPhase : nullptr);
}

template <class Settings> void BossComponent::SettingFields(Settings& s)
{
    s.Field("HealthPhase1", &BossComponent::mHealthPhase1);
}

void BossComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const BossComponent*>(master), delta);
}

void BossComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const BossComponent*>(master));
}

void BossComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

// The phase is not copied: a new instance keeps the 0 from its constructor, even if the source has
// already advanced. The second threshold likewise stays at the constructor's 5.
void BossComponent::CopyFrom(const nox::Component* source)
{
    mHealthPhase1 = static_cast<const BossComponent*>(source)->mHealthPhase1;
}

void BossComponent::Init()
{
    if (mOwner && (mOwner->mTypeMask & GAME_GOT_ENEMYBULLET) != 0)
        PlayGameSound("Laser.xml", nox::GameObjectHandle(mOwner->GetID(), mOwner));
}

void BossComponent::OnDestroy()
{
}

void BossComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid())
        return;
    nox::GameObject& explosive = *other->mObject;
    const TimeRewindComponent* rewind = explosive.FindComponent<TimeRewindComponent>();
    // A charge already blown up this step may touch again before it is gone: it has had its
    // hit.
    if ((explosive.mTypeMask & GAME_GOT_CAN_EXPLODE) == 0 || !rewind || explosive.mDestroyPending)
        return;
    const bool ghost = rewind->IsGhost();
    NOX_LOG(1) << "is rewinding flag : " << (ghost ? 1 : 0) << std::endl;
    if (!ghost)
        return;
    GamePlayDataComponent* data = mOwner->FindComponent<GamePlayDataComponent>();
    // A charge that lands while the boss still blinks from the last one costs nothing, but
    // blows up all the same.
    if (data)
        data->TakeDamage(1.0f);
    // The explosion comes before the removal because it is given the charge's handle, which must
    // still refer to a live object at that point.
    SpawnTimeExplosion(*other);
    if (nox::GameObjectManager* objects = Objects())
        objects->DestroyObject(*other);
    if (data)
        NOX_LOG(1) << "HP: " << data->mHealth << std::endl;
}

void BossComponent::Update()
{
    if (!mOwner)
        return;
    GamePlayDataComponent* data = mOwner->FindComponent<GamePlayDataComponent>();
    const nox::Input* input = nox::System::Instance()->mInput;
    if (data && input && input->IsKeyTriggered(kDamageKey))
        data->TakeDamage(1.0f);

    const nox::AIComponent* ai = mOwner->FindComponent<nox::AIComponent>();
    if (!data || !ai)
        return;
    // Read after the test key has been handled, so a point lost to the key counts in this same
    // step.
    const float health = data->mHealth;
    // The branches exclude each other, so at most one phase change happens per step. With
    // thresholds 10 and 5, health 10 stays in phase 0, 9 enters phase 1 and 4 enters phase 2. A
    // drop from 12 straight to 0 enters phase 1 in this step, phase 2 in the next, and reaches the
    // last branch in the one after.
    if (mPhase == 0)
    {
        // Repeated in every step of phase 0, so seeking switched on elsewhere is turned off again
        // until the first threshold is passed.
        SetActive(Steering(*mOwner, NOX_SG_SEEK), false);
        if (health < static_cast<float>(mHealthPhase1))
            EnterPhaseOne();
    }
    else if (mPhase == 1 && health < static_cast<float>(mHealthPhase2))
    {
        EnterPhaseTwo();
    }
    else if (health <= 0.0f)
    {
        // Nothing left to take back: the stream gun lets the boss be.
        mOwner->mFlags |= GAME_GOF_CANNOT_SINGLE_REWIND;
    }
}

// Needs an AI component on the owner: the lookup is dereferenced without a test, which holds
// because Update returns early when there is none.
void BossComponent::EnterPhaseOne()
{
    const nox::AIComponent& ai = *mOwner->FindComponent<nox::AIComponent>();
    SetActive(Steering(*mOwner, NOX_SG_ARRIVE), false);
    SetActive(Steering(*mOwner, NOX_SG_SEEK), true);
    SetActive(Machine(ai, 0), false);
    SetActive(Machine(ai, 1), true);
    mPhase = 1;
}

// Has the same precondition as EnterPhaseOne. Setting the phase to 2 at the end closes the branch
// in Update that leads here, so the ball is released once per passage and not in every step.
void BossComponent::EnterPhaseTwo()
{
    const nox::AIComponent& ai = *mOwner->FindComponent<nox::AIComponent>();
    if (nox::GameObjectManager* objects = Objects())
    {
        // The quaternion takes w first, so this is the identity: the ball starts unrotated.
        objects->MakeInstanceAt("KillOnTouchBall.xml", mOwner->mPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        const nox::GameObjectHandle plane = objects->FindObjectByName("KillPlane");
        if (plane.IsValid())
            objects->DestroyObject(plane);
    }
    SetActive(Steering(*mOwner, NOX_SG_SEEK), false);
    if (mOwner->mCollisionDetComponent)
        mOwner->mCollisionDetComponent->SetFlag(nox::NOX_COLL_ETHEREAL, true);
    SetActive(Steering(*mOwner, NOX_SG_ARRIVE), true);
    SetActive(Machine(ai, 1), false);
    SetActive(Machine(ai, 2), true);
    // This machine is restarted before it is switched on, so it begins from its start and not from
    // wherever it last stood.
    if (nox::StateMachine* last = Machine(ai, 3))
    {
        last->Restart();
        last->mActive = true;
    }
    mPhase = 2;
}

bool BossComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
