// A lint over the game's content under assets/: every file a level, archetype, material,
// shader, sound descriptor or particle system names exists in its folder under exactly that
// name (case and all, whatever the file system forgives); every enumerator name resolves
// among the engine's and the game's; and every level and archetype loads without a loader
// complaining of a tag it does not know or a value it cannot take. A small broken tree
// (tests/fixtures/lint) shows that each rule finds its fault.
#include "core/StringToEnum.h"
#include "core/System.h"
#include "game/states/GameplayState.h"
#include "objects/GameObjectManager.h"
#include "support/FlowTestWorld.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"
#include "world/LevelDependencies.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The folders whose XML files name other files, enumerators and tags.
const char* const kContentFolders[] = {"levels",  "objects",          "materials",
                                       "shaders", "sounddescriptors", "particlesystems"};

// What names a file, and the folder it is looked for in. An entry with an attribute names the
// file in that attribute of the element, the others in the element's text.
struct Reference
{
    const char* element;
    const char* attribute; // null: the text
    const char* folder;
};
const Reference kReferences[] = {
    {"Object", nullptr, "objects"},
    {"Object", "Type", "objects"},
    {"Random", "Type", "objects"},
    {"AddObject", "Archetype", "objects"},
    {"ObjectXML", nullptr, "objects"},
    {"BulletType", nullptr, "objects"},
    {"Mesh", nullptr, "meshes"},
    {"HexMesh", nullptr, "meshes"},
    {"Material", nullptr, "materials"},
    {"ActiveMaterial", nullptr, "materials"},
    {"InActiveMaterial", nullptr, "materials"},
    {"Shader", nullptr, "shaders"},
    {"ShaderProgram", nullptr, "shaders"},
    {"VertexShader", nullptr, "shaders/sourcecode"},
    {"FragmentShader", nullptr, "shaders/sourcecode"},
    {"GeometryShader", nullptr, "shaders/sourcecode"},
    {"ParticleSystem", nullptr, "particlesystems"},
    {"Sound", nullptr, "sounddescriptors"},
    {"BGM", nullptr, "sounddescriptors"},
    {"TriggerSound", nullptr, "sounddescriptors"},
    {"SoundEnter", nullptr, "sounddescriptors"},
    {"SoundOnClick", nullptr, "sounddescriptors"},
    {"ImpactSFX", nullptr, "sounddescriptors"},
    {"MovingSFX", nullptr, "sounddescriptors"},
    {"VoiceClip", nullptr, "sounddescriptors"},
    {"ForwardVoice", nullptr, "sounddescriptors"},
    {"Filename", nullptr, "sounds"},
    {"Font", nullptr, "fonts"},
    {"HexGrid", nullptr, "grids"},
    {"HexTile", nullptr, "tile"},
    {"Level", nullptr, "levels"},
    {"TargetLevel", nullptr, "levels"},
    {"Texture", nullptr, "textures"},
    {"ColorMap", nullptr, "textures"},
    {"EmissiveMap", nullptr, "textures"},
    {"SpecularMap", nullptr, "textures"},
    {"NormalMap", nullptr, "textures"},
    {"DissolveMap", nullptr, "textures"},
    {"RandomMap", nullptr, "textures"},
    {"GlossMap", nullptr, "textures"},
    {"EnvironmentMap", nullptr, "textures"},
};

// Where an enumerator name may stand: the text of any element (its first word, as an
// AddButton's behaviour stands before its settings) and these attributes.
const char* const kEnumeratorAttributes[] = {"Type", "Name"};

