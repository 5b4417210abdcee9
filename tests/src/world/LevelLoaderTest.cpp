// Reading level files: the state's own elements, preloading with loading screens, the
// initial objects with their overrides and random instances, and what bad files do.
#include "support/LevelTestWorld.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Random.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <csignal>

using leveltest::DialComponent;
using leveltest::LevelTest;
using leveltest::RecordingState;

namespace
{
// The generator's sequence, computed independently: the loader must draw from it in its
// documented order.
struct ReferenceRandom
{
    u32 state = 1;
    float Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 32767u) * (1.0f / 32767.0f);
    }
};

void ExpectQuatNear(const glm::quat& expected, const glm::quat& actual)
{
    // q and -q are the same rotation.
    const float dot = std::fabs(glm::dot(expected, actual));
    EXPECT_NEAR(1.0f, dot, 1e-5f) << "w " << actual.w << " x " << actual.x << " y " << actual.y << " z " << actual.z;
}
} // namespace

TEST_F(LevelTest, LoadHandsTheStateItsElementsBeforePreloadingEveryDependency)
{
    RecordingState* state = MakeState("Yard.xml");
    const int swapsBefore = Swaps();
    state->Load();

    // In document order, text empty when there is none, and before anything is loaded.
    EXPECT_EQ((std::vector<std::string>{"Weather=Rain", "Calm="}), state->elements);
    nox::LevelLoader* loader = state->GetLevelLoader();
    EXPECT_EQ("assets\\levels\\Yard.xml", loader->mFilePath);

    EXPECT_NE(nullptr, system()->mObjectManager->FindMaster(HashString("Crate.xml")));
    EXPECT_TRUE(system()->mTextureManager->HasResource("Bark.png"));
    EXPECT_TRUE(system()->mSoundManager->HasResource("Chime.xml"));
    EXPECT_TRUE(system()->mShaderManager->HasResource("Glow.xml"));
    EXPECT_TRUE(system()->mMeshManager->HasResource("Barrel.NOXModel"));
    EXPECT_TRUE(system()->mMaterialManager->HasResource("Moss.xml"));
    EXPECT_TRUE(system()->mParticleSystemManager->HasResource("Sparks.xml"));
    // One loading screen per dependency, the unknown one included.
    EXPECT_EQ(8, Swaps() - swapsBefore);
    // Nothing is made before Init.
    EXPECT_EQ(0u, state->mStateObjects.Size());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(LevelTest, WithoutTheLoadingScreenFlagNothingIsDrawnWhileLoading)
{
    RecordingState* state = MakeState("Yard.xml");
    state->GetLevelLoader()->mShowLoadingScreen = 0;
    const int swapsBefore = Swaps();
    state->Load();
    state->Init();
    EXPECT_EQ(swapsBefore, Swaps());
    EXPECT_FALSE(state->mLevelObjects.mHandles.empty());
}

TEST_F(LevelTest, InitMakesTheInstancesWithTheLevelsOverrides)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    plat::SRand(1);
    const int swapsBefore = Swaps();
    state->Init();
    // One loading screen for the one "Objects" element.
    EXPECT_EQ(1, Swaps() - swapsBefore);

    nox::GameObject* first = Named(state->mLevelObjects, "FirstCrate");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Crate.xml", first->GetArchetypeName());
    EXPECT_EQ(glm::vec3(1, 2, 3), first->mPosition);
    EXPECT_EQ(glm::vec3(1, 2, 3), first->mPrevPosition);
    EXPECT_EQ(glm::vec3(2, 5, 3), first->mScale);
    EXPECT_EQ(5.0f, first->mMaxScale);
    EXPECT_EQ(7.0f, first->FindComponent<DialComponent>()->mSpeed);
    // The archetype keeps its own setting.
    nox::GameObject* master = system()->mObjectManager->FindMaster(HashString("Crate.xml"));
    EXPECT_EQ(2.0f, master->FindComponent<DialComponent>()->mSpeed);

    // The first attribute names the archetype whatever it is called; one number of a
    // scale leaves the other axes at 0.
    nox::GameObject* turned = Named(state->mLevelObjects, "Turned");
    ASSERT_NE(nullptr, turned);
    EXPECT_EQ("Crate.xml", turned->GetArchetypeName());
    ExpectQuatNear(glm::quat(0, 0, 1, 0), turned->mOrientation);
    ExpectQuatNear(turned->mOrientation, turned->mPrevOrientation);
    EXPECT_EQ(glm::vec3(4, 0, 0), turned->mScale);
    EXPECT_EQ(4.0f, turned->mMaxScale);

    // Euler angles in radians: half a turn about y.
    nox::GameObject* lamp = Named(state->mLevelObjects, "Lamp");
    ASSERT_NE(nullptr, lamp);
    ExpectQuatNear(glm::quat(0, 0, 1, 0), lamp->mOrientation);
    EXPECT_NEAR(-1.0f, (lamp->mOrientation * glm::vec3(1, 0, 0)).x, 1e-5f);

    // An instance without settings is its archetype's copy.
    nox::GameObject* plain = Named(state->mLevelObjects, "");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(glm::vec3(1, 1, 1), plain->mScale);
    EXPECT_EQ(2.0f, plain->FindComponent<DialComponent>()->mSpeed);

    // Four named and plain objects plus three random crates; the "Random" without a
    // "Number" makes nothing.
    EXPECT_EQ(7u, state->mLevelObjects.Size());
    // Every level object was initialised once, after all of them were made and placed.
    int dialInits = 0;
    for (const std::string& call : leveltest::DialCalls())
        dialInits += call.compare(0, 4, "init") == 0;
    EXPECT_EQ(6, dialInits);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelTest, RandomInstancesDrawEachCoordinateInOrderWithinTheBox)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    plat::SRand(1);
    state->Init();

    // The crates made after the named ones, in the order they were made (ascending IDs).
    std::vector<nox::GameObject*> randoms;
    u32 plainID = Named(state->mLevelObjects, "")->GetID();
    for (const auto& entry : state->mLevelObjects.mHandles)
        if (entry.first > plainID)
            randoms.push_back(entry.second.operator->());
    ASSERT_EQ(3u, randoms.size());

    // Per instance: position z, y, x, then angles z, y, x; "MaxPos" before "MinPos" gives
    // the same box.
    ReferenceRandom reference;
    for (nox::GameObject* crate : randoms)
    {
        const float z = 0.0f + reference.Next() * 0.0f;
        const float y = 0.0f + reference.Next() * 0.0f;
        const float x = 0.0f + reference.Next() * 10.0f;
        for (int angle = 0; angle < 3; ++angle)
            reference.Next();
        EXPECT_EQ("Crate.xml", crate->GetArchetypeName());
        EXPECT_EQ(glm::vec3(x, y, z), crate->mPosition);
        EXPECT_EQ(crate->mPosition, crate->mPrevPosition);
        EXPECT_GE(crate->mPosition.x, 0.0f);
        EXPECT_LE(crate->mPosition.x, 10.0f);
        ExpectQuatNear(glm::quat(1, 0, 0, 0), crate->mOrientation);
    }
    // Nothing else drew from the generator in between.
    EXPECT_EQ(reference.Next(), static_cast<float>(plat::Rand()) * (1.0f / 32767.0f));
}

