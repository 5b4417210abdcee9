/*
 * Pairs the engine's enumerator names with their values and hands the pairs to the System's
 * StringToEnum, so that data files can use names in place of numbers. Each enumeration in
 * EngineEnums.h has one constant array here, and RegisterEngineEnums passes each array on under
 * its enumeration's name. The System and its mStringToEnum must exist before that call. A new
 * enumerator needs an entry in its array, and a new enumeration needs an array and a registering
 * call as well. The compiler does not notice an entry left out; only the key table has its length
 * checked.
 */
#include "core/EngineEnums.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"

#include <cstddef>

namespace
{
using Enumerator = nox::EnumTableEntry;

// The closing NOX_CT_NUM is entered like a real type, so its name stands for 13, one past the last
// component type. Code that indexes an array by a value read from a file has to allow for that. No
// value occurs twice here, so each has a single name to be written back as.
const Enumerator kComponentTypes[] = {NOX_ENUMERATOR(NOX_CT_GRAPHICS),    NOX_ENUMERATOR(NOX_CT_PHYSICS),
                                      NOX_ENUMERATOR(NOX_CT_COLLISION),   NOX_ENUMERATOR(NOX_CT_AI),
                                      NOX_ENUMERATOR(NOX_CT_ANIMATION),   NOX_ENUMERATOR(NOX_CT_LIGHT),
                                      NOX_ENUMERATOR(NOX_CT_PARTEMITTER), NOX_ENUMERATOR(NOX_CT_TRIGGERREGION),
                                      NOX_ENUMERATOR(NOX_CT_ATTACHMENT),  NOX_ENUMERATOR(NOX_CT_GEOMETRY),
                                      NOX_ENUMERATOR(NOX_CT_UI),          NOX_ENUMERATOR(NOX_CT_TEXT),
                                      NOX_ENUMERATOR(NOX_CT_BSPLINE),     NOX_ENUMERATOR(NOX_CT_NUM)};

// This enumeration has no count enumerator, so the array holds nothing but real types.
const Enumerator kForceGenTypes[] = {NOX_ENUMERATOR(NOX_FG_GRAVITY), NOX_ENUMERATOR(NOX_FG_DRAG)};

// The shapes are 0 to 4 and NOX_PR_NUM is 5. A new shape goes before the count in the enum, which
// raises the count; the entry here picks up the new value by itself.
const Enumerator kPrimitiveTypes[] = {NOX_ENUMERATOR(NOX_PR_PLANE),   NOX_ENUMERATOR(NOX_PR_SPHERE),
                                      NOX_ENUMERATOR(NOX_PR_BOX),     NOX_ENUMERATOR(NOX_PR_CAPSULE),
                                      NOX_ENUMERATOR(NOX_PR_HEXAGON), NOX_ENUMERATOR(NOX_PR_NUM)};

const Enumerator kSteerGenTypes[] = {NOX_ENUMERATOR(NOX_SG_SEEK), NOX_ENUMERATOR(NOX_SG_FLEE),
                                     NOX_ENUMERATOR(NOX_SG_ARRIVE)};

// The count is spelled NOX_LIGHT_NUM, without the TYPE its neighbours carry.
const Enumerator kLightTypes[] = {NOX_ENUMERATOR(NOX_LIGHTTYPE_POINT), NOX_ENUMERATOR(NOX_LIGHTTYPE_DIRECTIONAL),
                                  NOX_ENUMERATOR(NOX_LIGHTTYPE_SPOT), NOX_ENUMERATOR(NOX_LIGHTTYPE_SHADOW),
                                  NOX_ENUMERATOR(NOX_LIGHT_NUM)};

// These values are bits, so NOX_GOT_NUM is 4, the next free bit after 1 and 2, and not the number
// of types. NOX_GOT_NONE is 0, the value with no bit set.
const Enumerator kGameObjectTypes[] = {NOX_ENUMERATOR(NOX_GOT_NONE), NOX_ENUMERATOR(NOX_GOT_ANY),
                                       NOX_ENUMERATOR(NOX_GOT_CAMERA_SPLINE), NOX_ENUMERATOR(NOX_GOT_NUM)};

const Enumerator kBlendingModeTypes[] = {NOX_ENUMERATOR(NOX_BM_NORMAL), NOX_ENUMERATOR(NOX_BM_ADD),
                                         NOX_ENUMERATOR(NOX_BM_SUB), NOX_ENUMERATOR(NOX_BM_REPLACE),
                                         NOX_ENUMERATOR(NOX_BM_NUM)};

const Enumerator kPartEmitterTypes[] = {NOX_ENUMERATOR(NOX_PET_BURST),           NOX_ENUMERATOR(NOX_PET_STREAM),
                                        NOX_ENUMERATOR(NOX_PET_FOUNTAIN),        NOX_ENUMERATOR(NOX_PET_VORTEX_STREAM),
                                        NOX_ENUMERATOR(NOX_PET_VORTEX_FOUNTAIN), NOX_ENUMERATOR(NOX_PET_NUM)};

// Each value is a single bit from 1 to 128, and there is no entry for 0 or for a combination:
// MULTI_ENTER | MULTI_LEAVE is 3, which matches none of these. The names carry no NOX_ prefix, and
// data files have to spell them the same way.
const Enumerator kTriggerRegionTypes[] = {NOX_ENUMERATOR(MULTI_ENTER),   NOX_ENUMERATOR(MULTI_LEAVE),
                                          NOX_ENUMERATOR(SINGLE_ENTER),  NOX_ENUMERATOR(SINGLE_LEAVE),
                                          NOX_ENUMERATOR(ALWAYS_INSIDE), NOX_ENUMERATOR(ALWAYS_OUTSIDE),
                                          NOX_ENUMERATOR(SINGLE_INSIDE), NOX_ENUMERATOR(SINGLE_OUTSIDE)};

const Enumerator kGraphTypes[] = {NOX_ENUMERATOR(NOX_GRAPH_HELIX),          NOX_ENUMERATOR(NOX_GRAPH_COS_VERTICAL),
                                  NOX_ENUMERATOR(NOX_GRAPH_COS_HORIZONTAL), NOX_ENUMERATOR(NOX_GRAPH_SINC_HORIZONTAL),
                                  NOX_ENUMERATOR(NOX_GRAPH_SINC_VERTICAL),  NOX_ENUMERATOR(NOX_GRAPH_SINC_BOTH),
                                  NOX_ENUMERATOR(NOX_GRAPH_COS_RADIUS)};

const Enumerator kUIPrimitiveTypes[] = {NOX_ENUMERATOR(NOX_UI_AABB), NOX_ENUMERATOR(NOX_UI_CIRCLE)};

// NOX_INPUT_MOUSE_1_ATB is entered beside the three ordinary buttons, so a data file can name it
// too; the count after it stands for 4.
const Enumerator kMouseTypes[] = {NOX_ENUMERATOR(NOX_INPUT_MOUSE_1), NOX_ENUMERATOR(NOX_INPUT_MOUSE_2),
                                  NOX_ENUMERATOR(NOX_INPUT_MOUSE_3), NOX_ENUMERATOR(NOX_INPUT_MOUSE_1_ATB),
                                  NOX_ENUMERATOR(NOX_INPUT_MOUSE_BUTTON_NUM)};

const Enumerator kKeyInputTypes[] = {NOX_ENUMERATOR(NOX_KEY_INPUT_KEYBOARD), NOX_ENUMERATOR(NOX_KEY_INPUT_MOUSE)};

// NOX_KEY_ENTER comes before NOX_KEY_RETURN, so 13 is written back as NOX_KEY_ENTER.
const Enumerator kKeyTypes[] = {
    NOX_ENUMERATOR(NOX_KEY_ENTER), NOX_ENUMERATOR(NOX_KEY_RETURN), NOX_ENUMERATOR(NOX_KEY_SHIFT),
    NOX_ENUMERATOR(NOX_KEY_CTRL),  NOX_ENUMERATOR(NOX_KEY_ALT),    NOX_ENUMERATOR(NOX_KEY_SPACE),
    NOX_ENUMERATOR(NOX_KEY_ESC),   NOX_ENUMERATOR(NOX_KEY_DEL),    NOX_ENUMERATOR(NOX_KEY_F1),
    NOX_ENUMERATOR(NOX_KEY_F2),    NOX_ENUMERATOR(NOX_KEY_F3),     NOX_ENUMERATOR(NOX_KEY_F4),
    NOX_ENUMERATOR(NOX_KEY_F5),    NOX_ENUMERATOR(NOX_KEY_F6),     NOX_ENUMERATOR(NOX_KEY_F7),
    NOX_ENUMERATOR(NOX_KEY_F8),    NOX_ENUMERATOR(NOX_KEY_F9),     NOX_ENUMERATOR(NOX_KEY_F10),
    NOX_ENUMERATOR(NOX_KEY_F11),   NOX_ENUMERATOR(NOX_KEY_F12),    NOX_ENUMERATOR(NOX_KEY_A),
    NOX_ENUMERATOR(NOX_KEY_B),     NOX_ENUMERATOR(NOX_KEY_C),      NOX_ENUMERATOR(NOX_KEY_D),
    NOX_ENUMERATOR(NOX_KEY_E),     NOX_ENUMERATOR(NOX_KEY_F),      NOX_ENUMERATOR(NOX_KEY_G),
    NOX_ENUMERATOR(NOX_KEY_H),     NOX_ENUMERATOR(NOX_KEY_I),      NOX_ENUMERATOR(NOX_KEY_J),
    NOX_ENUMERATOR(NOX_KEY_K),     NOX_ENUMERATOR(NOX_KEY_L),      NOX_ENUMERATOR(NOX_KEY_M),
    NOX_ENUMERATOR(NOX_KEY_N),     NOX_ENUMERATOR(NOX_KEY_O),      NOX_ENUMERATOR(NOX_KEY_P),
    NOX_ENUMERATOR(NOX_KEY_Q),     NOX_ENUMERATOR(NOX_KEY_R),      NOX_ENUMERATOR(NOX_KEY_S),
    NOX_ENUMERATOR(NOX_KEY_T),     NOX_ENUMERATOR(NOX_KEY_U),      NOX_ENUMERATOR(NOX_KEY_V),
    NOX_ENUMERATOR(NOX_KEY_W),     NOX_ENUMERATOR(NOX_KEY_X),      NOX_ENUMERATOR(NOX_KEY_Y),
    NOX_ENUMERATOR(NOX_KEY_Z),     NOX_ENUMERATOR(NOX_KEY_1),      NOX_ENUMERATOR(NOX_KEY_2),
    NOX_ENUMERATOR(NOX_KEY_3),     NOX_ENUMERATOR(NOX_KEY_4),      NOX_ENUMERATOR(NOX_KEY_5),
    NOX_ENUMERATOR(NOX_KEY_6),     NOX_ENUMERATOR(NOX_KEY_7),      NOX_ENUMERATOR(NOX_KEY_8),
    NOX_ENUMERATOR(NOX_KEY_9),     NOX_ENUMERATOR(NOX_KEY_0),      NOX_ENUMERATOR(NOX_KEY_LEFT),
    NOX_ENUMERATOR(NOX_KEY_RIGHT), NOX_ENUMERATOR(NOX_KEY_DOWN),   NOX_ENUMERATOR(NOX_KEY_UP)};
// Sixty is 8 special keys, with Enter and Return counted separately, 12 function keys, 26 letters,
// 10 digits and 4 arrows. Adding or removing a key means changing this number along with the enum
// and the array.
static_assert(sizeof(kKeyTypes) / sizeof(kKeyTypes[0]) == 60, "sixty key names");

const Enumerator kButtonTypes[] = {
    NOX_ENUMERATOR(NOX_BUTTON_SCALE_ON_HOVER), NOX_ENUMERATOR(NOX_BUTTON_SLIDE_ON_HOVER),
    NOX_ENUMERATOR(NOX_BUTTON_COLOR_ON_HOVER), NOX_ENUMERATOR(NOX_BUTTON_COLOR_ON_UPDATE),
    NOX_ENUMERATOR(NOX_BUTTON_COLOR_ON_GRAB),  NOX_ENUMERATOR(NOX_BUTTON_HIGHLIGHT_ON_HOVER),
    NOX_ENUMERATOR(NOX_BUTTON_TYPE_NUM)};

const Enumerator kDistortionTypes[] = {NOX_ENUMERATOR(NOX_DT_NONE), NOX_ENUMERATOR(NOX_DT_VORTEX_RANDOM),
                                       NOX_ENUMERATOR(NOX_DT_VORTEX_FIXED), NOX_ENUMERATOR(NOX_DT_KALEIDOSCOPE),
                                       NOX_ENUMERATOR(NOX_DT_NUM)};

const Enumerator kUIFlushTypes[] = {NOX_ENUMERATOR(NOX_UI_FLUSH_NONE), NOX_ENUMERATOR(NOX_UI_FLUSH_LEFT),
                                    NOX_ENUMERATOR(NOX_UI_FLUSH_RIGHT), NOX_ENUMERATOR(NOX_UI_FLUSH_UP),
                                    NOX_ENUMERATOR(NOX_UI_FLUSH_DOWN)};

// Plain indices from 0 to 7 rather than bits, with NOX_CATEGORY_NUM as 8. The categories have no
// NOX_ prefix, but the count does.
const Enumerator kGameObjectCategories[] = {NOX_ENUMERATOR(CATEGORY_SPECIAL),
                                            NOX_ENUMERATOR(CATEGORY_STATIC),
                                            NOX_ENUMERATOR(CATEGORY_DYNAMIC),
                                            NOX_ENUMERATOR(CATEGORY_STATIC_PLATFORM),
                                            NOX_ENUMERATOR(CATEGORY_DYNAMIC_PLATFORM),
                                            NOX_ENUMERATOR(CATEGORY_REWINDABLE),
                                            NOX_ENUMERATOR(CATEGORY_LIGHT),
                                            NOX_ENUMERATOR(CATEGORY_PARTICLE),
                                            NOX_ENUMERATOR(NOX_CATEGORY_NUM)};

// The names begin like those in kKeyTypes, yet the values are 0 to 2 and not key codes.
// Registering them under their own enumeration name keeps the two sets apart.
const Enumerator kInputActivationTypes[] = {NOX_ENUMERATOR(NOX_KEY_IS_PRESSED), NOX_ENUMERATOR(NOX_KEY_IS_TRIGGERED),
                                            NOX_ENUMERATOR(NOX_KEY_IS_RELEASED)};

#undef NOX_ENUMERATOR
} // namespace