// The tags of a level file's frame, where the level loader passes over what it does not
// know without a word: the root's elements (besides "Dependencies" and "Init", those the
// gameplay state reads), the sections' children, an instance's settings. "Dependencies"
// takes the kinds the loader's own table knows.
struct LevelTags
{
    const char* parent;
    std::vector<std::string> children;
};
const LevelTags kLevelTags[] = {
    {"Level",
     {"Dependencies", "Init", "TimeRewind", "Skyboxes", "FogColor", "HexGrid", "HexMesh", "HexTile",
      "MaxContactIteration", "GlobalAmbient", "BGM", "AudioLayering"}},
    {"Init", {"Objects"}},
    {"Objects", {"Object", "Random"}},
    {"Object", {"Name", "Position", "Scale", "Rotation", "EulerRotation", "Component"}},
    {"Random", {"Number", "MinPos", "MaxPos", "MinEuler", "MaxEuler"}},
};

// What the loaders write when they meet what they do not know or cannot take.
const char* const kComplaints[] = {"nrecognised",     "nrecognized", "Invalid data",   "Incorrect data",
                                   "is not a number", "names no",    "Unable to load", "could not be read"};

// The files of each asset folder by their exact names.
class AssetNames
{
public:
    explicit AssetNames(const fs::path& assets) : mAssets(assets) {}

    bool Has(const std::string& folder, const std::string& name)
    {
        auto found = mNames.find(folder);
        if (found == mNames.end())
        {
            std::set<std::string>& names = mNames[folder];
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(mAssets / folder, error))
                names.insert(entry.path().filename().string());
            found = mNames.find(folder);
        }
        return found->second.count(name) != 0;
    }

private:
    fs::path mAssets;
    std::map<std::string, std::set<std::string>> mNames;
};

std::string FirstWord(const char* text)
{
    std::string word;
    for (const char* c = text; c && *c; ++c)
    {
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
        {
            if (!word.empty())
                break;
            continue;
        }
        word += *c;
    }
    return word;
}

