// The state stack as the main loop drives it: the first frame, change, push, pop and
// restart with the exact order of every state's phases, the collection stacks kept in
// step with the states, drawing, and deletion.
#include "states/GameStateManager.h"

#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "states/GameState.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// The log outlives a single test because it is a function-local static, so SetUp clears it. Each
// Probe writes to it, whoever built it, so the order of lines across different states is the real
// order of the calls.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records each phase as "<name> <phase>"; the name is the level file without ".xml".
class Probe : public nox::GameState
{
public:
    // The name is cut at the first dot: "level.xml" gives "level", and a name without a dot is
    // kept whole. Recording "new" here shows at which point a request constructs its state, as
    // opposed to when the manager loads it.
    explicit Probe(const std::string& level) : nox::GameState(level, kGameplay), mName(level.substr(0, level.find('.')))
    {
        Calls().push_back(mName + " new");
    }
    ~Probe() override { Calls().push_back(mName + " delete"); }

    // A level named "broken..." cannot be read; "brokenempty" starts all the same.
    void Load() override
    {
        Calls().push_back(mName + " Load");
        // Only the first six characters are compared, so "broken" and "brokenempty" both fail to
        // load. A shorter name such as "menu" compares its four characters, differs, and loads.
        mLoadFailed = mName.compare(0, 6, "broken") == 0;
    }
    // Read together with mLoadFailed: "broken" fails and is removed, while "brokenempty" fails and
    // goes on to Init.
    bool StartsEmptyWhenLoadFails() const override { return mName == "brokenempty"; }
    // The 5.0 left in the accumulator is a mark: if the manager did not reset the timing between
    // Init and the first Update, that Update would be recorded "with time left".
    void Init() override
    {
        Calls().push_back(mName + " Init");
        // Loading takes real time; the timing forgets it.
        nox::System::Instance()->mFrameRateController->mAccumulator = 5.0f;
    }
    // Reads the mark of whatever ran before, then leaves 7.0 as its own. A step after which the
    // manager resets the timing makes the next call record plain "Update"; without a reset the
    // next call records "Update with time left".
    void Update() override
    {
        nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
        Calls().push_back(mName + " Update" + (frc->mAccumulator == 0.0f ? "" : " with time left"));
        frc->mAccumulator = 7.0f;
    }
    void UnInit() override { Calls().push_back(mName + " UnInit"); }
    void Unload() override { Calls().push_back(mName + " Unload"); }
    void Draw() override
    {
        Calls().push_back(mName + " Draw");
        // The base drawing runs as well, so the drawing tests go through the real collections and
        // not just the recorder.
        nox::GameState::Draw();
    }
    void OnLevelComplete(const std::string&) override {}

private:
    std::string mName;
};

