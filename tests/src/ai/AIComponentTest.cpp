// The AI component's rewind records: their layout against the archetype, round trips that
// run no hooks, handles, and records naming machines or states an object lacks.
#include "ai/AIComponent.h"

#include "support/AITestWorld.h"

#include <string>
#include <vector>

using aitest::AIWorld;
using aitest::Calls;
using aitest::ProbeState;

namespace
{
// The component's record, and how many bytes it took.
int Save(nox::MemoryPool& pool, nox::AIComponent& component, const nox::AIComponent* master, bool delta)
{
    // The size is how far the write position moved, so the pool may already hold other data.
    // Nothing is rewound, and a test can read the record back from the same pool.
    u8* const start = pool.mWritePos;
    component.SaveState(&pool, master, delta);
    return static_cast<int>(pool.mWritePos - start);
}

const nox::AIComponent* Archetype()
{
    // Both lookups are dereferenced unchecked, so a test must have spawned a Sentry, which brings
    // in its archetype, before it calls this.
    return nox::System::Instance()->mObjectManager->FindMaster(HashString("Sentry.xml"))->FindComponent<nox::AIComponent>();
}

ProbeState* Probe(nox::AIComponent& component, const char* machine, const char* state)
{
    // The cast is unchecked. Brain's Watch and Alert are probes, but the one state of Legs is a
    // plain state and must not be fetched this way.
    return static_cast<ProbeState*>(component.GetStateMachine(machine)->FindState(HashString(state)));
}
} // namespace