bool LooksLikeEnumerator(const std::string& word)
{
    return (word.rfind("NOX_", 0) == 0 || word.rfind("GAME_", 0) == 0) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// The file a name stands for: a cube map is six files numbered 0 to 5 (the first is
// checked), the level's ground meshes are numbered from 0 when the element counts them.
std::string FileOf(const tinyxml2::XMLElement& element, const std::string& name)
{
    const std::string tag = element.Name();
    if (tag == "EnvironmentMap" || (tag == "HexMesh" && element.Attribute("Count")))
        return name + "0";
    return name;
}

void CheckElement(const tinyxml2::XMLElement& element, const std::string& file, AssetNames& names,
                  const nox::StringToEnum& enums, std::vector<std::string>& problems)
{
    const std::string tag = element.Name();
    const char* text = element.FirstChildElement() ? nullptr : element.GetText();
    for (const Reference& reference : kReferences)
    {
        if (tag != reference.element)
            continue;
        const char* name = reference.attribute ? element.Attribute(reference.attribute) : text;
        if (!name || !*name)
            continue;
        const std::string wanted = FileOf(element, FirstWord(name));
        if (!names.Has(reference.folder, wanted))
            problems.push_back(file + ": " + tag + " names " + wanted + ", which " + reference.folder + " lacks");
    }
    std::vector<std::string> words = {FirstWord(element.GetText())};
    for (const char* attribute : kEnumeratorAttributes)
        if (const char* value = element.Attribute(attribute))
            words.push_back(value);
    for (const std::string& word : words)
    {
        s32 value = 0;
        if (LooksLikeEnumerator(word) && !enums.FindValue(word, value))
            problems.push_back(file + ": " + tag + " names the enumerator " + word + ", which nothing registers");
    }
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        CheckElement(*child, file, names, enums, problems);
}

// The tags of a level's frame that no loader reads.
void CheckLevelTags(const tinyxml2::XMLElement& level, const std::string& file, std::vector<std::string>& problems)
{
    const auto check = [&](const tinyxml2::XMLElement& parent, const std::vector<std::string>& known)
    {
        for (const tinyxml2::XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
            if (std::find(known.begin(), known.end(), child->Name()) == known.end())
                problems.push_back(file + ": " + parent.Name() + " holds the unknown tag " + child->Name());
    };
    const auto tags = [](const char* parent) -> const std::vector<std::string>&
    {
        for (const LevelTags& entry : kLevelTags)
            if (std::string(entry.parent) == parent)
                return entry.children;
        static const std::vector<std::string> none;
        return none;
    };
    check(level, tags("Level"));
    for (const tinyxml2::XMLElement* section = level.FirstChildElement(); section;
         section = section->NextSiblingElement())
    {
        const std::string name = section->Name();
        if (name == "Dependencies")
        {
            for (const tinyxml2::XMLElement* child = section->FirstChildElement(); child;
                 child = child->NextSiblingElement())
                if (!nox::FindLevelDependencyKind(child->Name()))
                    problems.push_back(file + ": Dependencies holds the unknown tag " + child->Name());
        }
        if (name != "Init")
            continue;
        check(*section, tags("Init"));
        for (const tinyxml2::XMLElement* objects = section->FirstChildElement("Objects"); objects;
             objects = objects->NextSiblingElement("Objects"))
        {
            check(*objects, tags("Objects"));
            for (const tinyxml2::XMLElement* instance = objects->FirstChildElement(); instance;
                 instance = instance->NextSiblingElement())
                check(*instance, tags(instance->Name()));
        }
    }
}

// The named files and enumerators of every content file under `assets`, one problem a line.
std::vector<std::string> FileProblems(const fs::path& assets, const nox::StringToEnum& enums)
{
    AssetNames names(assets);
    std::vector<std::string> problems;
    for (const char* folder : kContentFolders)
        for (const auto& entry : fs::recursive_directory_iterator(assets / folder))
        {
            if (entry.path().extension() != ".xml")
                continue;
            const std::string file =
                std::string(folder) + "/" + fs::relative(entry.path(), assets / folder).generic_string();
            tinyxml2::XMLDocument document;
            if (document.LoadFile(entry.path().string().c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement())
            {
                problems.push_back(file + ": not well-formed XML");
                continue;
            }
            CheckElement(*document.RootElement(), file, names, enums, problems);
            if (std::string(folder) == "levels")
                CheckLevelTags(*document.RootElement(), file, problems);
        }
    std::sort(problems.begin(), problems.end());
    return problems;
}

// The meshes the game fills at run time (the stream gun's beams, the hex floor) are asked for
// by names of its own making, which no model file bears: their missing-mesh line is expected.
bool MadeAtRunTime(const std::string& line)
{
    for (const char* name : {"Unable to load mesh: Tessellated\\", "Unable to load mesh: specialHexagonMesh"})
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> Complaints(const std::string& log)
{
    std::vector<std::string> found;
    for (const std::string& line : test::Lines(log))
        for (const char* complaint : kComplaints)
            if (line.find(complaint) != std::string::npos && !MadeAtRunTime(line))
            {
                found.push_back(line);
                break;
            }
    return found;
}

// The XML files of an asset folder and its subfolders, named as the game names them
// ("special\Camera.xml").
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".xml")
        {
            std::string name = fs::relative(entry.path(), folder).generic_string();
            std::replace(name.begin(), name.end(), '/', '\\');
            files.push_back(name);
        }
    std::sort(files.begin(), files.end());
    return files;
}

// ---- The chain of levels ----

// The component types no player is meant to meet: the editor's markers and key frames.
const char* const kEditorOnlyTypes[] = {"GAME_CT_CONTROL_POINT", "GAME_CT_SPLINE_OBJ", "GAME_CT_KEY_FRAME",
                                        "GAME_CT_NUM"};

// The archetypes the game's code makes for a component of a type, which no file names: the
// time bomb's burst, the chasing copy a pick-up or a devourer leaves, a broken box's
// debris, the keeper's deadly ball, and the dead copies of what a hazard kills or a spawner
// at its limit replaces.
struct CodeSpawns
{
    const char* type;
    std::vector<std::string> archetypes;
};
const CodeSpawns kCodeSpawns[] = {
    {"GAME_CT_DETONTOUCH", {"ExplosionDissolver.xml", "LargeLightBeams.xml", "GravityManipulator.xml"}},
    {"GAME_CT_COLLECT", {"DeadChasingObject.xml", "DeadObjectAnimated.xml"}},
    {"GAME_CT_EATONTOUCH", {"DeadChasingObject.xml", "DeadObjectAnimated.xml"}},
    {"GAME_CT_FRACTURE", {"BoxDebris.xml"}},
    {"GAME_CT_BOSS", {"KillOnTouchBall.xml"}},
    {"GAME_CT_KILLONTOUCH",
     {"DeadObject.xml", "DeadObjectNoBeams.xml", "DeadObjectAnimated.xml", "DeadObjectAnimatedNoBeams.xml"}},
    {"GAME_CT_SPAWNER", {"DeadObject.xml"}},
};

// What the levels of a chain hold, walked from its first level along every level named as
// a way on (a goal's or a cinematic's "TargetLevel", in the level or an archetype it names)
// until the title menu.
struct Chain
{
    std::vector<std::string> levels; // in the order they are reached
    bool reachesMenu = false;
    std::set<std::string> types; // the game's component types of their instances and archetypes
    std::vector<std::string> problems;
};

class ChainWalk
{
public:
    ChainWalk(const fs::path& assets, const std::string& menu) : mAssets(assets), mMenu(menu) {}

    Chain Walk(const std::string& first)
    {
        std::vector<std::string> levels = {first};
        std::set<std::string> seen = {first};
        for (size_t i = 0; i < levels.size(); ++i)
        {
            if (levels[i] == mMenu)
            {
                mChain.reachesMenu = true;
                continue;
            }
            mChain.levels.push_back(levels[i]);
            std::vector<std::string> next;
            Visit("levels", levels[i], next);
            for (const std::string& level : next)
                if (seen.insert(level).second)
                    levels.push_back(level);
        }
        return mChain;
    }

private:
    // The file's components, the archetypes it names (and theirs, and what their
    // components make) and the levels it leads to.
    void Visit(const char* folder, const std::string& file, std::vector<std::string>& levels)
    {
        tinyxml2::XMLDocument document;
        if (document.LoadFile((mAssets / folder / file).string().c_str()) != tinyxml2::XML_SUCCESS ||
            !document.RootElement())
        {
            mChain.problems.push_back(std::string(folder) + "/" + file + " does not load");
            return;
        }
        std::vector<std::string> archetypes;
        Gather(*document.RootElement(), archetypes, levels);
        for (size_t i = 0; i < archetypes.size(); ++i)
            if (mArchetypes.insert(archetypes[i]).second)
                Visit("objects", archetypes[i], levels);
    }

    void Gather(const tinyxml2::XMLElement& element, std::vector<std::string>& archetypes,
                std::vector<std::string>& levels)
    {
        const std::string tag = element.Name();
        const char* text = element.FirstChildElement() ? nullptr : element.GetText();
        if (tag == "TargetLevel" && text)
            levels.push_back(FirstWord(text));
        if (tag == "Component")
            if (const char* type = element.Attribute("Type"); type && std::string(type).rfind("GAME_CT_", 0) == 0)
            {
                mChain.types.insert(type);
                for (const CodeSpawns& spawns : kCodeSpawns)
                    if (type == std::string(spawns.type))
                        archetypes.insert(archetypes.end(), spawns.archetypes.begin(), spawns.archetypes.end());
            }
        for (const Reference& reference : kReferences)
        {
            if (tag != reference.element || std::string(reference.folder) != "objects")
                continue;
            const char* name = reference.attribute ? element.Attribute(reference.attribute) : text;
            if (name && *name)
                archetypes.push_back(FirstWord(name));
        }
        for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
            Gather(*child, archetypes, levels);
    }

    fs::path mAssets;
    std::string mMenu;
    std::set<std::string> mArchetypes;
    Chain mChain;
};

// The game's component types that the chain's levels never show.
std::vector<std::string> TypesNotMet(const Chain& chain, const nox::StringToEnum& enums)
{
    std::vector<std::string> missing;
    for (const std::string& type : enums.GetString("GAME_COMPONENT_TYPES"))
    {
        const bool editorOnly = std::any_of(std::begin(kEditorOnlyTypes), std::end(kEditorOnlyTypes),
                                            [&](const char* skipped) { return type == skipped; });
        if (!editorOnly && chain.types.count(type) == 0)
            missing.push_back(type);
    }
    return missing;
}

class ContentLintTest : public flowtest::FlowWorld
{
protected:
    const nox::StringToEnum& Enums() const { return *mSystem->mStringToEnum; }

    // The complaints the log gained while `level` loaded as a level and played a step, or
    // while the archetype loaded.
    std::vector<std::string> LevelComplaints(const std::string& level)
    {
        const size_t mark = test::LogFile().size();
        mSystem->mStateManager->ChangeState<GameplayState>(level);
        Step(2);
        return Complaints(test::LogFile().substr(mark));
    }
    std::vector<std::string> ArchetypeComplaints(const std::string& archetype)
    {
        const size_t mark = test::LogFile().size();
        mSystem->mObjectManager->LoadObject(archetype, false);
        return Complaints(test::LogFile().substr(mark));
    }

    void CopyFixture(const std::string& relative)
    {
        WriteAsset(relative, test::ReadText(test::SourcePath("tests/fixtures/lint/" + relative)));
    }
};
} // namespace

TEST_F(ContentLintTest, EveryNamedFileExistsUnderItsExactNameAndEveryEnumeratorResolves)
{
    Start();
    EXPECT_EQ(std::vector<std::string>(), FileProblems(test::SourcePath("assets"), Enums()));
}

TEST_F(ContentLintTest, EveryLevelAndArchetypeLoadsWithoutAComplaint)
{
    Start();
    for (const std::string& level : FilesIn(test::SourcePath("assets/levels")))
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(std::vector<std::string>(), LevelComplaints(level));
    }
    for (const std::string& archetype : FilesIn(test::SourcePath("assets/objects")))
    {
        SCOPED_TRACE(archetype);
        EXPECT_EQ(std::vector<std::string>(), ArchetypeComplaints(archetype));
    }
}

