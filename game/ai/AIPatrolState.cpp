/*
 * Moves the owner along a list of node objects by aiming its arrive generator at one of them at a
 * time. Parsing and CopyFrom fill the list with name hashes, Init aims at the current node, and
 * UpdateState waits until that node is reached before it advances the index and aims again. The
 * inherited active flag ties this together: it gates UpdateState and is copied to the generator
 * with each new aim.
 */
#include "game/ai/AIPatrolState.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/ai/AIStateTypes.h"
#include "game/ai/EnemyStateTools.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"

#include <glm/geometric.hpp>
#include <tinyxml2.h>

namespace
{
// The node is reached inside this squared distance.
constexpr float kNodeReachedSquared = 10.0f;

// The first object bearing the name hash, when it is live.
nox::GameObject* NodeObject(u32 nameHash)
{
    nox::GameObjectManager* objects = NOX_GAMEOBJ_MANAGER;
    return objects ? LiveObject(objects->FindObjectByNameHash(nameHash)) : nullptr;
}
} // namespace

AIPatrolState::AIPatrolState() : nox::AIState(GAME_AI_PATROL), mRepeat(true), mNodeIndex(0)
{
}

void AIPatrolState::CopyFrom(const nox::AIState* master)
{
    const auto* m = dynamic_cast<const AIPatrolState*>(master);
    if (!m)
        return;
    mRepeat = m->mRepeat;
    mNodeIndex = m->mNodeIndex;
    // Appending means that a state with 2 nodes copying a master with 3 ends up with 5, while the
    // copied index counts from the front of the combined list.
    mNodes.insert(mNodes.end(), m->mNodes.begin(), m->mNodes.end());
}

void AIPatrolState::ParseXMLElement(const std::string& tag, const std::string& text,
                                    const tinyxml2::XMLElement* element)
{
    if (tag == "Repeat")
    {
        int repeat = 0;
        // Text that does not parse leaves mRepeat as it was; any number other than 0 turns it on.
        if (nox::ParseXMLText(text, repeat))
            mRepeat = repeat != 0;
    }
    else if (tag == "Node" && element)
    {
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            if (std::string(child->Name()) != "Name")
            {
                NOX_LOG(2) << "Incorrect data for AI Patrol State" << std::endl;
                continue;
            }
            // GetText returns null for an element without text, and a std::string must not be
            // built from null. Such a Name still adds an entry to the list.
            const char* name = child->GetText();
            mNodes.push_back(HashString(nox::FirstWord(name ? name : "")));
            mActive = true;
        }
        // Set even when the element held no usable Name; Init clears the flag again if the list is
        // still empty by then.
        mActive = true;
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for AI Patrol State" << std::endl;
    }
}

u32 AIPatrolState::CurrentNode() const
{
    if (mNodes.empty())
        return 0;
    // An index beyond the list falls back to the first node. The 0 returned for an empty list is
    // not a node, so callers test mNodes.empty() before using the result.
    return mNodes[mNodeIndex < mNodes.size() ? mNodeIndex : 0];
}

void AIPatrolState::Init()
{
    if (!mNodes.empty())
    {
        UpdateArriveGeneratorTargetPos();
        return;
    }
    mActive = false;
    NOX_LOG(1) << "Loaded an empty empty Patrol nodes container, setting to inactive " << std::endl;
}

// The two hooks share their messages.
void AIPatrolState::SetArriveActive(bool active)
{
    if (nox::SteeringGenerator* arrive =
            OwnerSteerGen(mOwner, NOX_SG_ARRIVE, "AIPatrolState::OnEnter | Does not have a arrive steer generator",
                          "AIPatrolState::OnEnter | Could not find arrive steergen"))
        arrive->mActive = active ? 1 : 0;
}

void AIPatrolState::OnEnter()
{
    SetArriveActive(true);
}

void AIPatrolState::OnExit()
{
    SetArriveActive(false);
}

void AIPatrolState::UpdateArriveGeneratorTargetPos()
{
    auto* arrive = dynamic_cast<nox::ArriveSteeringGenerator*>(OwnerSteerGen(
        mOwner, NOX_SG_ARRIVE, "AIPatrolState::UpdateSeekGeneratorTargetPos | Does not have a seek steer generator",
        "AIPatrolState::UpdateArriveGeneratorTargetPos | Could not find arrive steergen"));
    if (!arrive)
        return;
    if (const nox::GameObject* node = mNodes.empty() ? nullptr : NodeObject(CurrentNode()))
        arrive->mTargetPosition = node->GetPosition();
    else
        NOX_LOG(1) << "AIPatrolState::UpdateSeekGeneratorTargetPos | No such node object by that name" << std::endl;
    // Runs even when no node object was found. It is also how a finished patrol halts: UpdateState
    // clears mActive on the last node, and this line passes that on to the generator.
    arrive->mActive = mActive ? 1 : 0;
}

bool AIPatrolState::IsNodeReached() const
{
    const nox::GameObject* owner = LiveObject(mOwner);
    const nox::GameObject* node = mNodes.empty() ? nullptr : NodeObject(CurrentNode());
    if (!owner || !node)
        return false;
    // The dot product of the offset with itself is its squared length, so the limit of 10 is a
    // distance of about 3.16: an offset of (3, 0, 0) gives 9 and counts as reached, (3, 1, 1)
    // gives 11 and does not.
    const glm::vec3 offset = node->GetPosition() - owner->GetPosition();
    return glm::dot(offset, offset) < kNodeReachedSquared;
}

void AIPatrolState::UpdateState()
{
    nox::GameObject* owner = LiveObject(mOwner);
    if (!mActive || !owner)
        return;
    if (!owner->FindComponent<nox::PhysicsComponent>())
    {
        NOX_LOG(2) << "AIPatrolState::UpdateState | Using Patrol AI without phy comp" << std::endl;
        return;
    }
    // Until the node is reached the generator keeps the target it got when the node
    // became current: a node object that moves later is not followed.
    if (!IsNodeReached())
        return;
    // With three nodes the index goes 0, 1, 2 and then 3, which wraps to 0. With Repeat off, that
    // wrap also ends the patrol.
    ++mNodeIndex;
    if (mNodeIndex >= mNodes.size())
    {
        mNodeIndex = 0;
        if (!mRepeat)
            mActive = false;
    }
    // Has to follow the changes above, since it reads both the index and the active flag.
    UpdateArriveGeneratorTargetPos();
}

template <class Record> void AIPatrolState::RecordFields(Record& record, const AIPatrolState* m)
{
    record.Field(mRepeat, m ? &m->mRepeat : nullptr);
    record.Field(mNodeIndex, m ? &m->mNodeIndex : nullptr);
}

void AIPatrolState::SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta)
{
    nox::SaveRecord<u32>(*this, *pool, dynamic_cast<const AIPatrolState*>(master), delta);
    // The list follows the masked record in full, whether or not this is a delta save. LoadState
    // reads in the same order: record, count, hashes.
    pool->Write(static_cast<u32>(mNodes.size()));
    for (u32 node : mNodes)
        pool->Write(node);
}

void AIPatrolState::LoadState(nox::MemoryPool* pool, const nox::AIState* master)
{
    nox::LoadRecord<u32>(*this, *pool, dynamic_cast<const AIPatrolState*>(master));
    u32 count = 0;
    pool->Read(count);
    // Cleared first so that the saved list replaces the present one; without this, each load would
    // append to it as CopyFrom does.
    mNodes.clear();
    for (u32 i = 0; i < count; ++i)
    {
        u32 node = 0;
        pool->Read(node);
        mNodes.push_back(node);
    }
}
