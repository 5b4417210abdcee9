// Writing levels back: a saved level loads again into the same objects and dependencies,
// snapshots touch no file, the dependency list's layout, the loader stays usable on its
// rewritten document, and a level the editor wrote plays in every build.
#include "game/states/GameplayState.h"
#include "nox/Config.h"
#include "states/GameStateManager.h"
#include "support/AssetTree.h"
#include "support/LevelTestWorld.h"
#include "support/StartLevelWorld.h"

#include "platform/Files.h"
#include "platform/Random.h"

#include <filesystem>
#include <utility>

using leveltest::DialComponent;
using leveltest::LevelTest;
using leveltest::RecordingState;

namespace
{
// The children of `element`, elements as "Name=text" and comments as "<!--text-->".
std::vector<std::string> Children(const tinyxml2::XMLElement* element)
{
    std::vector<std::string> children;
    // A null element gives an empty list, so an element missing from a saved file shows up as a
    // failed comparison instead of a crash.
    for (const tinyxml2::XMLNode* node = element ? element->FirstChild() : nullptr; node; node = node->NextSibling())
    {
        // Only direct children are listed. An element whose content starts with another element
        // has no text of its own, so a filled "Objects" reads "Objects=".
        if (const tinyxml2::XMLComment* comment = node->ToComment())
            children.push_back(std::string("<!--") + comment->Value() + "-->");
        else if (const tinyxml2::XMLElement* child = node->ToElement())
            children.push_back(std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : ""));
    }
    return children;
}

// False for empty text as well as for malformed XML. Parse copies the text into the document, so
// the tree outlives the local string.
bool ParseFile(const std::string& path, tinyxml2::XMLDocument& document)
{
    const std::string text = test::ReadText(path);
    return !text.empty() && document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS;
}
} // namespace

// The extra resources are loaded straight through the managers after the level, so they can reach
// the saved list only if the save asks the managers what is loaded, not the old list.
TEST_F(LevelTest, SavingDependenciesListsWhatTheStateLoadedGroupByGroup)
{
    RecordingState* state = MakeState("Quiet.xml");
    state->Load();
    system()->mMeshManager->LoadResource("Stone.NOXModel", false);
    // This mesh is loaded like the one before it but is not expected in the list: meshes under the
    // "Tessellated" folder are left out.
    system()->mMeshManager->LoadResource("Tessellated\\Stone.NOXModel", false);
    system()->mSoundManager->LoadResource("Chime.xml", false);
    system()->mObjectManager->LoadObject("Rock.xml", false);
    system()->mObjectManager->LoadObject("Badge.xml", true);

    state->GetLevelLoader()->SaveDependencies();

    tinyxml2::XMLDocument saved;
    ASSERT_TRUE(ParseFile("assets/levels/Quiet.xml", saved));
    std::vector<std::string> objects;
    for (const auto& entry : system()->mObjectManager->mMasterObjects)
        objects.push_back("Object=" + entry.second->mArchetypeName);
    // Each group's comment is written even when the group is empty, as the textures, materials,
    // shaders and particles are here.
    std::vector<std::string> expected = {"<!--TEXTURES-->",     "<!--Materials-->", "<!--MESHES-->",
                                         "Mesh=Stone.NOXModel", "<!--SHADERS-->",   "<!--PARTICLES-->",
                                         "<!--SOUNDS-->",       "Sound=Chime.xml",  "<!--OBJECTS-->"};
    expected.insert(expected.end(), objects.begin(), objects.end());
    EXPECT_EQ(expected, Children(saved.RootElement()->FirstChildElement("Dependencies")));
    // Rock.xml and Badge.xml. The expected names come from the same map the save lists, so without
    // this count two empty lists would pass.
    EXPECT_EQ(2u, objects.size());
}

TEST_F(LevelTest, SavingDependenciesRepointsTheLoaderAtTheNewList)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    nox::LevelLoader* loader = state->GetLevelLoader();

    loader->SaveDependencies();
    // The save replaces the list's elements, so a pointer kept from the load would refer to nodes
    // that are gone.
    ASSERT_NE(nullptr, loader->mDependencies);
    EXPECT_EQ(loader->mDocument, loader->mDependencies->GetDocument());
    // The loader points at the first entry inside "Dependencies", past the group's comment, and
    // not at the "Dependencies" element itself.
    EXPECT_STREQ("Texture", loader->mDependencies->Name());
    EXPECT_STREQ("Bark.png", loader->mDependencies->GetText());
    // The unload walks the new list.
    state->Unload();
    EXPECT_FALSE(system()->mSoundManager->HasResource("Chime.xml"));

    // A second save finds one list to replace, not two.
    loader->SaveDependencies();
    tinyxml2::XMLDocument saved;
    ASSERT_TRUE(ParseFile("assets/levels/Yard.xml", saved));
    int lists = 0;
    for (const tinyxml2::XMLElement* e = saved.RootElement()->FirstChildElement("Dependencies"); e;
         e = e->NextSiblingElement("Dependencies"))
        ++lists;
    EXPECT_EQ(1, lists);
    // Children counts comments too, so this is the second node listed under the root; the state's
    // own element keeps that place after two saves.
    EXPECT_EQ("Weather=Rain", Children(saved.RootElement())[1]);
}

