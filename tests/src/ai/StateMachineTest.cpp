// State machines: building them from XML, changing state by name, the update and init
// walks, copying from an archetype and the AI manager's factories.
#include "ai/StateMachine.h"

#include "core/FileLimits.h"
#include "support/AITestWorld.h"

#include <string>
#include <vector>

using aitest::AIWorld;
using aitest::Calls;
using aitest::PlainState;
using aitest::ProbeState;
using aitest::TEST_AI_PLAIN;
using aitest::TEST_AI_PROBE;

namespace
{
// A machine "M" with the probe states Idle (initial, changing to `idleChangesTo`) and Run.
std::string TwoStates(const std::string& idleChangesTo = "")
{
    return "<Component><StateMachine Name=\"M\">"
           "<InitialState Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName><ChangeTo>" +
           idleChangesTo +
           "</ChangeTo></InitialState>"
           "<State Type=\"TEST_AI_PROBE\"><StateName>Run</StateName></State>"
           "</StateMachine></Component>";
}
} // namespace

TEST_F(AIWorld, ChangeStateByNameRunsExitThenEnterOrKeepsTheState)
{
    struct Case
    {
        const char* target;
        const char* current;
        const char* previous; // "" for none
        std::vector<std::string> calls;
        // The number of asserts caught, followed by the number of log lines about the missing
        // state. A change to an unknown name yields one of each.
        int asserts;
        int notFound;
    };
    const Case cases[] = {
        // The default transition name of every state: nothing at all happens.
        {"Unnamed", "Idle", "", {}, 0, 0},
        {"Run", "Run", "Idle", {"exit Idle", "enter Run"}, 0, 0},
        // A change to the current state leaves and re-enters it.
        {"Idle", "Idle", "Idle", {"exit Idle", "enter Idle"}, 0, 0},
        {"Nowhere", "Idle", "", {}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        // A new component for each row, so that no previous state is left over from the row
        // before.
        nox::AIComponent component;
        Parse(component, TwoStates());
        nox::StateMachine* machine = component.GetStateMachine("M");
        ASSERT_NE(nullptr, machine);
        // Parsing may log or run hooks of its own; clearing both records leaves what the change
        // itself causes.
        test::Caught().Clear();
        Calls().clear();

        machine->ChangeStateByName(c.target);

        ASSERT_NE(nullptr, machine->GetCurrentState());
        EXPECT_EQ(c.current, machine->GetCurrentState()->mName);
        // The machine keeps the current state as a pointer and as a hash, and the two have to
        // change together.
        EXPECT_EQ(HashString(c.current), machine->mCurrentStateHash);
        if (*c.previous)
        {
            // Without this check a misspelt name in the table would go unnoticed: FindState would
            // return null and equal a missing previous state.
            ASSERT_NE(nullptr, machine->GetPreviousState()) << c.previous;
        }
        EXPECT_EQ(*c.previous ? machine->FindState(HashString(c.previous)) : nullptr, machine->GetPreviousState());
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(c.asserts, static_cast<int>(test::Caught().asserts.size()));
        EXPECT_EQ(c.notFound, Logged("HasAIState | Nowhere state not found"));
        if (c.asserts)
        {
            EXPECT_NE(std::string::npos, test::Caught().asserts[0].find(
                                             "StateMachine::ChangeStateByName | trying to assign null state"));
        }
    }
}

TEST_F(AIWorld, AChangeMadeInAnUpdateTakesEffectAtOnce)
{
    nox::AIComponent component;
    Parse(component, TwoStates("Run"));
    nox::StateMachine* machine = component.GetStateMachine("M");
    machine->Update();
    // Idle asks for the change from inside its own update, and exit and enter run before Update
    // returns. Run is first updated by the next call.
    EXPECT_EQ((std::vector<std::string>{"update Idle", "exit Idle", "enter Run"}), Calls());
    Calls().clear();
    machine->Update();
    EXPECT_EQ((std::vector<std::string>{"update Run"}), Calls());
}

TEST_F(AIWorld, AnInactiveMachineSkipsUpdatesButStillChangesOnRequest)
{
    nox::AIComponent component;
    Parse(component, "<Component><StateMachine Name=\"M\"><Active>0</Active>"
                     "<InitialState Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName></InitialState>"
                     "<State Type=\"TEST_AI_PROBE\"><StateName>Run</StateName></State>"
                     "</StateMachine></Component>");
    nox::StateMachine* machine = component.GetStateMachine("M");
    // The global state is set by hand to show that an inactive machine skips it along with the
    // current one.
    machine->mGlobalState = machine->FindState(HashString("Run"));
    machine->Update();
    EXPECT_TRUE(Calls().empty());
    machine->ChangeStateByName("Run");
    EXPECT_EQ((std::vector<std::string>{"exit Idle", "enter Run"}), Calls());

    // Active again: the global state first, then the current one.
    machine->mActive = true;
    // Returning to Idle makes the current state differ from the global one, so that the order of
    // the two updates can be seen.
    machine->ChangeStateByName("Idle");
    Calls().clear();
    machine->Update();
    EXPECT_EQ((std::vector<std::string>{"update Run", "update Idle"}), Calls());
}

TEST_F(AIWorld, AMachineWithoutInitialStateIsInert)
{
    nox::AIComponent component;
    Parse(component, "<Component><StateMachine Name=\"M\">"
                     "<State Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName></State>"
                     "</StateMachine></Component>");
    component.Init();
    component.Update();
    // Init still initialises the state but enters none, and the update that follows adds no call.
    EXPECT_EQ((std::vector<std::string>{"init Idle"}), Calls());
    EXPECT_EQ(nullptr, component.GetStateMachine("M")->GetCurrentState());
}

TEST_F(AIWorld, ASecondStateOfTheSameNameKeepsOneWithTheSecondsSettings)
{
    nox::AIComponent component;
    Parse(component, "<Component><StateMachine Name=\"M\">"
                     "<State Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName><Value>1</Value></State>"
                     "<InitialState Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName><Value>2</Value></InitialState>"
                     "</StateMachine></Component>");
    nox::StateMachine* machine = component.GetStateMachine("M");
    ASSERT_EQ(1u, machine->mStates.size());
    auto* idle = static_cast<ProbeState*>(machine->FindState(HashString("Idle")));
    EXPECT_EQ(2.0f, idle->mValue);
    // The initial element is the second one, whose own object was given back. The current state
    // therefore has to point to the object that stayed in the table.
    EXPECT_EQ(idle, machine->GetCurrentState());
    EXPECT_EQ(1, Logged("AddAIState | Overwriting AI state with identical name: Idle"));
    // The second went back to its factory.
    EXPECT_EQ(1u, StatesInUse<ProbeState>(TEST_AI_PROBE));
}

TEST_F(AIWorld, BadMachineDataIsLoggedAndSkipped)
{
    nox::AIComponent component;
    Parse(component, "<Component>"
                     "<Brain/>"
                     "<StateMachine>"
                     "<Speed>3</Speed>"
                     "<State Type=\"TEST_AI_PLAIN\"/>"
                     "<State Type=\"NO_SUCH_TYPE\"><StateName>Guess</StateName></State>"
                     "</StateMachine>"
                     "</Component>");
    // Each faulty element leaves one line in the log and reading continues, which is why the
    // errors of the later elements appear as well.
    EXPECT_EQ(1, Logged("Incorrect data for AI Component: Brain"));
    EXPECT_EQ(1, Logged("AIComponent::ParseXMLElement | Missing name for SM"));
    EXPECT_EQ(1, Logged("Incorrect data for AI State Machine"));
    EXPECT_EQ(1, Logged("StateMachine::AddAIState | Did not name the AI state"));
    // Keyed by the empty name; an unknown type name reads as value 0, the probe.
    nox::StateMachine* machine = component.FindStateMachine(HashString(""));
    ASSERT_NE(nullptr, machine);
    // The state without a name is logged but kept, under this stand-by name.
    ASSERT_NE(nullptr, machine->FindState(HashString("Unnamed State")));
    ASSERT_NE(nullptr, machine->FindState(HashString("Guess")));
    EXPECT_EQ(static_cast<u32>(TEST_AI_PROBE), machine->FindState(HashString("Guess"))->mStateType);
}

TEST_F(AIWorld, StateElementsPastTheBoundAreNotReadAndMachinesPastTheirsSkipped)
{
    // One machine with more state elements than the bound: those past it are not read,
    // whatever they name (a type without a factory asserts no more).
    std::string states = "<State Type=\"TEST_AI_PROBE\"><StateName>S0</StateName></State>"
                         "<State Type=\"TEST_AI_PROBE\"><StateName>S0</StateName><Value>7</Value></State>";
    // Together with the two S0 elements this makes 267 probe elements. The first 256 are S0 twice
    // and S1 to S254, which gives the 255 distinct states expected below.
    for (std::size_t i = 1; i < nox::limits::kMaxAIStates + 10; ++i)
        states += "<State Type=\"TEST_AI_PROBE\"><StateName>S" + std::to_string(i) + "</StateName></State>";
    states += "<State Type=\"NOX_CT_NUM\"><StateName>Unmade</StateName></State>";
    std::string machines;
    // 258 machines here and M before them make 259. With room for 255, four are skipped.
    for (std::size_t i = 0; i < nox::limits::kMaxStateMachines + 3; ++i)
        machines += "<StateMachine Name=\"N" + std::to_string(i) + "\"/>";
    nox::AIComponent component;
    Parse(component, "<Component><StateMachine Name=\"M\">" + states + "</StateMachine>" + machines + "</Component>");
    const nox::StateMachine* machine = component.GetStateMachine("M");
    ASSERT_NE(nullptr, machine);
    // The second element named a state already held: 255 distinct states were read.
    EXPECT_EQ(nox::limits::kMaxAIStates - 1, machine->mStates.size());
    EXPECT_EQ(nullptr, machine->FindState(HashString("S255")));
    // The repeated S0 updated the state already held, and still counted towards the bound on
    // elements.
    EXPECT_EQ(7.0f, static_cast<ProbeState*>(machine->FindState(HashString("S0")))->mValue);
    EXPECT_EQ(1, Logged("StateMachine::ParseValue | Machine M has more than 256 state elements; the rest are ignored"));
    EXPECT_TRUE(test::Caught().asserts.empty());
    // Only the states kept are in use: the refused ones went back to their pool.
    EXPECT_EQ(nox::limits::kMaxAIStates - 1, StatesInUse<ProbeState>(TEST_AI_PROBE));
    EXPECT_EQ(nox::limits::kMaxStateMachines, component.mStateMachineContainer.size());
    // M and 254 of the others fit.
    EXPECT_EQ(4, Logged("AIComponent::ParseXMLElement | More than 255 state machines; skipped N"));
}

TEST_F(AIWorld, AStateTypeWithoutFactoryIsSkippedWhenReadOrCopied)
{
    // Read from XML: the manager logs and asserts, the machine goes on without it.
    nox::System::Instance()->mStringToEnum->AddEnum(
        std::vector<const char*>{"MORE_TYPES", "TEST_AI_GHOST", nullptr}.data(), std::vector<s32>{7}.data());
    nox::AIComponent read;
    Parse(read, "<Component><StateMachine Name=\"M\">"
                "<InitialState Type=\"TEST_AI_GHOST\"><StateName>Ghost</StateName></InitialState>"
                "<State Type=\"TEST_AI_PROBE\"><StateName>Idle</StateName></State>"
                "</StateMachine></Component>");
    EXPECT_EQ(1, Logged("AIManager::MakeAIState | Unable to find AI state factory for 7"));
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("0", test::Caught().asserts[0]);
    nox::StateMachine* machine = read.GetStateMachine("M");
    EXPECT_EQ(1u, machine->mStates.size());
    // The ghost was to be the initial state. The machine does not fall back on Idle and stays
    // without a current one.
    EXPECT_EQ(nullptr, machine->GetCurrentState());

    // Copied while the probe's factory is away: the copy has only what it can make.
    nox::AIComponent master;
    Parse(master, TwoStates());
    // A plain state is added by hand so that the copy has something it can still make while the
    // probe's factory is away.
    nox::AIState* stand = ai()->MakeAIState(TEST_AI_PLAIN);
    stand->mName = "Stand";
    master.GetStateMachine("M")->AddAIState(stand);
    test::Caught().Clear();
    auto probes = ai()->mAIStateFactories.find(TEST_AI_PROBE);
    // Erasing the entry removes the pointer from the table and not the factory, so it is kept here
    // to be put back.
    nox::FactoryPlant<nox::AIState>* probeFactory = probes->second;
    ai()->mAIStateFactories.erase(probes);
    nox::AIComponent copy;
    copy.CopyFrom(&master);
    // Put back before the components go out of scope, because the manager asserts when it is told
    // to delete a state whose type has no factory.
    ai()->mAIStateFactories.emplace(TEST_AI_PROBE, probeFactory);
    // One assert for each probe that could not be made, Idle and Run.
    EXPECT_EQ((std::vector<std::string>{"0", "0"}), test::Caught().asserts);
    nox::StateMachine* copied = copy.GetStateMachine("M");
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(1u, copied->mStates.size());
    // Idle was the master's current state and is missing from the copy, so there is nothing to
    // point to.
    EXPECT_EQ(nullptr, copied->GetCurrentState());
}

TEST_F(AIWorld, InitResetsEveryStateThenEntersTheCurrentAndRestartDoesNeither)
{
    nox::AIComponent component;
    Parse(component, TwoStates());
    nox::StateMachine* machine = component.GetStateMachine("M");
    machine->Init();
    // Table order is by name hash.
    std::vector<std::string> resets;
    // The expected order is taken from the table itself, so the test does not depend on what the
    // names hash to.
    for (const auto& entry : machine->mStates)
        resets.push_back("init " + entry.second->mName);
    resets.push_back("enter Idle");
    EXPECT_EQ(resets, Calls());

    machine->ChangeStateByName("Run");
    machine->ChangeStateByName("Idle");
    Calls().clear();
    machine->Restart();
    // Drops the last entry, enter Idle, because Restart resets the states but runs no enter hook.
    resets.pop_back();
    EXPECT_EQ(resets, Calls());
    // Restart picks the first state in the table, which need not be the one marked initial in the
    // XML.
    EXPECT_EQ(machine->mStates.begin()->second, machine->GetCurrentState());
    EXPECT_EQ(machine->mStates.begin()->first, machine->mCurrentStateHash);
}

TEST_F(AIWorld, AnInstanceCopiesEveryMachineAndStateOfItsArchetype)
{
    nox::GameObject* sentry = Spawn("Sentry.xml");
    auto* ai = sentry->FindComponent<nox::AIComponent>();
    ASSERT_NE(nullptr, ai);
    ASSERT_EQ(2u, ai->mStateMachineContainer.size());

    nox::StateMachine* brain = ai->GetStateMachine("Brain");
    ASSERT_NE(nullptr, brain);
    EXPECT_TRUE(brain->mActive);
    EXPECT_EQ(sentry->GetID(), brain->mOwner.GetID());
    ASSERT_NE(nullptr, brain->GetCurrentState());
    EXPECT_EQ("Watch", brain->GetCurrentState()->mName);
    // A state points back to its machine. The copy's state has to name the copy, or its changes
    // would act on the archetype's machine.
    EXPECT_EQ(brain, brain->GetCurrentState()->mMachine);
    EXPECT_EQ(sentry->GetID(), brain->GetCurrentState()->mOwner.GetID());
    EXPECT_EQ(3.0f, static_cast<ProbeState*>(brain->FindState(HashString("Alert")))->mValue);
    EXPECT_FALSE(ai->GetStateMachine("Legs")->mActive);
    EXPECT_EQ(nullptr, ai->GetStateMachine("Arms"));

    // The copy is the instance's own: the archetype's machine is untouched.
    const auto* archetype = objects()->FindMaster(HashString("Sentry.xml"))->FindComponent<nox::AIComponent>();
    brain->ChangeStateByName("Alert");
    EXPECT_EQ("Watch", archetype->GetStateMachine("Brain")->GetCurrentState()->mName);

    // Init entered the current state of each machine; Update runs only the active ones.
    Calls().clear();
    ai->Update();
    // Legs is inactive, so the one call comes from Brain.
    EXPECT_EQ((std::vector<std::string>{"update Alert"}), Calls());
    ai->mEnabled = false;
    ai->Update();
    // The list was not cleared in between: the one entry is from the first update, and the
    // disabled component added none.
    EXPECT_EQ(1u, Calls().size());
}

TEST_F(AIWorld, RecycledMachinesAndStatesGoBackToTheirPools)
{
    // Loaded beforehand so that the archetype's own probes are part of the count taken next.
    // Otherwise the spawn would bring them in too and the difference would not be 2.
    objects()->LoadObject("Sentry.xml", false);
    const u32 before = StatesInUse<ProbeState>(TEST_AI_PROBE);
    nox::GameObject* sentry = Spawn("Sentry.xml");
    // Brain's Watch and Alert. The state of Legs is a plain one and belongs to another factory.
    EXPECT_EQ(before + 2, StatesInUse<ProbeState>(TEST_AI_PROBE));
    objects()->DestroyObject(sentry);
    objects()->RecycleDestroyedObjects();
    EXPECT_EQ(before, StatesInUse<ProbeState>(TEST_AI_PROBE));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(AIWorld, TheManagerRefusesTypesWithoutFactory)
{
    EXPECT_EQ(nullptr, ai()->MakeAIState(9));
    EXPECT_EQ(1, Logged("AIManager::MakeAIState | Unable to find AI state factory for 9"));

    // This state lives on the stack and belongs to no pool; with a type that has no factory, the
    // manager has to refuse it and leave it alone.
    PlainState stray;
    stray.mStateType = 9;
    ai()->DeleteAIState(&stray);
    EXPECT_EQ(1, Logged("Deleting non-existent ai state for 9"));
    // One assert from the failed make and one from the refused delete.
    EXPECT_EQ((std::vector<std::string>{"0", "0"}), test::Caught().asserts);

    nox::StateMachine* machine = ai()->MakeStateMachine();
    ASSERT_NE(nullptr, machine);
    EXPECT_EQ("Unnamed StateMachine", machine->mName);
    EXPECT_TRUE(machine->mActive);
    ai()->DeleteStateMachine(machine);
}
