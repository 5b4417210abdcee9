// The Create bar: which archetype key C places (chosen by object category) and which prefab
// key D places, and whether new objects appear on the selection's centre. The lists are read
// from the folders whenever the bar is built, so they follow files added meanwhile.
#include "core/PathManager.h"
#include "core/ResourceManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"

#include <algorithm>

#include <initializer_list>

namespace
{
// FillObjectList leaves this file out of the list, so the hero cannot be chosen for placing from
// the Create bar.
const char* const kHeroFile = "Hero.xml";

LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

// A list position that lies inside a list of `size` entries: 0 for an empty list.
int ClampIndex(int index, size_t size)
{
    // The empty case must come first: the last line would otherwise yield -1. With 3 entries, an
    // index of 7 becomes 2 and -1 becomes 0.
    if (size == 0 || index < 0)
        return 0;
    return std::min(index, static_cast<int>(size) - 1);
}

void GetCategoryCB(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mObjectCategory;
}

// A new category calls for another object list, and so for a refilled bar, which is requested
// through a flag rather than done here.
void SetCategoryCB(const void* value, void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    const int category = *static_cast<const int*>(value);
    // Choosing the same category again must not throw away the object already picked, so nothing
    // is reset and no refill is asked for.
    if (category == editor.mObjectCategory)
        return;
    // The old position belongs to the previous category's list and would point at an unrelated
    // file in the new one.
    editor.mObjectListIndex = 0;
    editor.mObjectCategory = category;
    // The bar is refilled by the next update, never from inside its own callback.
    editor.mRebuildCreateBarPending = true;
}

void GetObjectIndexCB(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mObjectListIndex;
}

// Stores the position as given. It means something only against mObjectFiles as last filled, and
// FillObjectList clamps it when that list changes.
void SetObjectIndexCB(const void* value, void* clientData)
{
    Editor(clientData).mObjectListIndex = *static_cast<const int*>(value);
}

void GetPrefabIndexCB(void* value, void* clientData)
{
    *static_cast<int*>(value) = Editor(clientData).mPrefabListIndex;
}

// Stores a position in mPrefabFiles, which FillPrefabList clamps at the next build.
void SetPrefabIndexCB(const void* value, void* clientData)
{
    Editor(clientData).mPrefabListIndex = *static_cast<const int*>(value);
}

// Files a group of names under one category. Since emplace does not overwrite, a name listed under
// two categories would keep the one added first.
void Add(std::map<std::string, int>& table, int category, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        table.emplace(name, category);
}
} // namespace

