// The engine's enumerations. Data files name these enumerators; RegisterEngineEnums hands
// the same names and values to StringToEnum so readers and writers can convert them.
#pragma once

// Numbered from 0 without gaps, so NOX_CT_NUM equals the number of real types. A new type takes
// 13, moves the count to 14 and needs an entry in kComponentTypes before data files can name it.
enum NOX_COMPONENT_TYPES
{
    NOX_CT_GRAPHICS = 0,
    NOX_CT_PHYSICS = 1,
    NOX_CT_COLLISION = 2,
    NOX_CT_AI = 3,
    NOX_CT_ANIMATION = 4,
    NOX_CT_LIGHT = 5,
    NOX_CT_PARTEMITTER = 6,
    NOX_CT_TRIGGERREGION = 7,
    NOX_CT_ATTACHMENT = 8,
    NOX_CT_GEOMETRY = 9,
    NOX_CT_UI = 10,
    NOX_CT_TEXT = 11,
    NOX_CT_BSPLINE = 12,
    NOX_CT_NUM = 13
};

// Has no count enumerator, so a loop over the types has no bound to take from here.
enum NOX_FORCE_GEN_TYPES
{
    NOX_FG_GRAVITY = 0,
    NOX_FG_DRAG = 1
};

enum NOX_PRIMITIVE_TYPES
{
    NOX_PR_PLANE = 0,
    NOX_PR_SPHERE = 1,
    NOX_PR_BOX = 2,
    NOX_PR_CAPSULE = 3,
    NOX_PR_HEXAGON = 4,
    NOX_PR_NUM = 5
};

enum NOX_STEER_GEN_TYPES
{
    NOX_SG_SEEK = 0,
    NOX_SG_FLEE = 1,
    NOX_SG_ARRIVE = 2
};

// The four kinds run from 0 to 3, which makes NOX_LIGHT_NUM their number; keep it last when adding
// one.
enum NOX_LIGHT_TYPES
{
    NOX_LIGHTTYPE_POINT = 0,
    NOX_LIGHTTYPE_DIRECTIONAL = 1,
    NOX_LIGHTTYPE_SPOT = 2,
    NOX_LIGHTTYPE_SHADOW = 3,
    NOX_LIGHT_NUM = 4
};

// Object type bits; the game's bits start at 4.
enum NOX_GAME_OBJECT_TYPES
{
    NOX_GOT_NONE = 0,
    NOX_GOT_ANY = 1,
    NOX_GOT_CAMERA_SPLINE = 2,
    // The first bit left for the game, not a count: 1 and 2 are taken, so the next power of two is
    // 4.
    NOX_GOT_NUM = 4
};

// Consecutive values, so modes exclude one another and cannot be combined with |; NOX_BM_ADD |
// NOX_BM_SUB would equal NOX_BM_REPLACE.
enum NOX_BLENDING_MODE_TYPES
{
    NOX_BM_NORMAL = 0,
    NOX_BM_ADD = 1,
    NOX_BM_SUB = 2,
    NOX_BM_REPLACE = 3,
    NOX_BM_NUM = 4
};

enum NOX_PART_EMITTER_TYPES
{
    NOX_PET_BURST = 0,
    NOX_PET_STREAM = 1,
    NOX_PET_FOUNTAIN = 2,
    NOX_PET_VORTEX_STREAM = 3,
    NOX_PET_VORTEX_FOUNTAIN = 4,
    NOX_PET_NUM = 5
};

// One bit per value, so a set of them fits in an integer: SINGLE_ENTER | SINGLE_LEAVE is 12. A
// further value would have to be 256. The enumerators are global and unprefixed, so their names
// must not be reused at global scope.
enum NOX_TRIGGER_REGION_TYPES
{
    MULTI_ENTER = 1,
    MULTI_LEAVE = 2,
    SINGLE_ENTER = 4,
    SINGLE_LEAVE = 8,
    ALWAYS_INSIDE = 16,
    ALWAYS_OUTSIDE = 32,
    SINGLE_INSIDE = 64,
    SINGLE_OUTSIDE = 128
};

enum NOX_GRAPH_TYPES
{
    NOX_GRAPH_HELIX = 0,
    NOX_GRAPH_COS_VERTICAL = 1,
    NOX_GRAPH_COS_HORIZONTAL = 2,
    NOX_GRAPH_SINC_HORIZONTAL = 3,
    NOX_GRAPH_SINC_VERTICAL = 4,
    NOX_GRAPH_SINC_BOTH = 5,
    NOX_GRAPH_COS_RADIUS = 6
};

enum NOX_UI_PRIMITIVE_TYPE
{
    NOX_UI_AABB = 0,
    NOX_UI_CIRCLE = 1
};

// Index into the input state's mouse buttons. Button 3 is a left click the editor's bars
// consumed.
enum NOX_MOUSE_TYPE
{
    NOX_INPUT_MOUSE_1 = 0,
    NOX_INPUT_MOUSE_2 = 1,
    NOX_INPUT_MOUSE_3 = 2,
    NOX_INPUT_MOUSE_1_ATB = 3,
    NOX_INPUT_MOUSE_BUTTON_NUM = 4
};