// Builds the system piece by piece: the frame rate controller for every test, the renderer and the
// resource managers only where a test asks for them. Tests read the manager's and the system's
// members directly to check the state stack, the waiting state and the timing.
class GameStateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        test::Caught().Clear();
        Calls().clear();
        mSystem = nox::System::Instance();
        // Needed by every test that steps a Probe, since its Init and Update write to this
        // controller without a null check.
        mSystem->mFrameRateController = new nox::FrameRateController(60.0f);
        // The first state's collection stack, as the program entry pushes it.
        collections()->PushStack();
    }

    void TearDown() override
    {
        // The manager goes first because its destructor still uninitialises, unloads and deletes
        // the states left on the stack, and these should end while the rest of the system exists.
        // A test that deletes the manager itself sets the pointer to null, which makes this delete
        // do nothing.
        delete mManager;
        delete mSystem->mObjectManager;
        delete mSystem->mParticleSystemManager;
        delete mSystem->mMaterialManager;
        delete mSystem->mMeshManager;
        delete mSystem->mShaderManager;
        delete mSystem->mFontManager;
        delete mSystem->mTextureManager;
        delete mSystem->mGraphicsManager;
        delete mSystem->mCameraManager;
        delete mSystem->mWindow;
        delete mSystem->mFrameRateController;
        // The managers above are reached through the system instance, so it can go only after
        // them.
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // Opens the window, camera and graphics managers in that order. The setting is stored first so
    // that it is in place when the window is constructed. Without this call a change records no
    // Draw of the old states.
    void OpenRenderer()
    {
        nox::SaveManager::Instance()->mSettings["FullScreen"] = "0";
        mSystem->mWindow = new nox::Window();
        mSystem->mCameraManager = new nox::CameraManager();
        mSystem->mGraphicsManager = new nox::GraphicsManager();
    }

    // Called only by the test that follows what a change frees. The other tests change, push and
    // pop states without these managers, so the state manager has to work in their absence.
    void OpenResourceManagers()
    {
        mSystem->mObjectManager = new nox::GameObjectManager();
        mSystem->mTextureManager = new nox::TextureManager();
        mSystem->mFontManager = new nox::FontManager();
        mSystem->mShaderManager = new nox::ShaderManager();
        mSystem->mMeshManager = new nox::MeshManager();
        mSystem->mMaterialManager = new nox::MaterialManager();
        mSystem->mParticleSystemManager = new nox::ParticleSystemManager();
    }

    // A manager whose first state "level" has run its first step.
    void Start()
    {
        // The manager takes ownership of the Probe and deletes it in the end. One Update runs
        // Load, Init and the first step, and the log is cleared afterwards, so a test's expected
        // list begins with its own first request. The accumulator is left at 0.
        mManager = new nox::GameStateManager(new Probe("level.xml"));
        mManager->Update();
        Calls().clear();
    }

    // Pushes "name" and runs the push.
    void Push(const std::string& name)
    {
        // PushState only builds and schedules the state; the Update after it loads, initialises
        // and steps it. The log is not cleared here, so callers that compare it clear it
        // themselves.
        mManager->PushState<Probe>(name + ".xml");
        mManager->Update();
    }

    static nox::GameObjectCollectionManager* collections() { return nox::GameObjectCollectionManager::Instance(); }

    // The stacks must pair up with the states and hold each state's six collections.
    void ExpectCollectionStacksMatchTheStates()
    {
        // The sizes must agree before the loop, which uses one index for both stacks: stack 0
        // belongs to the bottom state. ASSERT leaves only this helper, so the calling test goes on
        // after a failure here.
        ASSERT_EQ(mManager->mStateStack.size(), collections()->mCollectionStack.size());
        for (size_t i = 0; i < mManager->mStateStack.size(); ++i)
        {
            const nox::GameObjectCollectionManager::CollectionStack& stack = *collections()->mCollectionStack[i];
            const nox::GameState* state = mManager->mStateStack[i];
            ASSERT_EQ(6u, stack.size()) << "stack " << i;
            // Membership is checked by address, so a stack holding six collections of some other
            // state would not pass. Two of the six stand for the whole set.
            EXPECT_NE(stack.end(), std::find(stack.begin(), stack.end(), &state->mStateObjects)) << "stack " << i;
            EXPECT_NE(stack.end(), std::find(stack.begin(), stack.end(), &state->mTexts)) << "stack " << i;
        }
    }

    // Reads the whole log file on each call, including lines written by earlier cases of the same
    // test. A test that loops over cases therefore has to count with running totals.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(test::ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath()));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    nox::System* mSystem = nullptr;
    nox::GameStateManager* mManager = nullptr;
};
} // namespace

TEST_F(GameStateManagerTest, FirstUpdateLoadsInitsAndUpdatesWithTheTimingReset)
{
    mManager = new nox::GameStateManager(new Probe("level.xml"));
    // A state waiting to be started counts as not running, even though it is already built.
    EXPECT_FALSE(mManager->IsRunning());
    Calls().clear();

    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"level Load", "level Init", "level Update"}), Calls());
    // The step itself left 7.0, so zero here proves a second reset after the first Update, besides
    // the one between Init and Update.
    EXPECT_EQ(0.0f, mSystem->mFrameRateController->mAccumulator);
    EXPECT_TRUE(mManager->IsRunning());

    Calls().clear();
    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"level Update"}), Calls());
    // An ordinary step resets nothing: the 7.0 from Probe::Update is still there.
    EXPECT_EQ(7.0f, mSystem->mFrameRateController->mAccumulator);
}