// Builds the fixed table from archetype file name to category. Names are compared exactly, case
// and extension included, so a renamed file no longer matches its entry and turns up under
// CATEGORY_SPECIAL until the table follows. Files for that category need no entry here; adding one
// would take them out of the Create bar altogether.
std::map<std::string, int> LevelEditor::ObjectCategoryTable()
{
    std::map<std::string, int> table;
    // For a new archetype, add its file name to one group; the order within a group has no effect,
    // because the map sorts its keys and the bar's lists follow the folder listing.
    Add(table, CATEGORY_STATIC,
        {"BoxStaticRotating.xml",
         "BoxStaticRotatingNoRewind.xml",
         "ChamferedBoxStatic.xml",
         "Forcefield.xml",
         "GrilleCube.xml",
         "LevelGoalLightBeam.xml",
         "LevelGoal.xml",
         "HazardBoxStatic.xml",
         "Monolith.xml",
         "Pillar.xml",
         "Plane.xml",
         "PlaneKillOnTouch.xml",
         "PlatformBroken1.xml",
         "PlatformBrokenSmall1.xml",
         "PlatformBrokenThin1.xml",
         "PlatformGrille.xml",
         "PlatformGrilleSmall.xml",
         "PlatformGrilleThin.xml",
         "Tree.xml",
         "TreeLarge.xml",
         "Wall.xml",
         "BoxStaticPivoting.xml",
         "BoxStatic.xml"});
    Add(table, CATEGORY_DYNAMIC,
        {"BallLargeHeavyNoRewind.xml", "BoxNoRewind.xml", "BoxTriggerNoRewind.xml", "OrbGobbler.xml"});
    // Platforms have groups of their own, so "Platform1.xml" is found here while
    // "PlatformGrille.xml" is filed with the plain static objects above. The name's prefix does
    // not decide the category; this table does.
    Add(table, CATEGORY_STATIC_PLATFORM,
        {"HexLarge_Short_01.xml", "HexLarge_Medium_01.xml", "HexLarge_Tall_01.xml",    "HexMedium_Medium_01.xml",
         "HexMedium_Tall_01.xml", "HexSmall_Medium_01.xml", "HexSmall_Medium_02.xml",  "HexSmall_Medium_03.xml",
         "HexSmall_Short_01.xml", "HexSmall_Short_02.xml",  "HexSmall_Short_03.xml",   "HexSmall_Tall_01.xml",
         "HexSmall_Tall_02.xml",  "HexSmall_Tall_03.xml",   "Platform1.xml",           "Platform1Hover.xml",
         "PlatformMedSmall.xml",  "PlatformSmall1.xml",     "PlatformSmall1Hover.xml", "PlatformThin1.xml",
         "PlatformTiny.xml"});
    // The suffixed variants are separate files with separate entries: "HexSmall_Tall_01.xml" is a
    // static platform, but "HexSmall_Tall_01_Rise.xml" is a dynamic one. Nothing is derived from
    // the suffix, so a new variant must be listed by its full name.
    Add(table, CATEGORY_DYNAMIC_PLATFORM,
        {"Platform1Rise.xml",
         "Platform1RiseDynamic.xml",
         "PlatformDynamic1.xml",
         "PlatformMedSmallRise.xml",
         "PlatformSmall1Rise.xml",
         "PlatformSmallDynamic1.xml",
         "PlatformThinDynamic1.xml",
         "PlatformThinRiseDynamic1.xml",
         "PlatformThinRotating.xml",
         "HexMedium_Medium_01_Osc.xml",
         "HexMedium_Medium_01_Rise.xml",
         "HexMedium_Medium_01_RiseOsc.xml",
         "HexMedium_Tall_01_Osc.xml",
         "HexMedium_Tall_01_Rise.xml",
         "HexMedium_Tall_01_RiseOsc.xml",
         "HexSmall_Medium_01_Osc.xml",
         "HexSmall_Medium_01_Rise.xml",
         "HexSmall_Medium_01_RiseOsc.xml",
         "HexSmall_Medium_02_Osc.xml",
         "HexSmall_Medium_02_Rise.xml",
         "HexSmall_Medium_02_RiseOsc.xml",
         "HexSmall_Medium_03_Osc.xml",
         "HexSmall_Medium_03_Rise.xml",
         "HexSmall_Medium_03_RiseOsc.xml",
         "HexSmall_Short_01_Osc.xml",
         "HexSmall_Short_01_Rise.xml",
         "HexSmall_Short_01_RiseOsc.xml",
         "HexSmall_Short_02_Osc.xml",
         "HexSmall_Short_02_Rise.xml",
         "HexSmall_Short_02_RiseOsc.xml",
         "HexSmall_Short_03_Osc.xml",
         "HexSmall_Short_03_Rise.xml",
         "HexSmall_Short_03_RiseOsc.xml",
         "HexSmall_Tall_01_Osc.xml",
         "HexSmall_Tall_01_Rise.xml",
         "HexSmall_Tall_01_RiseOsc.xml",
         "HexSmall_Tall_02_Osc.xml",
         "HexSmall_Tall_02_Rise.xml",
         "HexSmall_Tall_02_RiseOsc.xml",
         "HexSmall_Tall_03_Osc.xml",
         "HexSmall_Tall_03_Rise.xml",
         "HexSmall_Tall_03_RiseOsc.xml",
         "HexLarge_Short_01_Dyna.xml",
         "HexLarge_Short_01_RiseDyna.xml",
         "HexLarge_Short_01_RiseDynaOsc.xml",
         "HexLarge_Medium_01_Dyna.xml",
         "HexLarge_Tall_01_Dyna.xml",
         "HexLarge_Tall_01_Rise.xml",
         "HexLarge_Tall_01_RiseDyan.xml",
         "HexMedium_Medium_01_RiseDyna.xml",
         "HexMedium_Medium_01_Dyna.xml",
         "HexMedium_Tall_01_Dyna.xml",
         "HexMedium_Tall_01_RiseDyna.xml",
         "HexSmall_Medium_01_Dyna.xml",
         "HexSmall_Medium_02_Dyna.xml",
         "HexSmall_Medium_03_Dyna.xml",
         "HexSmall_Short_01_Dyna.xml",
         "HexSmall_Short_02_Dyna.xml",
         "HexSmall_Short_03_Dyna.xml",
         "HexSmall_Tall_01_Dyna.xml",
         "HexSmall_Tall_02_Dyna.xml",
         "HexSmall_Tall_03_Dyna.xml"});
    // "Box.xml" belongs here while "BoxNoRewind.xml" is in CATEGORY_DYNAMIC, so the two never
    // share a list in the Create bar.
    Add(table, CATEGORY_REWINDABLE,
        {"Ball.xml",
         "BallLarge.xml",
         "BallLargeNoSleep.xml",
         "Box.xml",
         "BoxButton.xml",
         "BoxDoor.xml",
         "BoxDoorSTR.xml",
         "BoxFloating.xml",
         "BoxFloatingPivoting.xml",
         "BoxFloatingRotating.xml",
         "BoxFracture.xml",
         "BoxFractureNoSleep.xml",
         "BoxLarge.xml",
         "BoxNoExplode.xml",
         "BoxNoSleep.xml",
         "BoxOscillating.xml",
         "BoxSwitch.xml",
         "BoxTrigger.xml",
         "BoxTriggerMove.xml",
         "PillarDynamic.xml",
         "PillarDynamicSmallCollision.xml",
         "SpawnerObject.xml"});
    Add(table, CATEGORY_LIGHT,
        {"LightCone.xml", "LightGuide.xml", "LightPoint.xml", "LightPrism.xml", "LightRing.xml", "LightSpot.xml"});
    Add(table, CATEGORY_PARTICLE,
        {"ParticleAtmosphereMotes.xml", "ParticleBurst.xml", "ParticleFloatingCubes.xml", "ParticleFloatingPrisms.xml",
         "ParticleFloatingRocks.xml", "ParticleFloatingRocks1.xml", "ParticleFloatingRocks2.xml",
         "ParticleFloatingRocksSideways1.xml", "ParticleSpinningHexPillars.xml", "ParticleSpinningPlatformSml1.xml",
         "ParticleStream.xml", "ParticleTestBillBoard.xml", "ParticleTimeCube.xml", "ParticleTimeExplosion.xml",
         "ParticleTimeExplosionSpecial.xml", "ParticleTimeOrb.xml", "ParticleTimeRewindActive.xml", "Torch.xml"});
    return table;
}