TEST_F(LevelTest, RandomAnglesAreDegreesBetweenTheBounds)
{
    nox::GameObjectGroup group;
    nox::LevelLoader loader(nullptr, &group);
    tinyxml2::XMLDocument document;
    document.Parse("<Random><Number>2</Number><MinEuler>0 90 0</MinEuler><MaxEuler>0 90 0</MaxEuler></Random>");
    loader.InitRandomInstances("Lamp.xml", document.FirstChildElement()->FirstChildElement());
    ASSERT_EQ(2u, group.Size());
    for (const auto& entry : group.mHandles)
        ExpectQuatNear(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), entry.second->mOrientation);
}

TEST_F(LevelTest, RestartingTheLevelMakesTheSameInstancesFromTheKeptDocument)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    state->Init();
    const u32 oldID = Named(state->mLevelObjects, "FirstCrate")->GetID();
    const nox::GameObjectHandle oldHandle = state->mLevelObjects.Find(oldID);

    // The file is gone now; the document the loader keeps is enough.
    std::filesystem::remove("assets/levels/Yard.xml");
    state->UnInit();
    state->Init();
    EXPECT_FALSE(oldHandle.IsValid());
    nox::GameObject* again = Named(state->mLevelObjects, "FirstCrate");
    ASSERT_NE(nullptr, again);
    EXPECT_NE(oldID, again->GetID());
    EXPECT_EQ(glm::vec3(1, 2, 3), again->mPosition);
    EXPECT_EQ(7u, state->mLevelObjects.Size());
}