TEST_F(AIWorld, AnUnchangedInstanceRecordsOnlyMasksCountsAndHashes)
{
    auto& ai = Spawn("Sentry.xml")->GetComponent<nox::AIComponent>();
    nox::MemoryPool pool(1024);
    // Count; Brain: hash, mask, state count, two states of hash and empty mask; Legs: hash,
    // mask, count, one state of hash and empty mask.
    EXPECT_EQ(1 + (4 + 4 + 4 + 2 * (4 + 4)) + (4 + 4 + 4 + (4 + 4)), Save(pool, ai, Archetype(), true));
    // The reads must follow the record's layout with types of the same width: a one-byte count,
    // then four bytes of hash and four of mask.
    u8 count = 0;
    pool.Read(count);
    EXPECT_EQ(2, count);
    u32 hash = 0;
    // Starts at 1 so that the check for 0 below proves the mask was really read.
    u32 mask = 1;
    pool.Read(hash);
    pool.Read(mask);
    EXPECT_TRUE(hash == HashString("Brain") || hash == HashString("Legs"));
    EXPECT_EQ(0u, mask);

    // Without delta every field is there: the masks, the three hashes and Active; a probe's
    // handle (8 bytes) and value; the plain state's active flag.
    nox::MemoryPool full(1024);
    // The 17 is the mask (4), three hashes (12) and Active (1). Brain takes 4 + 17 + 4 + 2 * 20 =
    // 65 bytes and Legs 4 + 17 + 4 + 9 = 34, so the record has 1 + 65 + 34 = 100.
    EXPECT_EQ(1 + (4 + 17 + 4 + 2 * (4 + 4 + 8 + 4)) + (4 + 17 + 4 + (4 + 4 + 1)), Save(full, ai, Archetype(), false));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(AIWorld, HandlesAreWrittenOnlyWhenTheirValidityDiffersFromTheArchetypes)
{
    nox::GameObject* sentry = Spawn("Sentry.xml");
    nox::GameObject* other = Spawn("Sentry.xml");
    auto& ai = sentry->GetComponent<nox::AIComponent>();
    ProbeState* watch = Probe(ai, "Brain", "Watch");
    ProbeState* masterWatch =
        static_cast<ProbeState*>(Archetype()->GetStateMachine("Brain")->FindState(HashString("Watch")));
    // The baseline comes from the same instance before a handle is touched, so a difference in the
    // rows below can only come from the target handle.
    const int empty = [&] {
        nox::MemoryPool pool(1024);
        return Save(pool, ai, Archetype(), true);
    }();

    struct Case
    {
        const char* what;
        nox::GameObjectHandle mine;
        nox::GameObjectHandle master;
        int extraBytes;
    };
    const nox::GameObjectHandle live(other->GetID(), other);
    const nox::GameObjectHandle self(sentry->GetID(), sentry);
    const nox::GameObjectHandle gone(9999, nullptr);
    // The last two rows pair different IDs of equal validity and expect no extra bytes: the
    // comparison looks at validity, not at the ID.
    const Case cases[] = {
        {"valid against invalid", live, nox::GameObjectHandle(), 8},
        {"invalid against valid", gone, live, 8},
        {"both valid, other IDs", live, self, 0},
        {"both invalid, other IDs", gone, nox::GameObjectHandle(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        watch->mTarget = c.mine;
        masterWatch->mTarget = c.master;
        nox::MemoryPool pool(1024);
        EXPECT_EQ(empty + c.extraBytes, Save(pool, ai, Archetype(), true));
    }
    masterWatch->mTarget = nox::GameObjectHandle();

    // Read back: a written handle keeps its ID; an unwritten one comes from the archetype.
    watch->mTarget = live;
    nox::MemoryPool pool(1024);
    Save(pool, ai, Archetype(), true);
    // Cleared so that the ID checked after the load can only have come from the record.
    watch->mTarget = nox::GameObjectHandle();
    ai.LoadState(&pool, Archetype());
    EXPECT_EQ(other->GetID(), watch->mTarget.GetID());
    EXPECT_TRUE(watch->mTarget.IsValid());
}

TEST_F(AIWorld, ARecordRestoresTheMachineWithoutRunningHooks)
{
    auto& ai = Spawn("Sentry.xml")->GetComponent<nox::AIComponent>();
    nox::StateMachine* brain = ai.GetStateMachine("Brain");
    // Leaves Alert current and Watch previous, so both differ from the archetype's machine and go
    // into the delta record.
    brain->ChangeStateByName("Alert");
    Probe(ai, "Brain", "Alert")->mValue = 7.0f;
    nox::MemoryPool pool(1024);
    Save(pool, ai, Archetype(), true);

    // The live machine is now made wrong in each respect checked below: current, previous, Active
    // and the probe's value. Active still matched the archetype when saved, so the record omits it
    // and the load has to take it from there.
    brain->ChangeStateByName("Watch");
    brain->mActive = false;
    Probe(ai, "Brain", "Alert")->mValue = 0.0f;
    // The changes above ran exit and enter hooks, so the list is emptied to show what the load
    // alone calls.
    Calls().clear();
    ai.LoadState(&pool, Archetype());

    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(brain->FindState(HashString("Alert")), brain->GetCurrentState());
    EXPECT_EQ(brain->FindState(HashString("Watch")), brain->GetPreviousState());
    EXPECT_TRUE(brain->mActive);
    EXPECT_EQ(7.0f, Probe(ai, "Brain", "Alert")->mValue);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
}

TEST_F(AIWorld, ACurrentHashOfZeroLeavesNoCurrentStateAndAddsNothing)
{
    nox::GameObject* source = Spawn("Sentry.xml");
    nox::StateMachine* sourceBrain = source->GetComponent<nox::AIComponent>().GetStateMachine("Brain");
    // Pointer and hash are cleared together, because the record stores the hash and not the
    // pointer.
    sourceBrain->mCurrentState = nullptr;
    sourceBrain->mCurrentStateHash = 0;
    nox::MemoryPool pool(1024);
    Save(pool, source->GetComponent<nox::AIComponent>(), Archetype(), true);

    auto& ai = Spawn("Sentry.xml")->GetComponent<nox::AIComponent>();
    ai.LoadState(&pool, Archetype());
    nox::StateMachine* brain = ai.GetStateMachine("Brain");
    EXPECT_EQ(nullptr, brain->GetCurrentState());
    EXPECT_EQ(0u, brain->mCurrentStateHash);
    // Looking up the hash 0 must not insert an entry for it; the table keeps its two states.
    EXPECT_EQ(2u, brain->mStates.size());
    Calls().clear();
    brain->Update();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AIWorld, RecordsOfMachinesOrStatesTheObjectLacksAreReadPast)
{
    nox::GameObject* source = Spawn("Sentry.xml");
    auto& sourceAI = source->GetComponent<nox::AIComponent>();
    Probe(sourceAI, "Brain", "Watch")->mValue = 4.0f;
    nox::MemoryPool pool(1024);
    // Saved without delta, so each field of the missing machine and state is present and has to be
    // stepped over at its right size.
    Save(pool, sourceAI, Archetype(), false);
    const u32 sentinel = 0xC0FFEEu;
    // Directly follows the record. One byte too many or too few read by the load would make this
    // value come back wrong.
    pool.Write(sentinel);

    // The target has lost its legs and one state of its brain.
    auto& lacking = Spawn("Sentry.xml")->GetComponent<nox::AIComponent>();
    const u32 legs = HashString("Legs");
    ai()->DeleteStateMachine(lacking.mStateMachineContainer.at(legs));
    // Deleting gives the machine back to the manager but leaves its pointer in the table, so the
    // entry is erased as well. The Alert state below needs the same pair of steps.
    lacking.mStateMachineContainer.erase(legs);
    nox::StateMachine* brain = lacking.GetStateMachine("Brain");
    ai()->DeleteAIState(brain->FindState(HashString("Alert")));
    brain->mStates.erase(HashString("Alert"));

    lacking.LoadState(&pool, Archetype());
    u32 after = 0;
    pool.Read(after);
    EXPECT_EQ(sentinel, after);
    EXPECT_EQ(4.0f, Probe(lacking, "Brain", "Watch")->mValue);
    EXPECT_EQ(1u, lacking.mStateMachineContainer.size());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Without an archetype to copy from, the record can't be read: logged, reading stops.
    pool.mReadPos = pool.mBegin;
    lacking.LoadState(&pool, nullptr);
    EXPECT_EQ(1, Logged("AIComponent::LoadState | No state machine with hashcode"));
}

TEST_F(AIWorld, SavingAgainstAnArchetypeWithoutTheMachineWritesItInFull)
{
    auto& ai = Spawn("Sentry.xml")->GetComponent<nox::AIComponent>();
    nox::AIComponent bare;
    nox::MemoryPool pool(1024);
    nox::MemoryPool full(1024);
    // The two saves use separate pools, so it does not matter which argument is evaluated first.
    EXPECT_EQ(Save(full, ai, Archetype(), false), Save(pool, ai, &bare, true));
    // One line for each of Brain and Legs, since the bare component has neither.
    EXPECT_EQ(2, Logged("Master object does not have such a state machine"));
    // Loading it back needs no archetype.
    ai.LoadState(&pool, &bare);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
}

TEST_F(AIWorld, OnlyTheArchetypesOwnComponentKeepsItsEmptyElement)
{
    nox::GameObject* master = objects()->LoadObject("Sentry.xml", false);
    nox::GameObject* sentry = Spawn("Sentry.xml");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    // The result tells the two apart: true for the archetype's own component, false for the
    // instance's, though neither adds a child to the element.
    EXPECT_TRUE(master->GetComponent<nox::AIComponent>().SaveXML(element, &document, master));
    EXPECT_FALSE(sentry->GetComponent<nox::AIComponent>().SaveXML(element, &document, master));
    EXPECT_EQ(nullptr, element->FirstChildElement());
}
