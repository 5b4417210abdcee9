// The game's start-up registration with the whole engine on the scripted platform: the
// enumeration tables as data files name them, every factory with its class and page size,
// the message handlers, the progress lines, and what a second registration does.
#include "game/Registration.h"

#include "ai/AIManager.h"
#include "ai/BSplineMessage.h"
#include "ai/TriggerRegionMessage.h"
#include "audio/AudioLayeringManager.h"
#include "core/Factory.h"
#include "core/StringToEnum.h"
#include "game/ai/AIEnemyIdleState.h"
#include "game/ai/AIEnemyPursuitState.h"
#include "game/ai/AIEnemyShootState.h"
#include "game/ai/AIPatrolState.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/audio/SFXEffectComponent.h"
#include "game/audio/SoundRewindComponent.h"
#include "game/contact/AttachToPlatformComponent.h"
#include "game/contact/PushComponent.h"
#include "game/contact/StopOnTouchComponent.h"
#include "game/contact/WakeUpComponent.h"
#include "game/doors/ActivateComponent.h"
#include "game/doors/DoorComponent.h"
#include "game/gameplay/FlockingComponent.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/gameplay/OscillateComponent.h"
#include "game/hazards/DeathDissolveComponent.h"
#include "game/hazards/EatOnTouchComponent.h"
#include "game/hazards/GamePlayDataComponent.h"
#include "game/hazards/KillOnTouchComponent.h"
#include "game/level/ControlPointComponent.h"
#include "game/level/LevelGoalComponent.h"
#include "game/movers/GravityManipulatorComponent.h"
#include "game/movers/PivotingComponent.h"
#include "game/movers/RandomResizeComponent.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/movers/ScalingObjectComponent.h"
#include "game/pickups/CollectComponent.h"
#include "game/pickups/DetonateOnTouchComponent.h"
#include "game/rewind/TimeRewindBulletComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "game/setpieces/BossComponent.h"
#include "game/setpieces/CameraAttachmentComponent.h"
#include "game/setpieces/CinematicOnRewindComponent.h"
#include "game/setpieces/ClothComponent.h"
#include "game/setpieces/ExplosionForceComponent.h"
#include "game/setpieces/FractureComponent.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "game/setpieces/SkyboxManipulatorComponent.h"
#include "game/setpieces/UITriggerComponent.h"
#include "game/spawning/FadeOutComponent.h"
#include "game/spawning/LifeTimeComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "game/timeline/KeyFrameComponent.h"
#include "game/timeline/TimelineButtons.h"
#include "game/ui/ButtonChangeResolution.h"
#include "game/ui/FadeOutButtons.h"
#include "game/ui/GameButtonTypes.h"
#include "game/ui/SliderButtons.h"
#include "game/ui/StateButtons.h"
#include "game/ui/StepButtons.h"
#include "game/ui/ToggleButtons.h"
#include "objects/GameObjectManager.h"
#include "support/SystemLogLines.h"
#include "support/UITestWorld.h"
#include "ui/HighlightButtonOnHover.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Runs the game's registration sequence inside the test world, then reads back what it left in the
// engine: the name tables, the factory lists, the classes' message handler maps and the log. The
// fixture overrides RegisterGame, and each test calls Start before it looks at anything. Factories
// are checked through rows: ROW pairs an id and page size with the PageOf function for one class,
// and ExpectFactories runs the rows against a list and then compares the complete sets of ids. The
// other tests register a second time, send messages through an object and load archetypes naming
// special component types.
class RegistrationTest : public uitest::UIWorld
{
protected:
    // The order matters to the test of the progress lines, which expects enums, components, AI
    // states, buttons and audio conditions in this sequence. A step added here that logs a line
    // beginning with "Registering " has to be added to that list too.
    void RegisterGame() override
    {
        // As the program entry registers the game.
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        RegisterAIStates();
        RegisterGameButtons();
        SetupSaveFolder();
        RegisterAudioLayeringConditions();
    }
};

