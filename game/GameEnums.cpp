/*
 * Builds the tables that let data files name the game's enumerators. Each constant array pairs
 * enumerator names with their values, and AddGameEnumTables adds the arrays to the caller's
 * StringToEnum, each under a text name; the music-layer conditions come from a function of their
 * own. RegisterGameEnums calls it at start-up, before the main loop's first step loads the first
 * state, so the names are known by then. The arrays are kept by hand: an enumerator added to its
 * enumeration without an entry here still compiles, but its name is not registered.
 */
#include "game/GameEnums.h"

#include "core/StringToEnum.h"
#include "game/ai/AIStateTypes.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/ui/GameButtonTypes.h"

namespace
{
// Manager ids run from 0 to 2. Unlike the component table there is no closing NUM entry, so a
// fourth manager needs just its enumerator and its entry here.
const nox::EnumTableEntry kManagerTypes[] = {NOX_ENUMERATOR(GAME_MT_TIMEREWIND), NOX_ENUMERATOR(GAME_MT_GAMESOUND),
                                             NOX_ENUMERATOR(GAME_MT_SAVE)};

// The ids run without a gap from 14 to GAME_CT_BOSS at 55, which makes 42 of them. GAME_CT_NUM is
// registered as well, as 56: one past the last id, not the number of game components.
// GAME_CT_SPLINE_OBJ (48) has a name here although RegisterGameComponents adds no factory for it,
// so finding a name in this table does not prove that the component can be made.
const nox::EnumTableEntry kComponentTypes[] = {NOX_ENUMERATOR(GAME_CT_TIMEREWIND),
                                               NOX_ENUMERATOR(GAME_CT_TIMEREWINDBULLET),
                                               NOX_ENUMERATOR(GAME_CT_SCALINGOBJECT),
                                               NOX_ENUMERATOR(GAME_CT_HEROCONTROL),
                                               NOX_ENUMERATOR(GAME_CT_LEVELGOAL),
                                               NOX_ENUMERATOR(GAME_CT_RANDOMRESIZE),
                                               NOX_ENUMERATOR(GAME_CT_ROTATINGOBJECT),
                                               NOX_ENUMERATOR(GAME_CT_GAMEPLAYDATA),
                                               NOX_ENUMERATOR(GAME_CT_EXPLOSIONFORCE),
                                               NOX_ENUMERATOR(GAME_CT_SPAWNER),
                                               NOX_ENUMERATOR(GAME_CT_LIFETIME),
                                               NOX_ENUMERATOR(GAME_CT_KILLONTOUCH),
                                               NOX_ENUMERATOR(GAME_CT_DEATHDISSOLVE),
                                               NOX_ENUMERATOR(GAME_CT_TIMEREWINDSTREAMGUN),
                                               NOX_ENUMERATOR(GAME_CT_PIVOTING),
                                               NOX_ENUMERATOR(GAME_CT_SFXEFFECT),
                                               NOX_ENUMERATOR(GAME_CT_SOUNDREWIND),
                                               NOX_ENUMERATOR(GAME_CT_DOOR),
                                               NOX_ENUMERATOR(GAME_CT_FRACTURE),
                                               NOX_ENUMERATOR(GAME_CT_TRIGGERUI),
                                               NOX_ENUMERATOR(GAME_CT_WAKEUP),
                                               NOX_ENUMERATOR(GAME_CT_ATTACHTOPLATFORM),
                                               NOX_ENUMERATOR(GAME_CT_CONTROL_POINT),
                                               NOX_ENUMERATOR(GAME_CT_DETONTOUCH),
                                               NOX_ENUMERATOR(GAME_CT_FADEOUT),
                                               NOX_ENUMERATOR(GAME_CT_PUSH),
                                               NOX_ENUMERATOR(GAME_CT_ACTIVATE),
                                               NOX_ENUMERATOR(GAME_CT_EATONTOUCH),
                                               NOX_ENUMERATOR(GAME_CT_ROLLCHASE),
                                               NOX_ENUMERATOR(GAME_CT_STOPONTOUCH),
                                               NOX_ENUMERATOR(GAME_CT_OSCILLATE),
                                               NOX_ENUMERATOR(GAME_CT_GRAVMANIP),
                                               NOX_ENUMERATOR(GAME_CT_CLOTH),
                                               NOX_ENUMERATOR(GAME_CT_CINEONREWIND),
                                               NOX_ENUMERATOR(GAME_CT_SPLINE_OBJ),
                                               NOX_ENUMERATOR(GAME_CT_CAMERA_ATTACHMENT),
                                               NOX_ENUMERATOR(GAME_CT_KEY_FRAME),
                                               NOX_ENUMERATOR(GAME_CT_SKYMANIP),
                                               NOX_ENUMERATOR(GAME_CT_COLLECT),
                                               NOX_ENUMERATOR(GAME_CT_SHATTEREDMEMORY),
                                               NOX_ENUMERATOR(GAME_CT_FLOCKING),
                                               NOX_ENUMERATOR(GAME_CT_BOSS),
                                               NOX_ENUMERATOR(GAME_CT_NUM)};

// Single bits, combined with OR: GAME_GOF_REWIND_LOADED and GAME_GOF_DONT_REWIND together are 1 |
// 2 = 3. The values overlap those of kObjectTypes (4 is GAME_GOF_CANNOT_SINGLE_REWIND here and
// GAME_GOT_CAN_REWIND there), so these must be tested against the flag word and never against the
// type word.
const nox::EnumTableEntry kObjectFlags[] = {NOX_ENUMERATOR(GAME_GOF_REWIND_LOADED),
                                            NOX_ENUMERATOR(GAME_GOF_DONT_REWIND),
                                            NOX_ENUMERATOR(GAME_GOF_CANNOT_SINGLE_REWIND)};

// Twenty-one single bits from 0x4 to 0x400000, each double the one before, so one object can have
// several types at once: a player that can rewind is 0x4 | 0x8 = 0xC. A further type would take
// 0x800000; reusing a bit would make a test for one type match the other as well.
const nox::EnumTableEntry kObjectTypes[] = {NOX_ENUMERATOR(GAME_GOT_CAN_REWIND),
                                            NOX_ENUMERATOR(GAME_GOT_PLAYER),
                                            NOX_ENUMERATOR(GAME_GOT_ENEMYBULLET),
                                            NOX_ENUMERATOR(GAME_GOT_ENEMY),
                                            NOX_ENUMERATOR(GAME_GOT_GIZMO),
                                            NOX_ENUMERATOR(GAME_GOT_CAN_SINGLE_REWIND),
                                            NOX_ENUMERATOR(GAME_GOT_DESTROY_ON_COLLISION),
                                            NOX_ENUMERATOR(GAME_GOT_DYNAMIC_ACTOR),
                                            NOX_ENUMERATOR(GAME_GOT_CAN_EXPLODE),
                                            NOX_ENUMERATOR(GAME_GOT_EDITOR_HIDDEN_OBJ),
                                            NOX_ENUMERATOR(GAME_GOT_CONTROL_POINT),
                                            NOX_ENUMERATOR(GAME_GOT_IGNORE_FOR_STR),
                                            NOX_ENUMERATOR(GAME_GOT_UI_NEED_SAVING),
                                            NOX_ENUMERATOR(GAME_GOT_GUN_SPLINE),
                                            NOX_ENUMERATOR(GAME_GOT_TEMP_OBJECT),
                                            NOX_ENUMERATOR(GAME_GOT_CANNOT_PUSH),
                                            NOX_ENUMERATOR(GAME_GOT_EDITOR_CAMERA_OBJ),
                                            NOX_ENUMERATOR(GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME),
                                            NOX_ENUMERATOR(GAME_GOT_EDITOR_KEY_FRAME_ROTATION),
                                            NOX_ENUMERATOR(GAME_GOT_STATIC),
                                            NOX_ENUMERATOR(GAME_GOT_CAN_MINIMAL_REWIND)};

// The values come from AIStateTypes.h, and this table supplies just their names. The states
// themselves are registered by RegisterAIStates, which RunGame calls after the enumerations.
const nox::EnumTableEntry kAIStateTypes[] = {NOX_ENUMERATOR(GAME_AI_ENEMY_IDLE), NOX_ENUMERATOR(GAME_AI_PATROL),
                                             NOX_ENUMERATOR(GAME_AI_ENEMY_PURSUIT),
                                             NOX_ENUMERATOR(GAME_AI_ENEMY_SHOOT)};

// The table is the game's; its enumerators carry the engine's prefix, as stored menus name them.
const nox::EnumTableEntry kButtonTypes[] = {NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_PUSH_SUB_MENU_STATE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_MAIN_MENU_STATE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_QUIT_GAME),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_TOGGLE_FULLSCREEN),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_TOGGLE_SOUND),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_POP_STATE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_RESTART_STATE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_VOLUME),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_VOLUME_SLIDER),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_SENSITIVITY),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_SENSITIVITY_SLIDER),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_BAR_SENSITIVITY),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_BAR_VOLUME),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_TOGGLE_PARTICLES),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_EDITOR_SCROLL_BAR),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_EDITOR_KEY_FRAME),
                                            NOX_ENUMERATOR(NOX_GAME_BUTTON_CHANGE_RESOLUTION)};