TEST_F(GameStateManagerTest, ChangeDrawsOnceRemovesEveryStateTopFirstThenFreesAndInstallsTheNewOne)
{
    OpenRenderer();
    OpenResourceManagers();
    Start();
    Push("menu");
    Push("dialog");
    // One texture and one mesh are loaded to tell the two treatments apart: after the change the
    // texture must be gone and the mesh must remain.
    mSystem->mTextureManager->LoadResource("Bark.png", false);
    mSystem->mMeshManager->LoadResource("Barrel.NOXModel", false);
    // Swaps are compared as a difference, so frames shown before the change do not count.
    const int swapsBefore = plat::fake::Window().swapCount;
    Calls().clear();

    // The next state is built at the request, on a collection stack of its own.
    mManager->ChangeState<Probe>("next.xml");
    EXPECT_EQ((std::vector<std::string>{"next new"}), Calls());
    // Three stacks belong to level, menu and dialog, and the fourth to the waiting state. It must
    // be on top before "next" is constructed, or the new collections would join dialog's stack.
    EXPECT_EQ(4u, collections()->mCollectionStack.size());
    EXPECT_FALSE(mManager->IsRunning());

    mManager->Update();
    // Drawing goes from the bottom up, removal from the top down. The new state loads only after
    // the last old one is deleted, so two levels are never loaded side by side through a change.
    EXPECT_EQ((std::vector<std::string>{"next new", "level Draw", "menu Draw", "dialog Draw", "dialog UnInit",
                                        "dialog Unload", "dialog delete", "menu UnInit", "menu Unload", "menu delete",
                                        "level UnInit", "level Unload", "level delete", "next Load", "next Init",
                                        "next Update"}),
              Calls());
    // Three states were drawn, but into one frame: one swap and not three.
    EXPECT_EQ(1, plat::fake::Window().swapCount - swapsBefore);
    EXPECT_EQ(0.0f, mSystem->mFrameRateController->mAccumulator);
    EXPECT_TRUE(mManager->IsRunning());
    EXPECT_EQ(nullptr, mManager->mNextState);
    ExpectCollectionStacksMatchTheStates();

    // The managers free what the finished states loaded, in this order; meshes stay.
    std::vector<std::string> frees;
    // The text before the first "::" names the manager, so a line starting "TextureManager::" adds
    // "TextureManager". The list keeps log order, which lets one comparison check both who freed
    // and in what sequence.
    for (const std::string& line : LogLines())
        if (line.find("ChangeState | Freeing") != std::string::npos)
            frees.push_back(line.substr(0, line.find("::")));
    EXPECT_EQ((std::vector<std::string>{"GraphicsManager", "GameObjectManager", "TextureManager", "FontManager",
                                        "ShaderManager", "MaterialManager", "ParticleSystemManager"}),
              frees);
    EXPECT_FALSE(mSystem->mTextureManager->HasResource("Bark.png"));
    EXPECT_TRUE(mSystem->mMeshManager->HasResource("Barrel.NOXModel"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GameStateManagerTest, PushKeepsTheStateBelowAndPopReturnsToItWithoutInit)
{
    Start();
    mManager->PushState<Probe>("menu.xml");
    mManager->Update();
    // No phase of "level" appears: a push neither uninitialises nor updates the state it covers.
    EXPECT_EQ((std::vector<std::string>{"menu new", "menu Load", "menu Init", "menu Update"}), Calls());
    ExpectCollectionStacksMatchTheStates();

    // Only the top state is updated.
    Calls().clear();
    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"menu Update"}), Calls());

    Calls().clear();
    mManager->PopState();
    // A waiting pop stops the running state just as a waiting change or first state does, until
    // the next Update carries it out.
    EXPECT_FALSE(mManager->IsRunning());
    mManager->Update();
    // The step that runs the pop updates nobody. The level's own Update comes one step later.
    EXPECT_EQ((std::vector<std::string>{"menu UnInit", "menu Unload", "menu delete"}), Calls());
    EXPECT_TRUE(mManager->IsRunning());
    ExpectCollectionStacksMatchTheStates();

    Calls().clear();
    mManager->Update();
    // The time left is the 7.0 from menu's last Update. A pop does not reset the timing, since the
    // state below resumes without loading anything.
    EXPECT_EQ((std::vector<std::string>{"level Update with time left"}), Calls());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GameStateManagerTest, RestartDropsTheStatesAboveAndReinitialisesTheBottomOneWithoutReloading)
{
    Start();
    Push("menu");
    Push("dialog");
    Calls().clear();

    // Only schedules the restart; nothing is recorded until the Update on the next line.
    mManager->Restart();
    mManager->Update();
    // The upper states go through their full ending, while the bottom one gets UnInit and Init
    // with no Unload or Load between them. It then runs its first step at once, with the timing
    // reset as for a new state.
    EXPECT_EQ((std::vector<std::string>{"dialog UnInit", "dialog Unload", "dialog delete", "menu UnInit", "menu Unload",
                                        "menu delete", "level UnInit", "level Init", "level Update"}),
              Calls());
    EXPECT_EQ(0.0f, mSystem->mFrameRateController->mAccumulator);
    EXPECT_TRUE(mManager->IsRunning());
    ExpectCollectionStacksMatchTheStates();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Two requests in one step: only the last one runs, the state scheduled first is deleted
// without ever loading, and every collection leaves the stack it joined.
TEST_F(GameStateManagerTest, SecondRequestInAStepSupersedesTheFirstAndKeepsTheCollectionStacksInStep)
{
    // One row per pair of requests. Each starts from level with menu on top, and the expected
    // calls run from the first request through a single Update.
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; the
        // manager comes in as the argument.
        void (*requests)(nox::GameStateManager&);
        std::vector<std::string> calls;
        size_t states; // on the stack afterwards
    };
    // No renderer is open in this test, so the rows with a change list no Draw of the old states.
    const Case cases[] = {
        {"change then change",
         [](nox::GameStateManager& m)
         {
             // A second change deletes the waiting state before it builds its own: "first delete"
             // comes before "second new".
             m.ChangeState<Probe>("first.xml");
             m.ChangeState<Probe>("second.xml");
         },
         {"first new", "first delete", "second new", "menu UnInit", "menu Unload", "menu delete", "level UnInit",
          "level Unload", "level delete", "second Load", "second Init", "second Update"},
         1},
        {"push then change",
         [](nox::GameStateManager& m)
         {
             // The pushed state never reaches the stack, so the change removes just menu and level
             // and leaves one state.
             m.PushState<Probe>("first.xml");
             m.ChangeState<Probe>("second.xml");
         },
         {"first new", "first delete", "second new", "menu UnInit", "menu Unload", "menu delete", "level UnInit",
          "level Unload", "level delete", "second Load", "second Init", "second Update"},
         1},
        {"change then push",
         [](nox::GameStateManager& m)
         {
             // Here the order differs: "second" is built before "first" is deleted, so for a
             // moment both waiting states exist. The collections of "first" must still leave their
             // own stack and not the newer one. The old states stay, which makes three: level,
             // menu and second.
             m.ChangeState<Probe>("first.xml");
             m.PushState<Probe>("second.xml");
         },
         {"first new", "second new", "first delete", "second Load", "second Init", "second Update"},
         3},
        {"change then pop",
         [](nox::GameStateManager& m)
         {
             // The pop takes menu off the stack, not the waiting state, which is deleted on its
             // own. One state is left, and it is not updated in this step.
             m.ChangeState<Probe>("first.xml");
             m.PopState();
         },
         {"first new", "first delete", "menu UnInit", "menu Unload", "menu delete"},
         1},
        {"change then restart",
         [](nox::GameStateManager& m)
         {
             // The abandoned change has no effect on the level, which is initialised again without
             // being unloaded.
             m.ChangeState<Probe>("first.xml");
             m.Restart();
         },
         {"first new", "first delete", "menu UnInit", "menu Unload", "menu delete", "level UnInit", "level Init",
          "level Update"},
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        Start();
        Push("menu");
        Calls().clear();

        // Both requests are made before any Update, so the second finds the first still waiting.
        c.requests(*mManager);
        mManager->Update();
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(nullptr, mManager->mNextState);
        EXPECT_EQ(c.states, mManager->mStateStack.size());
        ExpectCollectionStacksMatchTheStates();
        EXPECT_TRUE(test::Caught().asserts.empty());
        EXPECT_TRUE(test::Caught().errorBoxes.empty());

        // Every row gets a manager of its own. Its destructor must leave no collection stack
        // behind, and a new one is then pushed for the next row's first state, as SetUp does.
        delete mManager;
        mManager = nullptr;
        EXPECT_TRUE(collections()->mCollectionStack.empty());
        collections()->PushStack();
    }
}

// A state whose level cannot be read is never started: removed right after its load (its
// UnInit finds nothing to discard), it is never initialised, updated or drawn. The
// handler the game installed learns the level and the kind and may schedule what comes
// instead; when nothing is scheduled, the state below a failed push goes on, and a run
// left without a state ends with exit status 1. A state that starts empty is started as
// any other, the handler never told.
TEST_F(GameStateManagerTest, AStateWhoseLevelCannotBeLoadedIsNeverStartedAndTheHandlerChoosesWhatFollows)
{
    // The renderer is needed for the Draw of the old state during a change and for the swap check
    // at the end of each case.
    OpenRenderer();
    struct Case
    {
        const char* name;
        bool handler;      // installed; it schedules "menu"
        bool first;        // the failed state is the first one, else it comes by `push` or a change
        bool push;
        std::vector<std::string> calls; // from the request through two more steps
        std::vector<std::string> failed; // what the handler was told
        size_t states;     // on the stack at the end
        bool running;
        bool empty = false; // the failed level is "brokenempty.xml", whose state starts empty
    };
    // UnInit is called even though Init never was, so a state's UnInit has to cope with having
    // nothing to undo.
    const std::vector<std::string> brokenEnds = {"broken Load", "broken UnInit", "broken Unload", "broken delete"};
    // Three steps: the first loads, initialises and updates; the second finds the timing reset and
    // records a plain Update; the third sees the 7.0 left by the second.
    const std::vector<std::string> emptyStarts = {"brokenempty Load", "brokenempty Init", "brokenempty Update",
                                                  "brokenempty Update", "brokenempty Update with time left"};
    // What a change does to the level that Start put on the stack, its last frame included.
    const std::vector<std::string> levelEnds = {"level Draw", "level UnInit", "level Unload", "level delete"};
    // Joins two lists. The first is taken by value, so the shared lists above stay unchanged and
    // calls can be nested.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // With a handler, the first step ends the broken state and builds menu, the second loads,
    // initialises and updates menu, and the third updates it again. After a failed push without a
    // handler, the level gets no Update in the first step, then one in each of the other two. The
    // 0 in "broken.xml 0" is the kind the Probe was built with.
    const Case cases[] = {
        {"first state, no handler", false, true, false, brokenEnds, {}, 0, false},
        {"first state, handler", true, true, false,
         with(brokenEnds, {"menu new", "menu Load", "menu Init", "menu Update", "menu Update"}),
         {"broken.xml 0"}, 1, true},
        {"change, no handler", false, false, false,
         with({"broken new", "level Draw", "level UnInit", "level Unload", "level delete"}, brokenEnds), {}, 0, false},
        {"change, handler", true, false, false,
         with(with({"broken new", "level Draw", "level UnInit", "level Unload", "level delete"}, brokenEnds),
              {"menu new", "menu Load", "menu Init", "menu Update", "menu Update"}),
         {"broken.xml 0"}, 1, true},
        {"push, no handler", false, false, true,
         with(with({"broken new"}, brokenEnds), {"level Update", "level Update with time left"}), {}, 1, true},
        {"push, handler", true, false, true,
         with(with({"broken new"}, brokenEnds),
              {"menu new", "level Draw", "level UnInit", "level Unload", "level delete", "menu Load", "menu Init",
               "menu Update", "menu Update"}),
         {"broken.xml 0"}, 1, true},
        {"first state, starts empty", true, true, false, emptyStarts, {}, 1, true, true},
        {"change, starts empty", true, false, false,
         with(with({"brokenempty new"}, levelEnds), emptyStarts), {}, 1, true, true},
        {"push, starts empty", true, false, true, with({"brokenempty new"}, emptyStarts), {}, 2, true, true},
    };
    // Running totals, because the log keeps the lines of earlier cases. After all nine cases they
    // stand at 6 failures and 3 empty starts.
    long failures = 0;
    long empties = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        plat::fake::ClearMessageBoxes();
        // An earlier case may have ended the game, so the flag and the exit status are put back
        // before each case.
        mSystem->mRunning = true;
        mSystem->mExitCode = 0;
        const std::string broken = c.empty ? "brokenempty.xml" : "broken.xml";
        std::vector<std::string> failed;
        // The handler keeps references to the list and to the manager. Both last until the manager
        // is deleted at the end of the case, so a late call would still find them.
        const auto install = [&](nox::GameStateManager& manager)
        {
            if (!c.handler)
                return;
            manager.SetLoadFailureHandler(
                [&failed, &manager](const std::string& level, int kind)
                {
                    failed.push_back(level + " " + std::to_string(kind));
                    // Called in the middle of the manager's Update, so the change is only
                    // scheduled: menu is built now and loaded in the next step.
                    manager.ChangeState<Probe>("menu.xml");
                });
        };
        if (c.first)
        {
            // The handler has to be installed before the first Update, which is where the load
            // fails. Clearing the log drops "broken new", so these lists begin with Load; in the
            // other branch the request's "new" is part of the list.
            mManager = new nox::GameStateManager(new Probe(broken));
            install(*mManager);
            Calls().clear();
            mManager->Update();
        }
        else
        {
            Start();
            install(*mManager);
            if (c.push)
                mManager->PushState<Probe>(broken);
            else
                mManager->ChangeState<Probe>(broken);
            mManager->Update();
        }
        // Two more steps show what follows the failure, and that an emptied manager can be stepped
        // without further calls.
        mManager->Update();
        mManager->Update();
        EXPECT_EQ(c.calls, Calls());
        // In the cases that start empty a handler is installed too, yet this list must stay empty.
        EXPECT_EQ(c.failed, failed);
        EXPECT_EQ(c.states, mManager->mStateStack.size());
        ExpectCollectionStacksMatchTheStates();
        EXPECT_EQ(c.running, mSystem->mRunning);
        EXPECT_EQ(c.running ? 0 : 1, mSystem->mExitCode);
        // A game that ends for want of a state tells whoever started it, on standard error.
        const std::vector<plat::fake::MessageBoxRecord>& boxes = plat::fake::MessageBoxes();
        // Counts the matching messages, so a second report would fail as well. The text must begin
        // with the sentence, while what follows "The log " is left open.
        EXPECT_EQ(c.running ? 0 : 1, std::count_if(boxes.begin(), boxes.end(),
                                                   [&](const plat::fake::MessageBoxRecord& box)
                                                   {
                                                       return box.onStandardError &&
                                                              box.text.find("GameStateManager::Update | No state is "
                                                                            "left after " + broken + "; the game "
                                                                            "ends. The log ") == 0;
                                                   }));
        // With no state left nothing is drawn: the last frame stays on the screen.
        const int swaps = plat::fake::Window().swapCount;
        mManager->Draw();
        EXPECT_EQ(c.states ? swaps + 1 : swaps, plat::fake::Window().swapCount);
        EXPECT_TRUE(test::Caught().asserts.empty());
        const std::vector<std::string> lines = LogLines();
        failures += c.empty ? 0 : 1;
        empties += c.empty ? 1 : 0;
        // Also checked in the cases that start empty, where the total must not grow: the two
        // outcomes write different lines.
        EXPECT_EQ(failures, std::count(lines.begin(), lines.end(),
                                       "GameStateManager::Update | broken.xml could not be loaded; the state is not "
                                       "started"));
        EXPECT_EQ(empties, std::count(lines.begin(), lines.end(),
                                      "GameStateManager::Update | brokenempty.xml could not be loaded; the state starts "
                                      "empty"));

        // The handler's list goes out of scope with this case, so the manager that refers to it
        // must be deleted here.
        delete mManager;
        mManager = nullptr;
        EXPECT_TRUE(collections()->mCollectionStack.empty());
        collections()->PushStack();
    }
    mSystem->mRunning = true;
    mSystem->mExitCode = 0;
}