TEST_F(LevelTest, SavingDependenciesOfALevelThatFailedToLoadWritesNothing)
{
    const std::string before = test::ReadText("assets/levels/Broken.xml");
    RecordingState* state = MakeState("Broken.xml");
    state->Load();
    // Drops the message the failed load raised, so that the comparison below sees the save's
    // message alone.
    test::Caught().Clear();

    state->GetLevelLoader()->SaveDependencies();
    EXPECT_EQ(before, test::ReadText("assets/levels/Broken.xml"));
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{
                  "LevelLoader::SaveDependencies | No level was loaded from assets\\levels\\Broken.xml; nothing was "
                  "saved\n"}),
              test::Caught().errorBoxes);
#endif

    // The same for a level that does not exist: no empty file appears.
    RecordingState* missing = MakeState("Nowhere.xml");
    missing->Load();
    missing->GetLevelLoader()->SaveDependencies();
    EXPECT_FALSE(std::filesystem::exists("assets/levels/Nowhere.xml"));
}

#if NOX_EDITOR
TEST_F(LevelTest, SavedLevelLoadsAgainIntoTheSameObjectsOverridesAndDependencies)
{
    RecordingState* first = MakeState("Yard.xml");
    first->Load();
    // Fixes where the random crates land, so each run compares the same positions. The second
    // state needs no seed, since the save wrote those crates as plain objects.
    plat::SRand(1);
    first->Init();
    nox::LevelLoader* loader = first->GetLevelLoader();
    // The null last argument asks for a real save to the file. The first state stays initialised
    // afterwards because its objects are what the reloaded ones are compared with.
    loader->SaveXMLFile("assets\\levels\\Yard.xml", "Yard", first->mLevelObjects, nullptr);
    loader->SaveDependencies();
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    RecordingState* second = MakeState("Yard.xml");
    second->Load();
    second->Init();
    // The state's elements stay, the renderer's colours join them.
    ASSERT_EQ(4u, second->elements.size());
    // Finding the text at 0 tests for a prefix: a recorded element can carry more behind its text,
    // such as " after the dependencies".
    EXPECT_EQ(0u, second->elements[0].find("Weather=Rain"));
    EXPECT_EQ(0u, second->elements[2].find("GlobalAmbient=32 32 32 255"));

    // The loop below checks only the first map for its end, so equal sizes must be certain before
    // both iterators advance together.
    ASSERT_EQ(first->mLevelObjects.Size(), second->mLevelObjects.Size());
    // The handles run by ascending ID and IDs rise as objects are made, so objects pair up as long
    // as the file keeps their order.
    auto a = first->mLevelObjects.mHandles.begin();
    auto b = second->mLevelObjects.mHandles.begin();
    for (; a != first->mLevelObjects.mHandles.end(); ++a, ++b)
    {
        const nox::GameObject& was = *a->second.operator->();
        const nox::GameObject& is = *b->second.operator->();
        SCOPED_TRACE(was.GetName() + " " + std::to_string(was.GetID()));
        EXPECT_EQ(was.GetArchetypeName(), is.GetArchetypeName());
        EXPECT_EQ(was.GetName(), is.GetName());
        // The position's tolerance grows with its size: 9.87654 may be off by 0.000005 after six
        // digits, and is allowed about 0.00011. Scales such as 2 5 3 come through the text
        // unchanged and are compared exactly.
        for (int i = 0; i < 3; ++i)
        {
            // Six significant digits in the file.
            EXPECT_NEAR(was.mPosition[i], is.mPosition[i], 1e-5f * (1.0f + std::fabs(was.mPosition[i])));
            EXPECT_EQ(was.mScale[i], is.mScale[i]);
        }
        // The absolute value accepts q and -q, which are the same rotation; a dot product of 1
        // means that they agree.
        EXPECT_NEAR(1.0f, std::fabs(glm::dot(was.mOrientation, is.mOrientation)), 1e-5f);
        const DialComponent* wasDial = was.FindComponent<DialComponent>();
        const DialComponent* isDial = is.FindComponent<DialComponent>();
        // Either both objects have a dial or neither does, as with the lamp. This must hold before
        // the speeds are read, since only the first pointer is tested there.
        ASSERT_EQ(wasDial == nullptr, isDial == nullptr);
        if (wasDial)
        {
            EXPECT_EQ(wasDial->mSpeed, isDial->mSpeed);
        }
    }

    // What was preloaded is preloaded again; the unknown element is not a loaded resource.
    std::vector<std::string> masters;
    for (const auto& entry : system()->mObjectManager->mMasterObjects)
        masters.push_back("Object=" + entry.second->mArchetypeName);
    std::vector<std::string> expected = {
        "<!--TEXTURES-->",  "Texture=Bark.png",          "<!--Materials-->", "Material=Moss.xml",
        "<!--MESHES-->",    "Mesh=Barrel.NOXModel",      "<!--SHADERS-->",   "Shader=Glow.xml",
        "<!--PARTICLES-->", "ParticleSystem=Sparks.xml", "<!--SOUNDS-->",    "Sound=Chime.xml",
        "<!--OBJECTS-->"};
    expected.insert(expected.end(), masters.begin(), masters.end());
    // The list is read from the document the second loader parsed, so it shows what reached the
    // file. The master objects are those present after the second Init, so an archetype absent
    // from the list would show here.
    EXPECT_EQ(expected,
              Children(second->GetLevelLoader()->mDocument->RootElement()->FirstChildElement("Dependencies")));
}