// The page size of the factory registered under `id`, or 0 when that factory does not make
// a T.
template <class Base, class T> unsigned PageOf(const nox::FactoryList<Base>& list, int id)
{
    // A missing id gives 0, just as a factory of the wrong class does. No row expects a page size
    // of 0, so both cases fail the comparison in ExpectFactories.
    const auto found = list.find(id);
    if (found == list.end())
        return 0;
    // Factory<Base, T> is a separate type for each T, so the cast succeeds just when the
    // registered factory was made for this class. A factory that makes another component with the
    // same page size still comes out as null.
    const auto* factory = dynamic_cast<const nox::Factory<Base, T>*>(found->second);
    return factory ? factory->mAllocator->GetConfig().mObjectsPerPage : 0;
}

// One expected registration. The class is known only at compile time, so the row keeps it as a
// pointer to the matching PageOf instance; that gives rows for different classes one common type
// and lets them share a vector.
template <class Base> struct FactoryRow
{
    int id;
    unsigned perPage;
    unsigned (*page)(const nox::FactoryList<Base>&, int);
    const char* className;
};

// Names the class once and uses it twice, as the template argument of PageOf and as the text shown
// on failure. For example ROW(C, 27, 2, TimeRewindStreamGunComponent) becomes a FactoryRow<C>
// holding 27, 2, &PageOf<C, TimeRewindStreamGunComponent> and "TimeRewindStreamGunComponent".
#define ROW(Base, id, perPage, Class)                                                                                  \
    FactoryRow<Base>                                                                                                   \
    {                                                                                                                  \
        id, perPage, &PageOf<Base, Class>, #Class                                                                      \
    }

// Checks a list in both directions: each row must find its class and page size, and the list may
// hold no id beyond the rows and `others`. The ids in `others` are checked for presence alone, not
// for class or page size.
template <class Base>
void ExpectFactories(const nox::FactoryList<Base>& list, const std::vector<FactoryRow<Base>>& rows,
                     const std::set<int>& others = {})
{
    std::set<int> expected = others;
    for (const FactoryRow<Base>& row : rows)
    {
        SCOPED_TRACE(row.className);
        // On a mismatch the actual value tells the cases apart: 0 means the id is absent or makes
        // another class, any other number is the page size really configured.
        EXPECT_EQ(row.perPage, row.page(list, row.id)) << "id " << row.id;
        expected.insert(row.id);
    }
    std::set<int> registered;
    for (const auto& entry : list)
        registered.insert(entry.first);
    // Comparing whole sets catches what the rows cannot: a factory registered under an id nobody
    // listed, such as one of the gaps. It also reports an id from `others` that has gone missing.
    EXPECT_EQ(expected, registered);
}
} // namespace