enum NOX_KEY_INPUT_TYPE
{
    NOX_KEY_INPUT_KEYBOARD = 0,
    NOX_KEY_INPUT_MOUSE = 1
};

// Virtual-key codes: the index into the input state's key arrays.
enum NOX_KEY_TYPE
{
    // Enter and Return share 13, so code cannot tell them apart by value, and a switch cannot have
    // a case for both.
    NOX_KEY_ENTER = 13,
    NOX_KEY_RETURN = 13,
    NOX_KEY_SHIFT = 16,
    NOX_KEY_CTRL = 17,
    NOX_KEY_ALT = 18,
    NOX_KEY_SPACE = 32,
    NOX_KEY_ESC = 27,
    NOX_KEY_DEL = 46,
    NOX_KEY_F1 = 112,
    // The function keys count up from NOX_KEY_F1, so this is 113 and NOX_KEY_F12 is 123. Inserting
    // a name in the run would shift those after it.
    NOX_KEY_F2,
    NOX_KEY_F3,
    NOX_KEY_F4,
    NOX_KEY_F5,
    NOX_KEY_F6,
    NOX_KEY_F7,
    NOX_KEY_F8,
    NOX_KEY_F9,
    NOX_KEY_F10,
    NOX_KEY_F11,
    NOX_KEY_F12,
    // Letters match the ASCII capitals, 65 for A to 90 for Z.
    NOX_KEY_A = 65,
    NOX_KEY_B,
    NOX_KEY_C,
    NOX_KEY_D,
    NOX_KEY_E,
    NOX_KEY_F,
    NOX_KEY_G,
    NOX_KEY_H,
    NOX_KEY_I,
    NOX_KEY_J,
    NOX_KEY_K,
    NOX_KEY_L,
    NOX_KEY_M,
    NOX_KEY_N,
    NOX_KEY_O,
    NOX_KEY_P,
    NOX_KEY_Q,
    NOX_KEY_R,
    NOX_KEY_S,
    NOX_KEY_T,
    NOX_KEY_U,
    NOX_KEY_V,
    NOX_KEY_W,
    NOX_KEY_X,
    NOX_KEY_Y,
    NOX_KEY_Z,
    // Digits match their ASCII characters, 49 to 57 for 1 to 9. Zero needs its own value, since
    // counting on from 9 would give 58.
    NOX_KEY_1 = 49,
    NOX_KEY_2,
    NOX_KEY_3,
    NOX_KEY_4,
    NOX_KEY_5,
    NOX_KEY_6,
    NOX_KEY_7,
    NOX_KEY_8,
    NOX_KEY_9,
    NOX_KEY_0 = 48,
    // The codes run left, up, right, down from 37 to 40, which is not the order listed, so each is
    // written out.
    NOX_KEY_LEFT = 37,
    NOX_KEY_RIGHT = 39,
    NOX_KEY_DOWN = 40,
    NOX_KEY_UP = 38
};

enum NOX_BUTTON_TYPE
{
    NOX_BUTTON_SCALE_ON_HOVER = 0,
    NOX_BUTTON_SLIDE_ON_HOVER = 1,
    NOX_BUTTON_COLOR_ON_HOVER = 2,
    NOX_BUTTON_COLOR_ON_UPDATE = 3,
    NOX_BUTTON_COLOR_ON_GRAB = 4,
    NOX_BUTTON_HIGHLIGHT_ON_HOVER = 5,
    NOX_BUTTON_TYPE_NUM = 6
};

// NOX_DT_NONE takes 0, so NOX_DT_NUM counts it too: 4 values, 3 of them distortions.
enum NOX_DISTORTION_TYPES
{
    NOX_DT_NONE = 0,
    NOX_DT_VORTEX_RANDOM = 1,
    NOX_DT_VORTEX_FIXED = 2,
    NOX_DT_KALEIDOSCOPE = 3,
    NOX_DT_NUM = 4
};

enum UI_FLUSH_TYPE
{
    NOX_UI_FLUSH_NONE = 0,
    NOX_UI_FLUSH_LEFT = 1,
    NOX_UI_FLUSH_RIGHT = 2,
    NOX_UI_FLUSH_UP = 3,
    NOX_UI_FLUSH_DOWN = 4
};

// Consecutive indices, so an object's category is one of these and not a mix; NOX_CATEGORY_NUM is
// the length an array indexed by category needs.
enum NOX_GAME_OBJECT_CATEGORY
{
    CATEGORY_SPECIAL = 0,
    CATEGORY_STATIC = 1,
    CATEGORY_DYNAMIC = 2,
    CATEGORY_STATIC_PLATFORM = 3,
    CATEGORY_DYNAMIC_PLATFORM = 4,
    CATEGORY_REWINDABLE = 5,
    CATEGORY_LIGHT = 6,
    CATEGORY_PARTICLE = 7,
    NOX_CATEGORY_NUM = 8
};

// Which test a key binding uses.
enum NOX_INPUT_ACTIVATION_TYPE
{
    NOX_KEY_IS_PRESSED = 0,
    NOX_KEY_IS_TRIGGERED = 1,
    NOX_KEY_IS_RELEASED = 2
};

// Registers every table above with the System's StringToEnum (called at the end of
// System::Init, before the game registers its own).
void RegisterEngineEnums();