TEST_F(GameStateManagerTest, PoppingTheLastStateEndsTheGameOnceWithoutAssertions)
{
    Start();
    mManager->PopState();
    mManager->Update();
    EXPECT_EQ((std::vector<std::string>{"level UnInit", "level Unload", "level delete"}), Calls());
    EXPECT_TRUE(mManager->mStateStack.empty());
    EXPECT_TRUE(collections()->mCollectionStack.empty());
    // Popping the last state clears the system's running flag, which is how the game is told to
    // end.
    EXPECT_FALSE(mSystem->mRunning);

    // Further steps (the loop may finish its frame) do nothing and complain of nothing.
    mManager->Update();
    mManager->Update();
    EXPECT_TRUE(test::Caught().asserts.empty());
    int endLines = 0;
    // Each exact match adds one. Three Updates have run since the pop was requested, and only the
    // one that emptied the stack may write the line.
    for (const std::string& line : LogLines())
        endLines += line == "GameStateManager::Update | The last state was popped; the game ends";
    EXPECT_EQ(1, endLines);

    // A pop of the empty stack is reported and forgotten.
    mManager->PopState();
    mManager->Update();
    // The request is used up even though there was nothing to pop; otherwise each later Update
    // would try again.
    EXPECT_TRUE(mManager->IsRunning());
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{"GameStateManager::Update() trying to pop an empty stack\n"}),
              test::Caught().errorBoxes);