// A level that stands is one line of the log, with its name and its number of objects, and
// again at each restart; a level not read, or left half made by a quitting game, has none.
TEST_F(LevelTest, ALevelMadeIsOneLineOfTheLogWithItsNameAndObjects)
{
    const std::string loaded = "LevelLoader::InitLevel | Yard.xml loaded, 7 objects\n";
    RecordingState* yard = MakeState("Yard.xml");
    yard->Load();
    yard->Init();
    EXPECT_EQ(1u, test::Count(test::LogFile(), loaded));
    yard->UnInit();
    yard->Init();
    EXPECT_EQ(2u, test::Count(test::LogFile(), loaded)) << "restarted";

    RecordingState* nowhere = MakeState("Nowhere.xml");
    nowhere->Load();
    nowhere->Init();
    RecordingState* quitting = MakeState("Yard.xml");
    plat::InstallQuitSignals();
    ASSERT_EQ(0, std::raise(SIGTERM));
    quitting->Load();
    quitting->Init();
    plat::ClearQuitRequest();
    EXPECT_EQ(2u, test::Count(test::LogFile(), " loaded, "));
}

// A level file that cannot be read is reported and never played: the state is removed
// before its Init, and with no state left (and no handler to choose another) the game ends
// with a failure status. Bad parts of a readable level are reported and skipped.
TEST_F(LevelTest, BadLevelFilesAreReportedAndAnUnreadableOneIsNeverPlayed)
{
    struct Case
    {
        const char* level;
        std::vector<std::string> messages;
        bool played;
        size_t objects;
    };
    const Case cases[] = {
        // A missing level and a malformed one say which they are; the parser names its
        // error and the line.
        {"Nowhere.xml",
         {"LevelLoader::LoadXMLFile | Unable to load Nowhere.xml: no such file assets/levels/Nowhere.xml\n"},
         false,
         0},
        {"Broken.xml",
         {"LevelLoader::LoadXMLFile | Unable to load Broken.xml: malformed XML: Error=XML_ERROR_MISMATCHED_ELEMENT "
          "ErrorID=14 (0xe) Line number=7: XMLElement name=Object\n"},
         false,
         0},
        // Something there that is no file to read says what it is.
        {"Folder.xml",
         {"LevelLoader::LoadXMLFile | Unable to load Folder.xml: it is a folder: assets/levels/Folder.xml\n"},
         false,
         0},
        // Level names come from files too (a menu button's): none leads out of the folder.
        {"../../../../etc/passwd",
         {"LevelLoader::LoadXMLFile | Unable to load ../../../../etc/passwd: refusing a level name outside the levels "
          "folder\n"},
         false,
         0},
        // The XML library reads a file with no element at all, which holds no level.
        {"Remarks.xml",
         {"LevelLoader::LoadXMLFile | Unable to load Remarks.xml: malformed XML: no root element\n"},
         false,
         0},
        // A root of another name is read as a level's all the same, with a warning only: a
        // prefab or an archetype put among the levels opens empty, a level under another
        // root as it is.
        {"Prefab.xml", {}, true, 0},
        {"Stage.xml", {}, true, 1},
        // A missing archetype gives an instance of an empty one; unknown elements are
        // skipped.
        {"MissingParts.xml",
         {"GameObjectManager::LoadObject | Failed to load Ghost.xml\n",
          "LevelLoader::InitObjectInstances | Unrecognized tag in xml: Oops\n",
          "LevelLoader::InitRandomInstances | Unrecognized tag in xml: Spread\n"},
         true,
         2},
    };
    std::filesystem::create_directories("assets/levels/Folder.xml");
    const std::pair<const char*, const char*> written[] = {
        {"Remarks.xml", "<?xml version=\"1.0\"?>\n<!-- notes, and no element -->\n"},
        {"Prefab.xml", "<Objects><Object Type=\"Crate.xml\"><Name>Box</Name></Object></Objects>"},
        {"Stage.xml", "<Stage><Init><Objects><Object Type=\"Crate.xml\"/></Objects></Init></Stage>"},
    };
    for (const auto& file : written)
        ASSERT_TRUE(plat::WriteFileAtomic(std::string("assets/levels/") + file.first, file.second));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        test::Caught().Clear();
        system()->mRunning = true;
        system()->mExitCode = 0;
        const size_t logStart = test::LogFile().size();
        nox::GameStateManager* manager = StartManager(c.level);
        manager->Update();
        manager->Update();
        EXPECT_TRUE(manager->IsRunning());
        EXPECT_EQ(c.played, system()->mRunning);
        EXPECT_EQ(c.played ? 0 : 1, system()->mExitCode);
        const std::string log = test::LogFile().substr(logStart);
        EXPECT_EQ(c.played, log.find("GameState::Init | Initing Level") != std::string::npos) << log;
        if (c.played)
        {
            ASSERT_NE(nullptr, manager->GetCurrentState());
            EXPECT_EQ(c.objects, manager->GetCurrentState()->mLevelObjects.Size());
        }
        else
        {
            EXPECT_EQ(nullptr, manager->GetCurrentState());
            EXPECT_TRUE(nox::GameObjectCollectionManager::Instance()->mCollectionStack.empty());
            EXPECT_NE(std::string::npos,
                      log.find("GameStateManager::Update | " + std::string(c.level) +
                               " could not be loaded; the state is not started\n"));
        }
        EXPECT_TRUE(test::Caught().asserts.empty());
#if NOX_EDITOR
        EXPECT_EQ(c.messages, test::Caught().errorBoxes);
#endif
        delete manager;
        system()->mStateManager = nullptr;
        nox::GameObjectCollectionManager::Instance()->PushStack();
    }
    system()->mRunning = true;
    system()->mExitCode = 0;
}