// Each enumerator is looked up from name to value and from value back to name, and then the
// table's complete list of names is compared, so a missing, renamed, renumbered or additional
// enumerator fails. Data files refer to these names, so a change here reaches the assets as well.
TEST_F(RegistrationTest, DataFilesNameEveryEnumeratorOfTheElevenGameTables)
{
    Start();
    const nox::StringToEnum& table = *mSystem->mStringToEnum;
    // Every table, its enumerators in ascending value order.
    const std::map<std::string, std::vector<std::pair<std::string, s32>>> tables = {
        {"GAME_MANAGER_TYPES", {{"GAME_MT_TIMEREWIND", 0}, {"GAME_MT_GAMESOUND", 1}, {"GAME_MT_SAVE", 2}}},
        {"GAME_COMPONENT_TYPES",
         {{"GAME_CT_TIMEREWIND", 14},
          {"GAME_CT_TIMEREWINDBULLET", 15},
          {"GAME_CT_SCALINGOBJECT", 16},
          {"GAME_CT_HEROCONTROL", 17},
          {"GAME_CT_LEVELGOAL", 18},
          {"GAME_CT_RANDOMRESIZE", 19},
          {"GAME_CT_ROTATINGOBJECT", 20},
          {"GAME_CT_GAMEPLAYDATA", 21},
          {"GAME_CT_EXPLOSIONFORCE", 22},
          {"GAME_CT_SPAWNER", 23},
          {"GAME_CT_LIFETIME", 24},
          {"GAME_CT_KILLONTOUCH", 25},
          {"GAME_CT_DEATHDISSOLVE", 26},
          {"GAME_CT_TIMEREWINDSTREAMGUN", 27},
          {"GAME_CT_PIVOTING", 28},
          {"GAME_CT_SFXEFFECT", 29},
          {"GAME_CT_SOUNDREWIND", 30},
          {"GAME_CT_DOOR", 31},
          {"GAME_CT_FRACTURE", 32},
          {"GAME_CT_TRIGGERUI", 33},
          {"GAME_CT_WAKEUP", 34},
          {"GAME_CT_ATTACHTOPLATFORM", 35},
          {"GAME_CT_CONTROL_POINT", 36},
          {"GAME_CT_DETONTOUCH", 37},
          {"GAME_CT_FADEOUT", 38},
          {"GAME_CT_PUSH", 39},
          {"GAME_CT_ACTIVATE", 40},
          {"GAME_CT_EATONTOUCH", 41},
          {"GAME_CT_ROLLCHASE", 42},
          {"GAME_CT_STOPONTOUCH", 43},
          {"GAME_CT_OSCILLATE", 44},
          {"GAME_CT_GRAVMANIP", 45},
          {"GAME_CT_CLOTH", 46},
          {"GAME_CT_CINEONREWIND", 47},
          {"GAME_CT_SPLINE_OBJ", 48},
          {"GAME_CT_CAMERA_ATTACHMENT", 49},
          {"GAME_CT_KEY_FRAME", 50},
          {"GAME_CT_SKYMANIP", 51},
          {"GAME_CT_COLLECT", 52},
          {"GAME_CT_SHATTEREDMEMORY", 53},
          {"GAME_CT_FLOCKING", 54},
          {"GAME_CT_BOSS", 55},
          {"GAME_CT_NUM", 56}}},
        {"GAME_OBJECT_FLAGS",
         {{"GAME_GOF_REWIND_LOADED", 1}, {"GAME_GOF_DONT_REWIND", 2}, {"GAME_GOF_CANNOT_SINGLE_REWIND", 4}}},
        {"GAME_OBJECT_TYPES",
         {{"GAME_GOT_CAN_REWIND", 0x4},
          {"GAME_GOT_PLAYER", 0x8},
          {"GAME_GOT_ENEMYBULLET", 0x10},
          {"GAME_GOT_ENEMY", 0x20},
          {"GAME_GOT_GIZMO", 0x40},
          {"GAME_GOT_CAN_SINGLE_REWIND", 0x80},
          {"GAME_GOT_DESTROY_ON_COLLISION", 0x100},
          {"GAME_GOT_DYNAMIC_ACTOR", 0x200},
          {"GAME_GOT_CAN_EXPLODE", 0x400},
          {"GAME_GOT_EDITOR_HIDDEN_OBJ", 0x800},
          {"GAME_GOT_CONTROL_POINT", 0x1000},
          {"GAME_GOT_IGNORE_FOR_STR", 0x2000},
          {"GAME_GOT_UI_NEED_SAVING", 0x4000},
          {"GAME_GOT_GUN_SPLINE", 0x8000},
          {"GAME_GOT_TEMP_OBJECT", 0x10000},
          {"GAME_GOT_CANNOT_PUSH", 0x20000},
          {"GAME_GOT_EDITOR_CAMERA_OBJ", 0x40000},
          {"GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME", 0x80000},
          {"GAME_GOT_EDITOR_KEY_FRAME_ROTATION", 0x100000},
          {"GAME_GOT_STATIC", 0x200000},
          {"GAME_GOT_CAN_MINIMAL_REWIND", 0x400000}}},
        {"GAME_AISTATE_TYPES",
         {{"GAME_AI_ENEMY_IDLE", 0}, {"GAME_AI_PATROL", 1}, {"GAME_AI_ENEMY_PURSUIT", 2}, {"GAME_AI_ENEMY_SHOOT", 3}}},
        {"GAME_BUTTON_TYPE",
         {{"NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE", 6},
          {"NOX_GAME_BUTTON_PUSH_SUB_MENU_STATE", 7},
          {"NOX_GAME_BUTTON_CHANGE_MAIN_MENU_STATE", 8},
          {"NOX_GAME_BUTTON_QUIT_GAME", 9},
          {"NOX_GAME_BUTTON_TOGGLE_FULLSCREEN", 10},
          {"NOX_GAME_BUTTON_TOGGLE_SOUND", 11},
          {"NOX_GAME_BUTTON_POP_STATE", 12},
          {"NOX_GAME_BUTTON_RESTART_STATE", 13},
          {"NOX_GAME_BUTTON_CHANGE_VOLUME", 14},
          {"NOX_GAME_BUTTON_VOLUME_SLIDER", 15},
          {"NOX_GAME_BUTTON_CHANGE_SENSITIVITY", 16},
          {"NOX_GAME_BUTTON_SENSITIVITY_SLIDER", 17},
          {"NOX_GAME_BUTTON_BAR_SENSITIVITY", 18},
          {"NOX_GAME_BUTTON_BAR_VOLUME", 19},
          {"NOX_GAME_BUTTON_TOGGLE_PARTICLES", 20},
          {"NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING", 21},
          {"NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE", 22},
          {"NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER", 23},
          {"NOX_GAME_BUTTON_EDITOR_SCROLL_BAR", 24},
          {"NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER", 25},
          {"NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR", 26},
          {"NOX_GAME_BUTTON_EDITOR_KEY_FRAME", 27},
          {"NOX_GAME_BUTTON_CHANGE_RESOLUTION", 28}}},
        {"GAME_DOOR_TYPES",
         {{"GAME_DOOR_TRIGGER", 0},
          {"GAME_DOOR_TOGGLE", 1},
          {"GAME_DOOR_TIMELIMIT", 2},
          {"GAME_DOOR_PERSIST", 3},
          {"GAME_DOOR_FULLPERSIST", 4},
          {"GAME_DOOR_NUM", 5}}},
        // The count is 129, not the next bit.
        {"GAME_OSCILLATE_TYPES",
         {{"GAME_OSC_POSITION", 2},
          {"GAME_OSC_COLOR", 4},
          {"GAME_OSC_ROTATION", 8},
          {"GAME_OSC_ALPHA", 16},
          {"GAME_OSC_LIGHT_ATT", 32},
          {"GAME_OSC_LIGHT_COL", 64},
          {"GAME_OSC_SHATTER", 128},
          {"GAME_OSC_NUM", 129}}},
        {"GAME_CLOTH_INTEGRATOR_TYPES",
         {{"GAME_CLOTH_INTEGRATOR_EULER", 0},
          {"GAME_CLOTH_INTEGRATOR_RK4", 1},
          {"GAME_CLOTH_INTEGRATOR_MDPT", 2},
          {"GAME_CLOTH_INTEGRATOR_NUM", 3}}},
        {"GAME_TRIGGERUI_TYPES",
         {{"GAME_TRIGGERUI_TOGGLE", 0},
          {"GAME_TRIGGERUI_TIMELIMIT", 1},
          {"GAME_TRIGGERUI_FULLPERSIST", 2},
          {"GAME_TRIGGERUI_NUM", 3}}},
        {"AUDIO_LAYERING_CONDITION_TYPE",
         {{"CONDITION_TIME_ELAPSED", 0},
          {"CONDITION_DISTANCE_MOVED", 1},
          {"CONDITION_KEY_INPUT", 2},
          {"CONDITION_HAS_STR_TARGET", 3},
          {"CONDITION_HAS_STR_OBJECT", 4}}},
    };
    // A map keeps just the first of two entries with the same key, so a table name repeated by
    // mistake above would silently drop a table. The count shows that.
    ASSERT_EQ(11u, tables.size());
    for (const auto& enumeration : tables)
    {
        SCOPED_TRACE(enumeration.first);
        std::vector<std::string> names;
        for (const auto& entry : enumeration.second)
        {
            names.push_back(entry.first);
            // No enumerator above has the value -1, so a lookup that leaves the variable untouched
            // also fails the comparison of values.
            s32 value = -1;
            EXPECT_TRUE(table.FindValue(entry.first, value)) << entry.first;
            EXPECT_EQ(entry.second, value) << entry.first;
            // The way back needs the table's name because values repeat between tables: 0 is
            // GAME_MT_TIMEREWIND in one and GAME_DOOR_TRIGGER in another. The way from name to
            // value above does without it, so names have to be unique across the tables.
            EXPECT_EQ(entry.first, table.GetString(enumeration.first, entry.second));
        }
        // The order counts here too: the names must come back in ascending order of value, as they
        // are listed above.
        EXPECT_EQ(names, table.GetString(enumeration.first));
    }
    // Compared with an empty vector instead of asking empty(), so that a failure prints the
    // messages themselves.
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// Covers the four factory lists the game adds to, then the log. A gap is an id that has an
// enumerator but no factory: GAME_CT_SPLINE_OBJ is 48 and NOX_GAME_BUTTON_EDITOR_KEY_FRAME is 27,
// and both must stay absent from their lists.
TEST_F(RegistrationTest, EveryFactoryMakesItsClassWithItsPageSizeAndTheGapsStayEmpty)
{
    Start();
    using C = nox::Component;
    // A new component needs a row here, an enumerator in the table test above and one more in the
    // count of the second registration test below. The page size is the number of objects the
    // factory's allocator puts in one page, so a change of it in the registration shows up here as
    // well.
    ExpectFactories<C>(mSystem->mObjectManager->mComponentFactories,
                       {
                           ROW(C, 14, 128, TimeRewindComponent),
                           ROW(C, 15, 128, TimeRewindBulletComponent),
                           ROW(C, 16, 128, ScalingObjectComponent),
                           ROW(C, 17, 128, HeroControlComponent),
                           ROW(C, 18, 128, LevelGoalComponent),
                           ROW(C, 19, 128, RandomResizeComponent),
                           ROW(C, 20, 128, RotatingObjectComponent),
                           ROW(C, 21, 128, GamePlayDataComponent),
                           ROW(C, 22, 128, ExplosionForceComponent),
                           ROW(C, 23, 128, SpawnerComponent),
                           ROW(C, 24, 128, LifeTimeComponent),
                           ROW(C, 25, 128, KillOnTouchComponent),
                           ROW(C, 26, 128, DeathDissolveComponent),
                           ROW(C, 27, 2, TimeRewindStreamGunComponent),
                           ROW(C, 28, 128, PivotingComponent),
                           ROW(C, 29, 32, SFXEffectComponent),
                           ROW(C, 30, 32, SoundRewindComponent),
                           ROW(C, 31, 128, DoorComponent),
                           ROW(C, 32, 128, FractureComponent),
                           ROW(C, 33, 128, UITriggerComponent),
                           ROW(C, 34, 128, WakeUpComponent),
                           ROW(C, 35, 128, AttachToPlatformComponent),
                           ROW(C, 36, 32, ControlPointComponent),
                           ROW(C, 37, 8, DetonateOnTouchComponent),
                           ROW(C, 38, 128, FadeOutComponent),
                           ROW(C, 39, 32, PushComponent),
                           ROW(C, 40, 32, ActivateComponent),
                           ROW(C, 41, 32, EatOnTouchComponent),
                           ROW(C, 42, 32, RollAndChaseTargetComponent),
                           ROW(C, 43, 32, StopOnTouchComponent),
                           ROW(C, 44, 128, OscillateComponent),
                           ROW(C, 45, 128, GravityManipulatorComponent),
                           ROW(C, 46, 32, ClothComponent),
                           ROW(C, 47, 128, CinematicOnRewindComponent),
                           ROW(C, 49, 32, CameraAttachmentComponent),
                           ROW(C, 50, 32, KeyFrameComponent),
                           ROW(C, 51, 128, SkyboxManipulatorComponent),
                           ROW(C, 52, 32, CollectComponent),
                           ROW(C, 53, 32, ShatteredMemoryComponent),
                           ROW(C, 54, 32, FlockingComponent),
                           ROW(C, 55, 128, BossComponent),
                       },
                       // The engine's own components, 0 to 12; 13 and 48 have none.
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    using A = nox::AIState;
    // No further ids are passed, so the list must hold exactly these four states.
    ExpectFactories<A>(nox::TheAIManager()->mAIStateFactories,
                       {ROW(A, 0, 512, AIEnemyIdleState), ROW(A, 1, 512, AIPatrolState),
                        ROW(A, 2, 512, AIEnemyPursuitState), ROW(A, 3, 512, AIEnemyShootState)});

    using B = nox::BaseButton;
    // Id 5 has a row of its own although its class belongs to the engine, because the game's
    // registration is what adds it. That is why the second registration test counts 23 buttons: 5,
    // then 6 to 26, then 28.
    ExpectFactories<B>(mSystem->mUIManager->mButtonFactories,
                       {
                           ROW(B, 5, 128, nox::HighlightButtonOnHover),
                           ROW(B, 6, 16, ButtonChangeGameplayState),
                           ROW(B, 7, 16, ButtonPushSubMenuState),
                           ROW(B, 8, 16, ButtonChangeMainMenuState),
                           ROW(B, 9, 16, ButtonQuitGame),
                           ROW(B, 10, 16, ButtonToggleFullscreen),
                           ROW(B, 11, 16, ButtonToggleSound),
                           ROW(B, 12, 16, ButtonPopState),
                           ROW(B, 13, 16, ButtonRestartState),
                           ROW(B, 14, 16, ButtonChangeVolume),
                           ROW(B, 15, 16, ButtonSliderVolume),
                           ROW(B, 16, 16, ButtonChangeSensitivity),
                           ROW(B, 17, 16, ButtonSlideSensitivity),
                           ROW(B, 18, 16, ButtonBarSensitivity),
                           ROW(B, 19, 16, ButtonBarVolume),
                           ROW(B, 20, 16, ButtonToggleParticles),
                           ROW(B, 21, 16, ButtonTogglePostProcessing),
                           ROW(B, 22, 16, ButtonChangeEditorAnimationRange),
                           ROW(B, 23, 16, ButtonSliderAnimation),
                           ROW(B, 24, 16, ButtonScrollBarAnimation),
                           ROW(B, 25, 16, ButtonSliderTimeLine),
                           ROW(B, 26, 16, ButtonScrollBarTimeLine),
                           ROW(B, 28, 16, ButtonChangeResolution),
                       },
                       // The engine's own behaviours; 27 has none.
                       {0, 1, 2, 3, 4});

    using L = nox::AudioLayeringBaseCondition;
    // The class names do not all mirror the enumerators: CONDITION_DISTANCE_MOVED, value 1, is
    // made by ConditionDistanceTravelled. The id is what ties the two together.
    ExpectFactories<L>(mSystem->mAudioLayeringManager->mConditionFactories,
                       {ROW(L, 0, 8, ConditionTimeElapsed), ROW(L, 1, 8, ConditionDistanceTravelled),
                        ROW(L, 2, 8, ConditionKeyInput), ROW(L, 3, 8, ConditionSTRTarget),
                        ROW(L, 4, 8, ConditionSTRObject)});

    // Every registration but the handlers' says so in the log file, in the entry's order.
    std::vector<std::string> progress;
    const std::string log = test::LogFile();
    // Reading starts at the first of the game's own progress lines, so anything the engine logged
    // before it is left out. The 12 compared below is the length of "Registering " with its space;
    // lines in between that begin otherwise are passed over.
    for (const std::string& line : test::Lines(log.substr(log.find("Registering game enums"))))
        if (line.compare(0, 12, "Registering ") == 0)
            progress.push_back(line);
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"Registering game enums", "Registering game components",
                                        "Registering AI States", "Registering game logic button behavior",
                                        "Registering game audio layering condition behavior"}),
              progress);
}