// Answers from mObjectCategories and falls back to CATEGORY_SPECIAL for a file the table does not
// know, in line with how FillObjectList lists such files.
int LevelEditor::ObjectCategory(const std::string& fileName) const
{
    const auto found = mObjectCategories.find(fileName);
    return found == mObjectCategories.end() ? CATEGORY_SPECIAL : found->second;
}

// Rebuilds mObjectFiles from the folder for the current category, clamps the chosen position and
// returns an enumeration whose values are positions in that list. The three must stay together,
// since the bar hands back a bare position that is looked up in mObjectFiles.
plat::TwType LevelEditor::FillObjectList()
{
    const nox::PathManager* paths = nox::PathManager::Instance();
    std::vector<std::string> files;
    nox::ListFiles(paths->GetPath(NOX_PATH_OBJECTS, ""), files, "*.xml");
    mObjectFiles.clear();
    for (const std::string& file : files)
    {
        if (file == kHeroFile)
            continue;
        // CATEGORY_SPECIAL lists exactly the files the table leaves out; a file the table
        // maps to it is listed nowhere.
        const auto entry = mObjectCategories.find(file);
        // With CATEGORY_REWINDABLE chosen, "Box.xml" is listed because its entry matches,
        // "Wall.xml" is not because its entry is CATEGORY_STATIC, and a file without an entry is
        // not either. With CATEGORY_SPECIAL chosen, just the file without an entry is listed.
        const bool listed = entry == mObjectCategories.end()
                                ? mObjectCategory == CATEGORY_SPECIAL
                                : mObjectCategory != CATEGORY_SPECIAL && entry->second == mObjectCategory;
        if (listed)
            mObjectFiles.push_back(file);
    }
    // A folder that lost files since the last build must not leave the choice past the end.
    mObjectListIndex = ClampIndex(mObjectListIndex, mObjectFiles.size());

    // The entries point into the strings of mObjectFiles, so the list must be complete before this
    // loop and must not change until the enumeration is defined. A category without files gives no
    // entries at all, not the "None" that DefineEnumFromList would supply.
    std::vector<plat::TwEnumVal> entries;
    for (size_t i = 0; i < mObjectFiles.size(); ++i)
        entries.push_back(plat::TwEnumVal{static_cast<int>(i), mObjectFiles[i].c_str()});
    return plat::TwDefineEnum("AvailableObjects", entries.data(), static_cast<unsigned>(entries.size()));
}

