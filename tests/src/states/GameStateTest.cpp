// The state base: its collections, the order of one step, uninit and init again, unload,
// the UI sorting, and the main loop's drawing while a change waits.
#include "core/Input.h"
#include "core/Logger.h"
#include "support/LevelTestWorld.h"

#include "platform/Time.h"

#include <algorithm>

using leveltest::DialCalls;
using leveltest::LevelTest;
using leveltest::RecordingState;

namespace
{
// Garden's objects by archetype.
struct Garden
{
    // A handle whose archetype is not in the level keeps its default value, which the tests detect
    // with IsValid.
    nox::GameObjectHandle crate, lamp, badge, rock;
};

// Goes by archetype because IDs are new after every Init. If two objects shared an archetype, the
// later one in the map would win.
Garden FindGarden(const nox::GameState& state)
{
    Garden garden;
    for (const auto& entry : state.mLevelObjects.mHandles)
    {
        const std::string& archetype = entry.second->GetArchetypeName();
        if (archetype == "Crate.xml")
            garden.crate = entry.second;
        else if (archetype == "Lamp.xml")
            garden.lamp = entry.second;
        else if (archetype == "Badge.xml")
            garden.badge = entry.second;
        else if (archetype == "Rock.xml")
            garden.rock = entry.second;
    }
    return garden;
}

// Looks up the ID only and never resolves the handle, so it tells what the group holds, not
// whether the object is alive.
bool Holds(const nox::GameObjectGroup& group, const nox::GameObjectHandle& handle)
{
    return group.mHandles.count(handle.GetID()) > 0;
}
} // namespace

TEST_F(LevelTest, StateCollectionsTakeTheObjectsByTheirComponents)
{
    RecordingState* state = MakeState("Garden.xml");
    state->Load();
    state->Init();
    Garden garden = FindGarden(*state);
    ASSERT_TRUE(garden.crate.IsValid() && garden.lamp.IsValid() && garden.badge.IsValid() && garden.rock.IsValid());

    EXPECT_EQ(4u, state->mStateObjects.Size());
    EXPECT_TRUE(Holds(state->mDrawables, garden.crate));
    // The badge has a UI component as well, but counts as a drawable until SortUIObjects runs.
    EXPECT_TRUE(Holds(state->mDrawables, garden.badge));
    // A physics component alone, or a collision component alone, takes part in the physics.
    EXPECT_TRUE(Holds(state->mPhysicsObjects, garden.lamp));
    EXPECT_TRUE(Holds(state->mPhysicsObjects, garden.rock));
    // Exactly lamp and rock, so crate and badge have stayed out. The lamp is also in the lights:
    // one object can belong to several groups.
    EXPECT_EQ(2u, state->mPhysicsObjects.Size());
    EXPECT_TRUE(Holds(state->mLights, garden.lamp));
    EXPECT_EQ(1u, state->mLights.Size());

    // An object with graphics and a UI component ends with the UI objects only.
    state->SortUIObjects();
    EXPECT_TRUE(Holds(state->mUIObjects, garden.badge));
    EXPECT_FALSE(Holds(state->mDrawables, garden.badge));
    EXPECT_TRUE(Holds(state->mDrawables, garden.crate));
    EXPECT_EQ(1u, state->mUIObjects.Size());

    // Objects made while another state's stack is on top belong to that state.
    nox::GameObjectCollectionManager::Instance()->PushStack();
    // Built after the push, so its collections join the new top stack, and the crate made next
    // lands there and not with Garden's objects.
    RecordingState* menu = MakeState("Quiet.xml");
    nox::GameObject* other = system()->mObjectManager->MakeInstance("Crate.xml");
    EXPECT_TRUE(menu->mStateObjects.mHandles.count(other->GetID()));
    EXPECT_FALSE(state->mStateObjects.mHandles.count(other->GetID()));
    // Deleted, the state's collections leave its stack, which can go.
    mLooseStates.pop_back();
    // This was the last state made, so the pop_back above took it off the fixture's list before
    // the test deletes it here.
    menu->UnInit();
    delete menu;
    // The stack itself is still there but empty, since each collection removed itself. Only then
    // is it popped.
    EXPECT_TRUE(nox::GameObjectCollectionManager::Instance()->mCollectionStack.back()->empty());
    nox::GameObjectCollectionManager::Instance()->PopStack();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelTest, AddUIObjectMovesALiveObjectOutOfTheDrawables)
{
    RecordingState* state = MakeState("Garden.xml");
    state->Load();
    state->Init();
    Garden garden = FindGarden(*state);
    // The crate has no UI component, as sorting leaves it among the drawables, so this call moves
    // an object whatever its components are.
    state->AddUIObject(garden.crate);
    EXPECT_TRUE(Holds(state->mUIObjects, garden.crate));
    EXPECT_FALSE(Holds(state->mDrawables, garden.crate));

    // A handle that no longer resolves changes nothing.
    nox::GameObjectHandle gone = garden.badge;
    system()->mObjectManager->DestroyObject(gone);
    state->AddUIObject(gone);
    // The one entry is the crate; the dead handle was not added.
    EXPECT_EQ(1u, state->mUIObjects.Size());
}