TEST_F(LevelTest, SavedObjectsHoldOnlyWhatDiffersFromTheirArchetypes)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    state->Init();
    state->GetLevelLoader()->SaveXMLFile("assets\\levels\\Yard.xml", "Yard", state->mLevelObjects, nullptr);

    tinyxml2::XMLDocument saved;
    ASSERT_TRUE(ParseFile("assets/levels/Yard.xml", saved));
    const tinyxml2::XMLElement* root = saved.RootElement();
    // The name given to the save does not become the root's name. A level made from nothing gets
    // "Level" instead, as a later test expects.
    EXPECT_STREQ("Stage", root->Name());
    const tinyxml2::XMLElement* init = root->FirstChildElement("Init");
    ASSERT_NE(nullptr, init);
    // One "Objects"; the random instances are written as plain objects.
    EXPECT_EQ(std::vector<std::string>{"Objects="}, Children(init));
    const tinyxml2::XMLElement* objects = init->FirstChildElement("Objects");
    EXPECT_EQ(nullptr, objects->FirstChildElement("Random"));

    std::vector<std::pair<std::string, std::vector<std::string>>> written;
    for (const tinyxml2::XMLElement* e = objects->FirstChildElement(); e; e = e->NextSiblingElement())
        written.emplace_back(e->Attribute("Type"), Children(e));
    // Four objects from plain entries and three from the "Random" one. This is an assert because
    // the checks below index into the list.
    ASSERT_EQ(7u, written.size());
    EXPECT_EQ("Crate.xml", written[0].first);
    // There is no "Rotation" because the crate keeps its archetype's. "Component=" has no text
    // since its content is the "Speed" element, 7 here against the archetype's 2.
    EXPECT_EQ((std::vector<std::string>{"Name=FirstCrate", "Position=1 2 3", "Scale=2 5 3", "Component="}),
              written[0].second);
    const tinyxml2::XMLElement* dial = objects->FirstChildElement()->FirstChildElement("Component");
    EXPECT_STREQ("GAME_CT_DIAL", dial->Attribute("Type"));
    EXPECT_EQ(std::vector<std::string>{"Speed=7"}, Children(dial));
    // Rotations are written w x y z, so this is half a turn about y. The position equals the
    // archetype's and is therefore not written.
    EXPECT_EQ((std::vector<std::string>{"Name=Turned", "Rotation=0 0 1 0", "Scale=4 0 0"}), written[1].second);
    EXPECT_EQ("Lamp.xml", written[2].first);
    // Equal to its archetype: the type alone.
    EXPECT_EQ("Crate.xml", written[3].first);
    EXPECT_TRUE(written[3].second.empty());

    // The renderer's colours, and the state's other elements where they were.
    EXPECT_STREQ("32 32 32 255", root->FirstChildElement("GlobalAmbient")->GetText());
    EXPECT_STREQ("0 0 0 255", root->FirstChildElement("FogColor")->GetText());
    EXPECT_STREQ("Rain", root->FirstChildElement("Weather")->GetText());
    // SaveXMLFile alone keeps a dependency list in the level; SaveDependencies is not called here.
    EXPECT_NE(nullptr, root->FirstChildElement("Dependencies"));
}