TEST_F(LevelTest, RandomCountsAreBoundedAndWhatWasCutIsLogged)
{
    RecordingState* state = MakeState("Crowd.xml");
    state->Load();
    state->Init();
    // A million instances would load for minutes and take a gigabyte.
    EXPECT_EQ(static_cast<size_t>(nox::LevelLoader::kMaxRandomInstances) + 2u, state->mLevelObjects.Size());
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{"LevelLoader::InitRandomInstances | Number 1000000 of Rock.xml is above the "
                                        "limit; only 10000 are made\n"}),
              test::Caught().errorBoxes);
#endif
}

TEST_F(LevelTest, RotationsAreMadeUnitQuaternionsWithALogLine)
{
    RecordingState* state = MakeState("Oddities.xml");
    state->Load();
    state->Init();
    struct Case
    {
        const char* name;
        glm::quat expected; // w, x, y, z
        const char* logged; // null: no line
    };
    const Case cases[] = {
        {"Huge", glm::quat(0, 1, 0, 0), "Rotation \"0 1e38 0 0\" of \"Huge\" (Rock.xml) is not a unit quaternion; using 0 1 0 0"},
        {"Zero", glm::quat(1, 0, 0, 0), "Rotation \"0 0 0 0\" of \"Zero\" (Rock.xml) is not a unit quaternion; using 1 0 0 0"},
        {"Long", glm::quat(0.70710678f, 0, 0.70710678f, 0), "Rotation \"1 0 1 0\" of \"Long\" (Rock.xml)"},
        {"Unit", glm::quat(0.707107f, 0, 0.707107f, 0), nullptr},
    };
    const std::string log = test::LogFile();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::GameObject* object = Named(state->mLevelObjects, c.name);
        ASSERT_NE(nullptr, object);
        ExpectQuatNear(c.expected, object->mOrientation);
        EXPECT_EQ(object->mOrientation, object->mPrevOrientation);
        if (c.logged)
        {
            EXPECT_NE(std::string::npos, log.find(std::string("LevelLoader::ApplyObjectSettings | ") + c.logged));
        }
        else
        {
            EXPECT_EQ(std::string::npos, log.find(std::string("of \"") + c.name + "\""));
        }
    }
}