TEST_F(LevelTest, UpdateAdvancesTheLevelClockThenUpdatesEveryObjectBeforeAnyPostUpdate)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    state->Init();
    EXPECT_EQ(0.0f, system()->mFrameRateController->mLevelClock);
    DialCalls().clear();

    state->Update();
    state->Update();
    // Each Update adds one step of 1/60 second, whatever the real time.
    EXPECT_FLOAT_EQ(2.0f / 60.0f, system()->mFrameRateController->mLevelClock);
    // Two steps of 12 calls, each with 6 updates followed by 6 postupdates. Call 13 gives 13 % 12
    // = 1, an update; call 19 gives 7, a postupdate. One postupdate mixed in among the updates
    // would break the pattern.
    ASSERT_EQ(24u, DialCalls().size());
    for (size_t i = 0; i < DialCalls().size(); ++i)
    {
        const bool firstHalfOfItsStep = i % 12 < 6;
        EXPECT_EQ(firstHalfOfItsStep ? "update" : "postupdate", DialCalls()[i].substr(0, DialCalls()[i].find(' ')))
            << i;
    }
}

TEST_F(LevelTest, UnInitThenInitMakesTheLevelAgainWithNewIDsAndTheClockAtZero)
{
    RecordingState* state = MakeState("Garden.xml");
    state->Load();
    state->Init();
    // Fills the UI group, so that UnInit has something to clear there too.
    state->SortUIObjects();
    state->Update();
    Garden before = FindGarden(*state);

    state->UnInit();
    // The copies taken before UnInit no longer resolve, because their objects are destroyed.
    EXPECT_FALSE(before.crate.IsValid());
    EXPECT_FALSE(before.badge.IsValid());
    const std::vector<const nox::GameObjectGroup*> groups = {
        &state->mStateObjects, &state->mDrawables, &state->mEmitters,    &state->mPhysicsObjects,
        &state->mLights,       &state->mUIObjects, &state->mLevelObjects};
    for (const nox::GameObjectGroup* group : groups)
        EXPECT_EQ(0u, group->Size());
    EXPECT_TRUE(system()->mObjectManager->mActiveObjects.empty());

    // No second Load: UnInit keeps what Load read, which is what a restart relies on.
    state->Init();
    Garden after = FindGarden(*state);
    ASSERT_TRUE(after.crate.IsValid());
    // With a new ID, a handle kept from before cannot reach the new crate by mistake.
    EXPECT_NE(before.crate.GetID(), after.crate.GetID());
    EXPECT_EQ(4u, state->mStateObjects.Size());
    EXPECT_EQ(0.0f, system()->mFrameRateController->mLevelClock);
}