// Registering an id that is already taken must raise one assertion and leave the list as it was.
// The assertions are collected by the test support, so the run goes on past each of them and they
// can be counted.
TEST_F(RegistrationTest, ASecondRegistrationFailsOnEveryFactoryAndKeepsTheFirst)
{
    Start();
    // These are copies, not references; a reference would follow any change and compare equal to
    // itself. A list maps ids to factory pointers, so equality later means that the very same
    // factory objects are still in place, not merely similar ones.
    const nox::FactoryList<nox::Component> components = mSystem->mObjectManager->mComponentFactories;
    const nox::FactoryList<nox::AIState> states = nox::TheAIManager()->mAIStateFactories;
    const nox::FactoryList<nox::BaseButton> buttons = mSystem->mUIManager->mButtonFactories;
    const nox::FactoryList<nox::AudioLayeringBaseCondition> conditions =
        mSystem->mAudioLayeringManager->mConditionFactories;

    // Only the four steps that fill factory lists are repeated. The enums, the message handlers
    // and the save folder are left alone, so each assertion caught below comes from a factory.
    RegisterGameComponents();
    RegisterAIStates();
    RegisterGameButtons();
    RegisterAudioLayeringConditions();

    // 41 components, 4 AI states, 23 buttons, 5 conditions.
    EXPECT_EQ(std::vector<std::string>(41 + 4 + 23 + 5, "cur == factoryList.end()"), test::Caught().asserts);
    EXPECT_EQ(components, mSystem->mObjectManager->mComponentFactories);
    EXPECT_EQ(states, nox::TheAIManager()->mAIStateFactories);
    EXPECT_EQ(buttons, mSystem->mUIManager->mButtonFactories);
    EXPECT_EQ(conditions, mSystem->mAudioLayeringManager->mConditionFactories);
}