TEST_F(LevelTest, OverridingAComponentTheArchetypeLacksSaysWhichAndAddsIt)
{
    RecordingState* state = MakeState("Oddities.xml");
    state->Load();
    test::Caught().Clear();
    state->Init();

    nox::GameObject* pebble = Named(state->mLevelObjects, "Pebble");
    ASSERT_NE(nullptr, pebble);
    ASSERT_NE(nullptr, pebble->FindComponent<DialComponent>());
    EXPECT_EQ(9.0f, pebble->FindComponent<DialComponent>()->mSpeed);
    // An unknown type adds nothing; before, it added a graphics component (type 0).
    EXPECT_FALSE(pebble->HasComponent(NOX_CT_GRAPHICS));
    nox::GameObject* unnamed = Named(state->mLevelObjects, "");
    ASSERT_NE(nullptr, unnamed);
    EXPECT_NE(nullptr, unnamed->FindComponent<DialComponent>());

    EXPECT_TRUE(test::Caught().asserts.empty()) << "no assertion box reading only \"0\"";
#if NOX_EDITOR
    const std::string unnamedLabel = "Rock.xml object " + std::to_string(unnamed->GetID());
    EXPECT_EQ((std::vector<std::string>{
                  "LevelLoader::ApplyComponentOverride | \"Pebble\" (Rock.xml) overrides component GAME_CT_DIAL, "
                  "which its archetype lacks; the component is added\n",
                  "LevelLoader::ApplyComponentOverride | \"Pebble\" (Rock.xml) overrides the unknown component type "
                  "\"GAME_CT_NOSUCH\"; the override is skipped\n",
                  "LevelLoader::ApplyComponentOverride | " + unnamedLabel +
                      " overrides component GAME_CT_DIAL, which its archetype lacks; the component is added\n"}),
              test::Caught().errorBoxes);
#endif
}

TEST_F(LevelTest, AQuitRequestStopsLoadingTheLevel)
{
    RecordingState* state = MakeState("Yard.xml");
    plat::InstallQuitSignals();
    ASSERT_EQ(0, std::raise(SIGTERM));
    state->Load();
    state->Init();
    plat::ClearQuitRequest();

    // Nothing more is loaded or made, and the loader says so once.
    EXPECT_FALSE(system()->mTextureManager->HasResource("Bark.png"));
    EXPECT_EQ(0u, state->mLevelObjects.Size());
    EXPECT_EQ(1u, test::Count(test::LogFile(), "is not loaded any further"));
    EXPECT_NE(std::string::npos,
              test::LogFile().find(
                  "LevelLoader::LoadDependencies | The game is quitting; assets\\levels\\Yard.xml is not loaded "
                  "any further\n"));
}