// Choices numbered from 0 to 4, not bits: GAME_DOOR_TOGGLE | GAME_DOOR_TIMELIMIT would be 1 | 2 =
// 3, which is GAME_DOOR_PERSIST. GAME_DOOR_NUM (5) is the count of kinds, yet its name is
// registered like the others.
const nox::EnumTableEntry kDoorTypes[] = {NOX_ENUMERATOR(GAME_DOOR_TRIGGER),     NOX_ENUMERATOR(GAME_DOOR_TOGGLE),
                                          NOX_ENUMERATOR(GAME_DOOR_TIMELIMIT),   NOX_ENUMERATOR(GAME_DOOR_PERSIST),
                                          NOX_ENUMERATOR(GAME_DOOR_FULLPERSIST), NOX_ENUMERATOR(GAME_DOOR_NUM)};

// Bits from 2 to 128, with 1 left unused: position and rotation together are 2 | 8 = 10.
// GAME_OSC_NUM is 129, one more than GAME_OSC_SHATTER. It is neither the count of the seven kinds
// nor a bit of its own; read as a mask it is 128 | 1 and so includes the shatter bit.
const nox::EnumTableEntry kOscillateTypes[] = {NOX_ENUMERATOR(GAME_OSC_POSITION),  NOX_ENUMERATOR(GAME_OSC_COLOR),
                                               NOX_ENUMERATOR(GAME_OSC_ROTATION),  NOX_ENUMERATOR(GAME_OSC_ALPHA),
                                               NOX_ENUMERATOR(GAME_OSC_LIGHT_ATT), NOX_ENUMERATOR(GAME_OSC_LIGHT_COL),
                                               NOX_ENUMERATOR(GAME_OSC_SHATTER),   NOX_ENUMERATOR(GAME_OSC_NUM)};