#endif
}

TEST_F(GameStateManagerTest, DestructorDeletesTheScheduledStateThenEveryStateFromTheTop)
{
    Start();
    Push("menu");
    mManager->ChangeState<Probe>("next.xml");
    Calls().clear();
    delete mManager;
    mManager = nullptr;
    // The waiting state is only deleted: it was never loaded, so it gets no UnInit or Unload. The
    // states on the stack get all three calls, one state at a time.
    EXPECT_EQ((std::vector<std::string>{"next delete", "menu UnInit", "menu Unload", "menu delete", "level UnInit",
                                        "level Unload", "level delete"}),
              Calls());
    EXPECT_TRUE(collections()->mCollectionStack.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GameStateManagerTest, DrawDrawsEveryStateBottomUpInOneFrame)
{
    OpenRenderer();
    Start();
    Push("menu");
    nox::Camera* camera = mSystem->mCameraManager->GetActiveCamera();
    // The mask starts without the colour bit, so the bit found after drawing can only have been
    // added by Draw. The depth bit must survive.
    camera->mClearMask = nox::Camera::kDepthBufferBit;
    const int swapsBefore = plat::fake::Window().swapCount;
    Calls().clear();

    mManager->Draw();
    EXPECT_EQ((std::vector<std::string>{"level Draw", "menu Draw"}), Calls());
    EXPECT_EQ(1, plat::fake::Window().swapCount - swapsBefore);
    // Drawing hands the active camera to the graphics manager.
    EXPECT_EQ(camera, mSystem->mGraphicsManager->mCamera);
    EXPECT_EQ(nox::Camera::kDepthBufferBit | nox::Camera::kColorBufferBit, camera->mClearMask);
}

TEST_F(GameStateManagerTest, FullscreenGameInTheBackgroundIsNotDrawn)
{
    OpenRenderer();
    // OpenRenderer opened a window, so the flag is set by hand to reach the fullscreen case.
    mSystem->mWindow->mFullScreen = true;
    // No Update runs in this test, so the state is never loaded. Whether it is drawn depends only
    // on the window's two flags.
    mManager = new nox::GameStateManager(new Probe("level.xml"));
    Calls().clear();
    mSystem->mWindow->mActive = false;
    mManager->Draw();
    EXPECT_TRUE(Calls().empty());
    // Neither the state's Draw nor the swap happens: the whole frame is left out.
    EXPECT_EQ(0, plat::fake::Window().swapCount);

    // Windowed, an inactive game still draws.
    mSystem->mWindow->mFullScreen = false;
    mManager->Draw();
    EXPECT_EQ(1, plat::fake::Window().swapCount);
}