// The broken tree beside the game's own: each rule names its culprit, and nothing else of the
// game's content is found at fault.
TEST_F(ContentLintTest, EachRuleFindsItsFaultInTheBrokenFixture)
{
    CopyFixture("levels/LintBroken.xml");
    CopyFixture("objects/LintBroken.xml");
    Start();
    const std::vector<std::string> expected = {
        "levels/LintBroken.xml: Mesh names cube.NOXModel, which meshes lacks",
        "levels/LintBroken.xml: Object holds the unknown tag Bogus",
        "levels/LintBroken.xml: Object names Missing.xml, which objects lacks",
        "objects/LintBroken.xml: DoorType names the enumerator GAME_DOOR_SIDEWAYS, which nothing registers",
    };
    EXPECT_EQ(expected, FileProblems("assets", Enums()));

    struct Case
    {
        const char* file;
        bool level;
        const char* complaint;
    };
    const Case cases[] = {
        // The archetype first: the level loads it as one of its own.
        {"LintBroken.xml", false, "DoorComponent::ParseXMLElement| Invalid data"},
        {"LintBroken.xml", true, "Unable to load mesh: cube.NOXModel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.complaint);
        const std::vector<std::string> found = c.level ? LevelComplaints(c.file) : ArchetypeComplaints(c.file);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const std::string& line) { return line.find(c.complaint) != std::string::npos; }))
            << testing::PrintToString(found);
    }
}