// Refreshes mPrefabFiles and pulls the choice back inside it, so a position kept from an earlier
// build stays usable: choice 4 in a list that has shrunk to 2 files becomes 1. The enumeration
// itself is defined by BuildCreateBar.
void LevelEditor::FillPrefabList()
{
    nox::ListFiles(nox::PathManager::Instance()->GetPath(NOX_PATH_PREFAB, ""), mPrefabFiles, "*.xml");
    mPrefabListIndex = ClampIndex(mPrefabListIndex, mPrefabFiles.size());
}

// Fills the bar from scratch, both when the bars are made and when a changed category asks for a
// refill. mObjectCategory and the two list positions live in the editor, so they survive the
// removal of the variables.
void LevelEditor::BuildCreateBar()
{
    plat::TwBar* bar = mBars[kCreateBar];
    if (!bar)
        return;
    plat::TwRemoveAllVars(bar);
    const int mode = CurrentMode();

    // DefineEnumFromList values these texts 0, 1, 2 and so on, and SetCategoryCB takes that value
    // as the category itself. The two agree because the loop runs in category order, which
    // requires CATEGORY_SPECIAL to be 0 and the categories to have no gaps.
    std::vector<std::string> categories;
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    // Without the name table an empty text is still pushed, so the count and the positions of the
    // categories do not shift.
    for (int category = CATEGORY_SPECIAL; category < NOX_CATEGORY_NUM; ++category)
        categories.push_back(names ? names->GetString("NOX_GAME_OBJECT_CATEGORY", category) : std::string());
    AddEditorEnumVar(bar, mode, "Category", SetCategoryCB, GetCategoryCB, this, "", "ObjectCategory", categories,
                     false);

    // Has to run before the variable is added: it supplies the type and brings mObjectListIndex
    // inside the new list, which is what GetObjectIndexCB then reports.
    const plat::TwType objects = FillObjectList();
    AddEditorVarCB(bar, mode, "Object List", objects, SetObjectIndexCB, GetObjectIndexCB, this, "", false);

    // mPrefabFiles must be filled before the next call reads it to define the enumeration. An
    // empty folder shows the single entry "None", with the position at 0.
    FillPrefabList();
    AddEditorEnumVar(bar, mode, "Prefab List", SetPrefabIndexCB, GetPrefabIndexCB, this, "", "AvailablePrefabs",
                     mPrefabFiles, false);

    // Written directly into the member, so no callback runs when the box is ticked.
    plat::TwAddVarRW(bar, "Create On Centre", plat::TW_TYPE_BOOLCPP, &mCreateOnCentre, "");
}
