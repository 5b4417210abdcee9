// The game's enumerations: its manager types, component type ids (after the engine's),
// object type bits and object flags, door, oscillation, cloth-integrator and UI-trigger
// types. Data files name these enumerators; RegisterGameEnums hands the same names and
// values, with those of the AI states, button behaviours and music-layer conditions
// (declared beside their classes), to the engine's StringToEnum.
#pragma once

namespace nox
{
class StringToEnum;
} // namespace nox

enum GAME_MANAGER_TYPES
{
    GAME_MT_TIMEREWIND = 0,
    GAME_MT_GAMESOUND = 1,
    GAME_MT_SAVE = 2
};

// Component type ids of the game; the engine's take 0 to 12.
enum GAME_COMPONENT_TYPES
{
    GAME_CT_TIMEREWIND = 14,
    GAME_CT_TIMEREWINDBULLET = 15,
    GAME_CT_SCALINGOBJECT = 16,
    GAME_CT_HEROCONTROL = 17,
    GAME_CT_LEVELGOAL = 18,
    GAME_CT_RANDOMRESIZE = 19,
    GAME_CT_ROTATINGOBJECT = 20,
    GAME_CT_GAMEPLAYDATA = 21,
    GAME_CT_EXPLOSIONFORCE = 22,
    GAME_CT_SPAWNER = 23,
    GAME_CT_LIFETIME = 24,
    GAME_CT_KILLONTOUCH = 25,
    GAME_CT_DEATHDISSOLVE = 26,
    GAME_CT_TIMEREWINDSTREAMGUN = 27,
    GAME_CT_PIVOTING = 28,
    GAME_CT_SFXEFFECT = 29,
    GAME_CT_SOUNDREWIND = 30,
    GAME_CT_DOOR = 31,
    GAME_CT_FRACTURE = 32,
    GAME_CT_TRIGGERUI = 33,
    GAME_CT_WAKEUP = 34,
    GAME_CT_ATTACHTOPLATFORM = 35,
    GAME_CT_CONTROL_POINT = 36,
    GAME_CT_DETONTOUCH = 37,
    GAME_CT_FADEOUT = 38,
    GAME_CT_PUSH = 39,
    GAME_CT_ACTIVATE = 40,
    GAME_CT_EATONTOUCH = 41,
    GAME_CT_ROLLCHASE = 42,
    GAME_CT_STOPONTOUCH = 43,
    GAME_CT_OSCILLATE = 44,
    GAME_CT_GRAVMANIP = 45,
    GAME_CT_CLOTH = 46,
    GAME_CT_CINEONREWIND = 47,
    GAME_CT_SPLINE_OBJ = 48,
    GAME_CT_CAMERA_ATTACHMENT = 49,
    GAME_CT_KEY_FRAME = 50,
    GAME_CT_SKYMANIP = 51,
    GAME_CT_COLLECT = 52,
    GAME_CT_SHATTEREDMEMORY = 53,
    GAME_CT_FLOCKING = 54,
    GAME_CT_BOSS = 55,
    GAME_CT_NUM = 56
};

// Bits of an object's flag word.
enum GAME_OBJECT_FLAGS
{
    GAME_GOF_REWIND_LOADED = 1,
    GAME_GOF_DONT_REWIND = 2,
    GAME_GOF_CANNOT_SINGLE_REWIND = 4
};

// Bits of an object's type word, beside the engine's (1 and 2).
enum GAME_OBJECT_TYPES
{
    GAME_GOT_CAN_REWIND = 0x4,
    GAME_GOT_PLAYER = 0x8,
    GAME_GOT_ENEMYBULLET = 0x10,
    GAME_GOT_ENEMY = 0x20,
    GAME_GOT_GIZMO = 0x40,
    GAME_GOT_CAN_SINGLE_REWIND = 0x80,
    GAME_GOT_DESTROY_ON_COLLISION = 0x100,
    GAME_GOT_DYNAMIC_ACTOR = 0x200,
    GAME_GOT_CAN_EXPLODE = 0x400,
    GAME_GOT_EDITOR_HIDDEN_OBJ = 0x800,
    GAME_GOT_CONTROL_POINT = 0x1000,
    GAME_GOT_IGNORE_FOR_STR = 0x2000,
    GAME_GOT_UI_NEED_SAVING = 0x4000,
    GAME_GOT_GUN_SPLINE = 0x8000,
    GAME_GOT_TEMP_OBJECT = 0x10000,
    GAME_GOT_CANNOT_PUSH = 0x20000,
    GAME_GOT_EDITOR_CAMERA_OBJ = 0x40000,
    GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME = 0x80000,
    GAME_GOT_EDITOR_KEY_FRAME_ROTATION = 0x100000,
    GAME_GOT_STATIC = 0x200000,
    GAME_GOT_CAN_MINIMAL_REWIND = 0x400000
};

// How a door answers its trigger region.
enum GAME_DOOR_TYPES
{
    GAME_DOOR_TRIGGER = 0,
    GAME_DOOR_TOGGLE = 1,
    GAME_DOOR_TIMELIMIT = 2,
    GAME_DOOR_PERSIST = 3,
    GAME_DOOR_FULLPERSIST = 4,
    GAME_DOOR_NUM = 5
};

// What an oscillator moves (bits; several may be set).
enum GAME_OSCILLATE_TYPES
{
    GAME_OSC_POSITION = 2,
    GAME_OSC_COLOR = 4,
    GAME_OSC_ROTATION = 8,
    GAME_OSC_ALPHA = 16,
    GAME_OSC_LIGHT_ATT = 32,
    GAME_OSC_LIGHT_COL = 64,
    GAME_OSC_SHATTER = 128,
    GAME_OSC_NUM = 129
};

// How a cloth integrates its springs.
enum GAME_CLOTH_INTEGRATOR_TYPES
{
    GAME_CLOTH_INTEGRATOR_EULER = 0,
    GAME_CLOTH_INTEGRATOR_RK4 = 1,
    GAME_CLOTH_INTEGRATOR_MDPT = 2,
    GAME_CLOTH_INTEGRATOR_NUM = 3
};

// How a UI trigger fades its objects.
enum GAME_TRIGGERUI_TYPES
{
    GAME_TRIGGERUI_TOGGLE = 0,
    GAME_TRIGGERUI_TIMELIMIT = 1,
    GAME_TRIGGERUI_FULLPERSIST = 2,
    GAME_TRIGGERUI_NUM = 3
};

// Registers the game's eleven tables, in this order: manager types, component types,
// object flags, object types, AI states, button behaviours, door types, oscillation types,
// cloth integrators, UI-trigger types, music-layer conditions.
void AddGameEnumTables(nox::StringToEnum& table);