// From level1 along the goals to the title menu, a player meets every kind of component the
// game registers (its editor's markers aside), in a level or in an archetype one names.
TEST_F(ContentLintTest, TheLevelsFromLevel1ToTheTitleMenuShowEveryComponentType)
{
    Start();
    const Chain chain = ChainWalk(test::SourcePath("assets"), "MenuMain.xml").Walk("level1.xml");
    EXPECT_EQ(std::vector<std::string>(), chain.problems);
    EXPECT_TRUE(chain.reachesMenu) << testing::PrintToString(chain.levels);
    EXPECT_EQ(std::vector<std::string>(), TypesNotMet(chain, Enums())) << testing::PrintToString(chain.levels);
}

// The walk follows every way a level names, archetypes within archetypes and what a
// component's code makes, and reports the types nobody shows: on a small tree of its own.
TEST_F(ContentLintTest, TheChainWalkFollowsGoalsArchetypesAndWhatComponentsMake)
{
    WriteAsset("levels/ChainA.xml", "<Level><Init><Objects>"
                                    "<Object Type=\"ChainGoal.xml\"><Component Type=\"GAME_CT_LEVELGOAL\">"
                                    "<TargetLevel>ChainB.xml</TargetLevel></Component></Object>"
                                    "</Objects></Init></Level>");
    WriteAsset("levels/ChainB.xml",
               "<Level><Dependencies><Object>ChainSpawner.xml</Object></Dependencies>"
               "<Init><Objects><Object Type=\"ChainGoal.xml\"><Component Type=\"GAME_CT_LEVELGOAL\">"
               "<TargetLevel>ChainMenu.xml</TargetLevel></Component></Object>"
               "</Objects></Init></Level>");
    WriteAsset("levels/ChainMenu.xml", "<Level/>");
    // Never reached: its component does not count.
    WriteAsset("levels/ChainAside.xml", "<Level><Init><Objects><Object Type=\"ChainGoal.xml\">"
                                        "<Component Type=\"GAME_CT_CLOTH\"/></Object></Objects></Init></Level>");
    WriteAsset("objects/ChainGoal.xml", "<Object><Component Type=\"GAME_CT_LEVELGOAL\"/></Object>");
    WriteAsset("objects/ChainSpawner.xml", "<Object><Component Type=\"GAME_CT_SPAWNER\">"
                                           "<ObjectXML>ChainBomb.xml</ObjectXML></Component></Object>");
    WriteAsset("objects/ChainBomb.xml", "<Object><Component Type=\"GAME_CT_DETONTOUCH\"/></Object>");
    Start();

    const Chain chain = ChainWalk("assets", "ChainMenu.xml").Walk("ChainA.xml");
    EXPECT_EQ(std::vector<std::string>(), chain.problems);
    EXPECT_EQ((std::vector<std::string>{"ChainA.xml", "ChainB.xml"}), chain.levels);
    EXPECT_TRUE(chain.reachesMenu);
    const std::set<std::string> met = {"GAME_CT_LEVELGOAL", "GAME_CT_SPAWNER", "GAME_CT_DETONTOUCH",
                                       // made by the bomb's burst, which the game's own
                                       // GravityManipulator.xml and its life time stand for
                                       "GAME_CT_GRAVMANIP", "GAME_CT_LIFETIME", "GAME_CT_SCALINGOBJECT",
                                       // the dead copies a spawner at its limit leaves
                                       "GAME_CT_DEATHDISSOLVE"};
    EXPECT_EQ(met, chain.types);
    const std::vector<std::string> missing = TypesNotMet(chain, Enums());
    EXPECT_NE(missing.end(), std::find(missing.begin(), missing.end(), "GAME_CT_CLOTH"));
    EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), "GAME_CT_KEY_FRAME"));

    // A way on to a level that is not there is named.
    WriteAsset("levels/ChainA.xml", "<Level><Init><Objects><Object Type=\"ChainGoal.xml\">"
                                    "<Component Type=\"GAME_CT_LEVELGOAL\"><TargetLevel>Gone.xml</TargetLevel>"
                                    "</Component></Object></Objects></Init></Level>");
    const Chain broken = ChainWalk("assets", "ChainMenu.xml").Walk("ChainA.xml");
    EXPECT_EQ((std::vector<std::string>{"levels/Gone.xml does not load"}), broken.problems);
    EXPECT_FALSE(broken.reachesMenu);
}