TEST_F(LevelTest, SavingIntoTheLoadersOwnDocumentRepointsItForARestart)
{
    RecordingState* state = MakeState("Yard.xml");
    state->Load();
    state->Init();
    nox::LevelLoader* loader = state->GetLevelLoader();
    loader->SaveXMLFile("assets\\levels\\Yard.xml", "Yard", state->mLevelObjects, nullptr);

    // Like the dependency pointer, this one refers to the first child of its section, "Objects"
    // inside "Init". It must belong to the document the loader now holds, because the next Init
    // walks from it.
    ASSERT_NE(nullptr, loader->mInit);
    EXPECT_STREQ("Objects", loader->mInit->Name());
    EXPECT_EQ(loader->mDocument, loader->mInit->GetDocument());
    ASSERT_NE(nullptr, loader->mDependencies);
    EXPECT_EQ(loader->mDocument, loader->mDependencies->GetDocument());

    // The restart makes its objects from the rewritten elements, so the count stays 7 although the
    // random crates are now plain entries.
    state->UnInit();
    state->Init();
    EXPECT_EQ(7u, state->mLevelObjects.Size());
    EXPECT_NE(nullptr, Named(state->mLevelObjects, "FirstCrate"));
}

TEST_F(LevelTest, SnapshotWritesNoFileWhileARealSaveWritesTheGridToo)
{
    {
        // The tile elements go into the file before the state loads it, so the loader holds them
        // like any others. The level's text must contain "<Init>" literally, or the insert throws.
        std::string text = test::ReadText("assets/levels/Garden.xml");
        text.insert(text.find("<Init>"),
                    "<HexTile>Garden.NOXTile</HexTile><HexMesh Count=\"2\">Garden.NOXModel</HexMesh>");
        ASSERT_TRUE(plat::WriteFileAtomic("assets/levels/Garden.xml", text));
    }
    // Read after the insertion, so the later comparison is with the level exactly as the loader
    // found it.
    const std::string before = test::ReadText("assets/levels/Garden.xml");
    // Gives the grid a cell, so that there is something for the real save to put in the grid file.
    system()->mGridManager->AddCell(nox::HexCellKey{1, 0, 2});
    RecordingState* state = MakeState("Garden.xml");
    state->Load();
    state->Init();
    nox::LevelLoader* loader = state->GetLevelLoader();

    tinyxml2::XMLDocument snapshot;
    // A document as last argument receives the level in place of the file. The name differs from
    // the level's own so that a side file written under either name would be noticed.
    EXPECT_TRUE(loader->SaveXMLFile("assets\\levels\\Garden.xml", "Renamed", state->mLevelObjects, &snapshot));
    EXPECT_FALSE(std::filesystem::exists("assets/grids/Garden.NOXGrid"));
    EXPECT_FALSE(std::filesystem::exists("assets/grids/Renamed.NOXGrid"));
    EXPECT_EQ(before, test::ReadText("assets/levels/Garden.xml"));
    const tinyxml2::XMLElement* root = snapshot.RootElement();
    ASSERT_NE(nullptr, root);
    // The level's grid, tiles and tile meshes pass through a snapshot as the level holds
    // them, whatever name the save would give their side files.
    EXPECT_EQ(nullptr, root->FirstChildElement("HexGrid"));
    EXPECT_STREQ("Garden.NOXTile", root->FirstChildElement("HexTile")->GetText());
    ASSERT_NE(nullptr, root->FirstChildElement("HexMesh"));
    EXPECT_STREQ("Garden.NOXModel", root->FirstChildElement("HexMesh")->GetText());
    EXPECT_EQ(2, root->FirstChildElement("HexMesh")->IntAttribute("Count"));
    EXPECT_EQ(4u, Children(root->FirstChildElement("Init")->FirstChildElement("Objects")).size());
    // The loader's own document is untouched by a snapshot.
    EXPECT_EQ(loader->mDocument, loader->mInit->GetDocument());

    // The same loader then saves for real, and now the grid file appears under the name passed
    // here.
    loader->SaveXMLFile("assets\\levels\\Garden.xml", "Garden", state->mLevelObjects, nullptr);
    EXPECT_TRUE(std::filesystem::exists("assets/grids/Garden.NOXGrid"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(LevelTest, SavingANewLevelCreatesItAndAnUnwritableOneIsReported)
{
    nox::GameObjectGroup group;
    nox::GameObject* crate = system()->mObjectManager->MakeInstance("Crate.xml");
    group.Add(nox::GameObjectHandle(crate->GetID(), crate));
    // A handle that no longer resolves is skipped.
    nox::GameObject* gone = system()->mObjectManager->MakeInstance("Lamp.xml");
    group.Add(nox::GameObjectHandle(gone->GetID(), gone));
    // Destroyed only after its handle joined the group, so the group still has two entries while
    // one resolves to nothing.
    system()->mObjectManager->DestroyObject(gone);

    // This loader has no state and has read no level, so the save must build the whole document
    // itself.
    nox::LevelLoader loader(nullptr, &group);
    loader.SaveXMLFile("assets\\levels\\Fresh.xml", "Fresh", group, nullptr);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    tinyxml2::XMLDocument saved;
    ASSERT_TRUE(ParseFile("assets/levels/Fresh.xml", saved));
    EXPECT_STREQ("Level", saved.RootElement()->Name());
    const tinyxml2::XMLElement* objects = saved.RootElement()->FirstChildElement("Init")->FirstChildElement("Objects");
    ASSERT_NE(nullptr, objects);
    // One entry from a group of two: the destroyed lamp leaves no empty element behind.
    EXPECT_EQ(std::vector<std::string>{"Object="}, Children(objects));
    EXPECT_STREQ("Crate.xml", objects->FirstChildElement()->Attribute("Type"));

    // Taken after the successful save, so this is the document of Fresh.xml that the next save
    // must not replace when it fails.
    tinyxml2::XMLDocument* kept = loader.mDocument;
    // The folder does not exist, so the save already fails at its temporary file and returns
    // false.
    EXPECT_FALSE(loader.SaveXMLFile("assets\\nowhere\\Lost.xml", "Lost", group, nullptr));
    // The failed save leaves the loader on the level it had.
    EXPECT_EQ(kept, loader.mDocument);
    EXPECT_EQ("assets\\levels\\Fresh.xml", loader.mFilePath);
    // The line says why.
    EXPECT_EQ((std::vector<std::string>{"LevelLoader::SaveXMLFile | Failed to save assets\\nowhere\\Lost.xml: cannot "
                                        "create its temporary file: No such file or directory\n"}),
              test::Caught().errorBoxes);
}
#endif

namespace
{
// The game on a level the editor-enabled build wrote (tests/fixtures/editor), in a copy of
// the assets.
class EditorSavedLevelTest : public test::StartLevelWorld
{
protected:
    void SetUp() override
    {
        // The level must be in the copied assets before the base SetUp runs, because that starts
        // the game on the level named by Level().
        mTree.Write("levels/EditorSaved.xml",
                    test::ReadText(test::SourcePath("tests/fixtures/editor/EditorSaved.xml")));
        test::StartLevelWorld::SetUp();
    }
    std::string Level() const override { return "EditorSaved.xml"; }

    // As a member it is built before SetUp writes into it, and it lasts until after TearDown.
    test::AssetTree mTree;
};
} // namespace

TEST_F(EditorSavedLevelTest, ALevelTheEditorWroteLoadsAndPlaysInEveryBuild)
{
    Step();
    tinyxml2::XMLDocument saved;
    ASSERT_TRUE(ParseFile("assets/levels/EditorSaved.xml", saved));
    const tinyxml2::XMLElement* objects = saved.RootElement()->FirstChildElement("Init")->FirstChildElement("Objects");
    // The number is counted from the file, so the fixture can gain objects without a change here.
    // It matches the objects made because saved levels list plain "Object" entries, with no
    // "Random" that could stand for several.
    size_t written = 0;
    for (const tinyxml2::XMLElement* o = objects->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object"))
        ++written;
    // The cast also checks that the level runs in the game's own play state, whose skybox
    // descriptions are read below.
    auto* state = dynamic_cast<GameplayState*>(mSystem->mStateManager->GetCurrentState());
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(written, state->mLevelObjects.Size());
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, hero);
    // Where the file puts it, after one step of play.
    EXPECT_EQ(0.0f, hero->mPosition.x);
    EXPECT_EQ(10.0f, hero->mPosition.z);
    // One step of play has already run, so the height is given some room, 0.1 to 0.3, while x and
    // z must be untouched.
    EXPECT_NEAR(0.2f, hero->mPosition.y, 0.1f);
    EXPECT_EQ(1u, state->mSkyboxDescriptions.size());
    // Thirty more steps check that the level goes on playing with the hero still in it, and that
    // no error or assertion turns up later.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_NE(nullptr, Named("Hero"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