TEST_F(LevelTest, ObjectFromAMissingArchetypeStillTakesItsPlace)
{
    RecordingState* state = MakeState("MissingParts.xml");
    state->Load();
    state->Init();
    bool found = false;
    for (const auto& entry : state->mLevelObjects.mHandles)
    {
        if (entry.second->GetArchetypeName() != "Ghost.xml")
            continue;
        found = true;
        EXPECT_EQ(glm::vec3(4, 0, 0), entry.second->mPosition);
    }
    EXPECT_TRUE(found);
}

TEST_F(LevelTest, StateChangeFreesTheLevelsResourcesButKeepsItsMeshes)
{
    nox::GameStateManager* manager = StartManager("Yard.xml");
    ASSERT_TRUE(system()->mTextureManager->HasResource("Bark.png"));
    ASSERT_NE(0u, manager->GetCurrentState()->mLevelObjects.Size());

    manager->ChangeState<RecordingState>("Quiet.xml");
    manager->Update();

    EXPECT_EQ("Quiet.xml", manager->GetCurrentState()->GetLevelName());
    EXPECT_EQ(nullptr, system()->mObjectManager->FindMaster(HashString("Crate.xml")));
    EXPECT_EQ(nullptr, system()->mObjectManager->FindMaster(HashString("Lamp.xml")));
    EXPECT_FALSE(system()->mTextureManager->HasResource("Bark.png"));
    EXPECT_FALSE(system()->mShaderManager->HasResource("Glow.xml"));
    EXPECT_FALSE(system()->mMaterialManager->HasResource("Moss.xml"));
    EXPECT_FALSE(system()->mParticleSystemManager->HasResource("Sparks.xml"));
    // The old state released its sounds when it unloaded.
    EXPECT_FALSE(system()->mSoundManager->HasResource("Chime.xml"));
    EXPECT_TRUE(system()->mMeshManager->HasResource("Barrel.NOXModel"));
    EXPECT_TRUE(system()->mObjectManager->mActiveObjects.empty());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

#if NOX_EDITOR
TEST_F(LevelTest, ARestartBuildsFromTheLastSnapshotParsedWhateverBecomesOfItsDocument)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    state->Init();
    nox::LevelLoader* loader = state->GetLevelLoader();
    const auto parse = [](tinyxml2::XMLDocument& document, const char* text)
    { ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text)); };

    // A snapshot with one object, parsed; then its document is refilled (as a later snapshot
    // refills a slot) and then emptied: the restart still builds the parsed one.
    tinyxml2::XMLDocument slot;
    parse(slot, "<Level><Init><Objects><Object Type=\"Crate.xml\"><Name>Kept</Name>"
                "<Position>4 5 6</Position></Object></Objects></Init></Level>");
    ASSERT_TRUE(loader->ParseSnapshot(slot));
    parse(slot, "<Level><Init><Objects><Object Type=\"Lamp.xml\"><Name>Later</Name></Object></Objects></Init>"
                "</Level>");
    slot.Clear();
    state->UnInit();
    state->Init();
    ASSERT_EQ(1u, state->mLevelObjects.Size());
    ASSERT_NE(nullptr, Named(state->mLevelObjects, "Kept"));
    EXPECT_EQ(glm::vec3(4, 5, 6), Named(state->mLevelObjects, "Kept")->mPosition);

    // An empty document is no level: nothing changes.
    EXPECT_FALSE(loader->ParseSnapshot(slot));
    state->UnInit();
    state->Init();
    EXPECT_NE(nullptr, Named(state->mLevelObjects, "Kept"));

    // A second snapshot replaces the first copy; one without "Init" falls back to the level
    // file's own objects rather than to the copy that went.
    parse(slot, "<Level><Weather>Sun</Weather></Level>");
    ASSERT_TRUE(loader->ParseSnapshot(slot));
    EXPECT_EQ("Weather=Sun after the dependencies", state->elements.back());
    state->UnInit();
    state->Init();
    EXPECT_EQ(7u, state->mLevelObjects.Size());
    EXPECT_NE(nullptr, Named(state->mLevelObjects, "FirstCrate"));
}
#endif