// Choices from 0 to 2. GAME_CLOTH_INTEGRATOR_NUM (3) equals their count because they start at zero
// without gaps; the header writes each value out, so a new integrator means raising NUM by hand
// too.
const nox::EnumTableEntry kClothIntegratorTypes[] = {
    NOX_ENUMERATOR(GAME_CLOTH_INTEGRATOR_EULER), NOX_ENUMERATOR(GAME_CLOTH_INTEGRATOR_RK4),
    NOX_ENUMERATOR(GAME_CLOTH_INTEGRATOR_MDPT), NOX_ENUMERATOR(GAME_CLOTH_INTEGRATOR_NUM)};

// The numbers do not match the similarly named door types: TIMELIMIT is 1 here and 2 for doors,
// FULLPERSIST is 2 here and 4 for doors. A stored number therefore cannot be carried from one
// enumeration to the other.
const nox::EnumTableEntry kTriggerUITypes[] = {
    NOX_ENUMERATOR(GAME_TRIGGERUI_TOGGLE), NOX_ENUMERATOR(GAME_TRIGGERUI_TIMELIMIT),
    NOX_ENUMERATOR(GAME_TRIGGERUI_FULLPERSIST), NOX_ENUMERATOR(GAME_TRIGGERUI_NUM)};
} // namespace

// The arrays have static storage, so their entries stay valid for the whole run even if the table
// keeps pointers to them. No sizes are passed, so an array can grow without a change here.
void AddGameEnumTables(nox::StringToEnum& table)
{
    // For the eight enumerations of GameEnums.h the text is the enumeration's own name. The
    // compiler does not tie the two together: renaming an enumeration leaves its text as it was.
    nox::AddEnumTable(table, "GAME_MANAGER_TYPES", kManagerTypes);
    nox::AddEnumTable(table, "GAME_COMPONENT_TYPES", kComponentTypes);
    nox::AddEnumTable(table, "GAME_OBJECT_FLAGS", kObjectFlags);
    nox::AddEnumTable(table, "GAME_OBJECT_TYPES", kObjectTypes);
    nox::AddEnumTable(table, "GAME_AISTATE_TYPES", kAIStateTypes);
    nox::AddEnumTable(table, "GAME_BUTTON_TYPE", kButtonTypes);
    nox::AddEnumTable(table, "GAME_DOOR_TYPES", kDoorTypes);
    nox::AddEnumTable(table, "GAME_OSCILLATE_TYPES", kOscillateTypes);
    nox::AddEnumTable(table, "GAME_CLOTH_INTEGRATOR_TYPES", kClothIntegratorTypes);
    nox::AddEnumTable(table, "GAME_TRIGGERUI_TYPES", kTriggerUITypes);
    // The eleventh table, beside the ten arrays above; its entries are kept with the conditions,
    // so a new condition is not added in this file.
    AddAudioLayeringConditionEnum(table);
}