void RegisterEngineEnums()
{
    NOX_LOG(0) << "Registering enums" << std::endl;

    nox::System* system = nox::System::Instance();
    NOX_ASSERT(system->mStringToEnum);
    // A failed NOX_ASSERT reports and lets execution go on, so this test keeps the null pointer
    // from being dereferenced below. No enumeration is registered in that case.
    if (!system->mStringToEnum)
        return;
    nox::StringToEnum& table = *system->mStringToEnum;

    // Each string repeats an enumeration's name from EngineEnums.h letter for letter. The compiler
    // cannot compare the two, so renaming an enum means changing its string by hand.
    nox::AddEnumTable(table, "NOX_COMPONENT_TYPES", kComponentTypes);
    nox::AddEnumTable(table, "NOX_FORCE_GEN_TYPES", kForceGenTypes);
    nox::AddEnumTable(table, "NOX_PRIMITIVE_TYPES", kPrimitiveTypes);
    nox::AddEnumTable(table, "NOX_STEER_GEN_TYPES", kSteerGenTypes);
    nox::AddEnumTable(table, "NOX_LIGHT_TYPES", kLightTypes);
    nox::AddEnumTable(table, "NOX_GAME_OBJECT_TYPES", kGameObjectTypes);
    nox::AddEnumTable(table, "NOX_BLENDING_MODE_TYPES", kBlendingModeTypes);
    nox::AddEnumTable(table, "NOX_PART_EMITTER_TYPES", kPartEmitterTypes);
    nox::AddEnumTable(table, "NOX_TRIGGER_REGION_TYPES", kTriggerRegionTypes);
    nox::AddEnumTable(table, "NOX_GRAPH_TYPES", kGraphTypes);
    // The array's name is no guide to the string: kUIPrimitiveTypes is plural, but the enum, and
    // so the string, ends in TYPE.
    nox::AddEnumTable(table, "NOX_UI_PRIMITIVE_TYPE", kUIPrimitiveTypes);
    nox::AddEnumTable(table, "NOX_MOUSE_TYPE", kMouseTypes);
    nox::AddEnumTable(table, "NOX_KEY_INPUT_TYPE", kKeyInputTypes);
    nox::AddEnumTable(table, "NOX_KEY_TYPE", kKeyTypes);
    nox::AddEnumTable(table, "NOX_BUTTON_TYPE", kButtonTypes);
    nox::AddEnumTable(table, "NOX_DISTORTION_TYPES", kDistortionTypes);
    // This enumeration's name has no NOX_ prefix, although its enumerators have one.
    nox::AddEnumTable(table, "UI_FLUSH_TYPE", kUIFlushTypes);
    nox::AddEnumTable(table, "NOX_GAME_OBJECT_CATEGORY", kGameObjectCategories);
    nox::AddEnumTable(table, "NOX_INPUT_ACTIVATION_TYPE", kInputActivationTypes);
}