// Looks first at the handler map each class holds, then at delivery through a real object. The
// maps are reached by static calls, so no component has to be made for the first part.
TEST_F(RegistrationTest, EachMessageReachesOnlyTheHandlerItsClassRegistered)
{
    Start();
    // The maps are keyed by the message's type, so these three keys stand for the three message
    // classes a handler may be registered for in this test.
    const nox::TypeKey region{typeid(nox::TriggerRegionMessage)};
    const nox::TypeKey spline{typeid(nox::BSplineMessage)};
    const nox::TypeKey time{typeid(TimeUpdateMessage)};
    // A row looks up just the message its class should handle and writes false for the other two.
    // Together with a handler count of 1, a true flag then proves that the expected handler is
    // there and that it is the only one.
    struct Case
    {
        const char* className;
        std::size_t handlers;
        bool hasRegion;
        bool hasSpline;
        bool hasTime;
    };
    // Eight of the ten classes listen for the trigger region; HeroControlComponent listens for the
    // spline and OscillateComponent for the time update.
    const Case cases[] = {
        {"DoorComponent", DoorComponent::Handlers().size(), DoorComponent::Handlers().count(region) > 0, false, false},
        {"UITriggerComponent", UITriggerComponent::Handlers().size(), UITriggerComponent::Handlers().count(region) > 0,
         false, false},
        {"ActivateComponent", ActivateComponent::Handlers().size(), ActivateComponent::Handlers().count(region) > 0,
         false, false},
        {"SpawnerComponent", SpawnerComponent::Handlers().size(), SpawnerComponent::Handlers().count(region) > 0, false,
         false},
        {"HeroControlComponent", HeroControlComponent::Handlers().size(), false,
         HeroControlComponent::Handlers().count(spline) > 0, false},
        {"DetonateOnTouchComponent", DetonateOnTouchComponent::Handlers().size(),
         DetonateOnTouchComponent::Handlers().count(region) > 0, false, false},
        {"GravityManipulatorComponent", GravityManipulatorComponent::Handlers().size(),
         GravityManipulatorComponent::Handlers().count(region) > 0, false, false},
        {"SkyboxManipulatorComponent", SkyboxManipulatorComponent::Handlers().size(),
         SkyboxManipulatorComponent::Handlers().count(region) > 0, false, false},
        {"CollectComponent", CollectComponent::Handlers().size(), CollectComponent::Handlers().count(region) > 0, false,
         false},
        {"OscillateComponent", OscillateComponent::Handlers().size(), false, false,
         OscillateComponent::Handlers().count(time) > 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(1u, c.handlers);
        // Passes on whichever flag the row looked up. If a class had swapped its handler for one
        // of another message, the count would still be 1, but this would fail.
        EXPECT_TRUE(c.hasRegion || c.hasSpline || c.hasTime);
    }
    // An empty map is valid too. This class goes onto the listener below as the component that has
    // no handler to offer.
    EXPECT_TRUE(CinematicOnRewindComponent::Handlers().empty());

    // Delivered through an object: the hero's controller hears the spline, a component
    // without a handler for the message ignores it.
    DefineArchetype("Listener.xml", R"(<Object>
        <Component Type="GAME_CT_HEROCONTROL"/>
        <Component Type="GAME_CT_CINEONREWIND"/>
        <Component Type="GAME_CT_CONTROL_POINT"/>
      </Object>)");
    nox::GameObject* listener = Make("Listener.xml", glm::vec3(0.0f));
    ASSERT_NE(nullptr, listener);
    auto* hero = listener->FindComponent<HeroControlComponent>();
    ASSERT_NE(nullptr, hero);
    // The region message goes first, while the hero still has control. Sent after the spline
    // message it would prove nothing, since control would be gone already.
    nox::TriggerRegionMessage fired("Gate", 1, 1, "Hero", 8, "Listener", 0);
    listener->SendMessage(fired);
    EXPECT_TRUE(hero->HasControl());
    nox::BSplineMessage started(nox::BSplineMessage::kStarted);
    listener->SendMessage(started);
    // The start of the spline takes control away from the hero, which is the visible sign that the
    // message reached its handler through the object.
    EXPECT_FALSE(hero->HasControl());
    // Neither message may raise an assertion, although the object carries a component with no
    // handler for either.
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
}

// Sets two component types that look alike in the enum table side by side. GAME_CT_KEY_FRAME, 50,
// has a factory and can be loaded; GAME_CT_SPLINE_OBJ, 48, has a name but no factory.
TEST_F(RegistrationTest, ArchetypesNamingTheEditorsKeyFrameLoadInEveryBuildButNoneMayNameTheSplineObject)
{
    Start();
    // Both components carry child elements, and the control point's include a nested one under a
    // made-up tag. They must load without an error box all the same.
    nox::GameObject* keyed = DefineArchetype("Keyed.xml", R"(<Object>
        <Component Type="GAME_CT_KEY_FRAME"><Time>2</Time></Component>
        <Component Type="GAME_CT_CONTROL_POINT"><Tag>x</Tag><SomeTagWithChildren><A/></SomeTagWithChildren></Component>
      </Object>)");
    EXPECT_NE(nullptr, keyed->FindComponent<KeyFrameComponent>());
    EXPECT_NE(nullptr, keyed->FindComponent<ControlPointComponent>());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);

    // The type name still resolves, as the enumerator exists; it is the search for a factory that
    // fails. The archetype itself is still made, just without that component.
    nox::GameObject* spline = DefineArchetype("Spline.xml", R"(<Object>
        <Component Type="GAME_CT_SPLINE_OBJ"/>
      </Object>)");
    // Looked up by type id, because there is no registered class to ask for as FindComponent does
    // above.
    EXPECT_EQ(nullptr, spline->FindComponentByType(GAME_CT_SPLINE_OBJ));
    // The failure must be reported in the log, and exactly once for the single component in the
    // archetype.
    EXPECT_EQ(1u, Logged("GameObjectManager::MakeComponent | Unable to find component factory for component type: "));
}