TEST_F(LevelTest, UnloadReleasesOnlyTheLevelsSounds)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    // Init never ran, so Unload has to work on a level that was only loaded.
    state->Unload();
    EXPECT_FALSE(system()->mSoundManager->HasResource("Chime.xml"));
    EXPECT_TRUE(system()->mTextureManager->HasResource("Bark.png"));
    EXPECT_TRUE(system()->mShaderManager->HasResource("Glow.xml"));
    EXPECT_TRUE(system()->mMaterialManager->HasResource("Moss.xml"));
    EXPECT_TRUE(system()->mMeshManager->HasResource("Barrel.NOXModel"));
    EXPECT_TRUE(system()->mParticleSystemManager->HasResource("Sparks.xml"));
    // The master objects stay as well, like the textures and meshes, and are looked up by the hash
    // of their file name.
    EXPECT_NE(nullptr, system()->mObjectManager->FindMaster(HashString("Crate.xml")));
}

namespace
{
// Shared by all the loop states, since the main loop builds and deletes them out of the test's
// reach.
struct LoopRecord
{
    std::vector<std::string> calls;
    bool requestChange = false;
};

LoopRecord& Loop()
{
    static LoopRecord record;
    return record;
}

// Records loads and draws only, so the lists do not depend on how many steps a frame runs.
class LoopState : public nox::GameState
{
public:
    explicit LoopState(const std::string& level) : nox::GameState(level, kGameplay), mName(level) {}
    void Load() override { Loop().calls.push_back(mName + " Load"); }
    void Init() override {}
    void Update() override
    {
        // The flag is cleared before the request, so the change happens once. Left set, the next
        // state's first Update would ask for another change.
        if (Loop().requestChange)
        {
            Loop().requestChange = false;
            nox::System::Instance()->mStateManager->ChangeState<LoopState>("next");
        }
    }
    void Draw() override { Loop().calls.push_back(mName + " Draw"); }
    void OnLevelComplete(const std::string&) override {}

private:
    std::string mName;
};

// Runs the real system from Init to Shutdown on the fake platform's clock, so a test decides how
// much time each frame sees.
class MainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        plat::fake::SetNow(1000000000ull);
        test::Caught().Clear();
        Loop() = LoopRecord();
        // Must come before the LoopState is built on the next line, whose collections join the top
        // stack.
        nox::GameObjectCollectionManager::Instance()->PushStack();
        nox::System::Instance()->Init(new LoopState("first"));
    }
    void TearDown() override
    {
        nox::System::Instance()->Shutdown();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }
    // One frame of about one and a half steps.
    void Frame()
    {
        // Drops the half step left from the last frame. Without it, 0.5 + 1.5 would make two steps
        // due in every second frame.
        nox::System::Instance()->mFrameRateController->Reset();
        plat::fake::AdvanceSeconds(1.5 / 60.0);
        nox::System::Instance()->GameLogicUpdate();
    }
};
} // namespace

TEST_F(MainLoopTest, NothingIsDrawnWhileAChangeWaitsAndTheChangeDrawsTheOldStatesOnce)
{
    Frame();
    EXPECT_EQ((std::vector<std::string>{"first Load", "first Draw"}), Loop().calls);

    Loop().calls.clear();
    Loop().requestChange = true;
    // The step in this frame makes the request. The old state is not drawn and the new one is not
    // yet loaded.
    Frame();
    EXPECT_TRUE(Loop().calls.empty());

    // The change draws the old state's last frame, then the new state runs and is drawn
    // after its step.
    Frame();
    // The first Draw belongs to the change, the last one to the normal drawing at the end of the
    // frame.
    EXPECT_EQ((std::vector<std::string>{"first Draw", "next Load", "next Draw"}), Loop().calls);
    EXPECT_TRUE(test::Caught().asserts.empty());
}
