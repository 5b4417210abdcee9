#include "game/Registration.h"

#include "core/Assert.h"
#include "core/Factory.h"
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/ai/AIStateTypes.h"
#include "game/audio/SFXEffectComponent.h"
#include "game/audio/SoundRewindComponent.h"
#include "objects/GameObjectManager.h"

#include <string>

namespace
{
using nox::Enumerator;

const Enumerator kManagerTypes[] = {NOX_ENUMERATOR(GAME_MT_TIMEREWIND), NOX_ENUMERATOR(GAME_MT_GAMESOUND),
                                    NOX_ENUMERATOR(GAME_MT_SAVE)};

const Enumerator kComponentTypes[] = {
    NOX_ENUMERATOR(GAME_CT_TIMEREWIND),       NOX_ENUMERATOR(GAME_CT_TIMEREWINDBULLET),
    NOX_ENUMERATOR(GAME_CT_SCALINGOBJECT),    NOX_ENUMERATOR(GAME_CT_HEROCONTROL),
    NOX_ENUMERATOR(GAME_CT_LEVELGOAL),        NOX_ENUMERATOR(GAME_CT_RANDOMRESIZE),
    NOX_ENUMERATOR(GAME_CT_ROTATINGOBJECT),   NOX_ENUMERATOR(GAME_CT_GAMEPLAYDATA),
    NOX_ENUMERATOR(GAME_CT_EXPLOSIONFORCE),   NOX_ENUMERATOR(GAME_CT_SPAWNER),
    NOX_ENUMERATOR(GAME_CT_LIFETIME),         NOX_ENUMERATOR(GAME_CT_KILLONTOUCH),
    NOX_ENUMERATOR(GAME_CT_DEATHDISSOLVE),    NOX_ENUMERATOR(GAME_CT_TIMEREWINDSTREAMGUN),
    NOX_ENUMERATOR(GAME_CT_PIVOTING),         NOX_ENUMERATOR(GAME_CT_SFXEFFECT),
    NOX_ENUMERATOR(GAME_CT_SOUNDREWIND),      NOX_ENUMERATOR(GAME_CT_DOOR),
    NOX_ENUMERATOR(GAME_CT_FRACTURE),         NOX_ENUMERATOR(GAME_CT_TRIGGERUI),
    NOX_ENUMERATOR(GAME_CT_WAKEUP),           NOX_ENUMERATOR(GAME_CT_ATTACHTOPLATFORM),
    NOX_ENUMERATOR(GAME_CT_CONTROL_POINT),    NOX_ENUMERATOR(GAME_CT_DETONTOUCH),
    NOX_ENUMERATOR(GAME_CT_FADEOUT),          NOX_ENUMERATOR(GAME_CT_PUSH),
    NOX_ENUMERATOR(GAME_CT_ACTIVATE),         NOX_ENUMERATOR(GAME_CT_EATONTOUCH),
    NOX_ENUMERATOR(GAME_CT_ROLLCHASE),        NOX_ENUMERATOR(GAME_CT_STOPONTOUCH),
    NOX_ENUMERATOR(GAME_CT_OSCILLATE),        NOX_ENUMERATOR(GAME_CT_GRAVMANIP),
    NOX_ENUMERATOR(GAME_CT_CLOTH),            NOX_ENUMERATOR(GAME_CT_CINEONREWIND),
    NOX_ENUMERATOR(GAME_CT_SPLINE_OBJ),       NOX_ENUMERATOR(GAME_CT_CAMERA_ATTACHMENT),
    NOX_ENUMERATOR(GAME_CT_KEY_FRAME),        NOX_ENUMERATOR(GAME_CT_SKYMANIP),
    NOX_ENUMERATOR(GAME_CT_COLLECT),          NOX_ENUMERATOR(GAME_CT_SHATTEREDMEMORY),
    NOX_ENUMERATOR(GAME_CT_FLOCKING),         NOX_ENUMERATOR(GAME_CT_BOSS),
    NOX_ENUMERATOR(GAME_CT_NUM)};

const Enumerator kObjectFlags[] = {NOX_ENUMERATOR(GAME_GOF_REWIND_LOADED), NOX_ENUMERATOR(GAME_GOF_DONT_REWIND),
                                   NOX_ENUMERATOR(GAME_GOF_CANNOT_SINGLE_REWIND)};

const Enumerator kObjectTypes[] = {NOX_ENUMERATOR(GAME_GOT_CAN_REWIND),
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
} // namespace

void RegisterGameEnums()
{
    nox::StringToEnum* table = nox::System::Instance()->mStringToEnum;
    NOX_ASSERT(table);
    if (!table)
        return;
    nox::AddEnumTable(*table, "GAME_MANAGER_TYPES", kManagerTypes);
    nox::AddEnumTable(*table, "GAME_COMPONENT_TYPES", kComponentTypes);
    nox::AddEnumTable(*table, "GAME_OBJECT_FLAGS", kObjectFlags);
    nox::AddEnumTable(*table, "GAME_OBJECT_TYPES", kObjectTypes);
    RegisterAIStateTypeNames();
}

void RegisterGameComponents()
{
    // The object manager owns the component factories; System::Init creates it first.
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    NOX_ASSERT(objects);
    if (!objects)
        return;
    nox::FactoryList<nox::Component>& list = objects->mComponentFactories;
    nox::AddFactory(new nox::Factory<nox::Component, SFXEffectComponent>(GAME_CT_SFXEFFECT, 32), list);
    nox::AddFactory(new nox::Factory<nox::Component, SoundRewindComponent>(GAME_CT_SOUNDREWIND, 32), list);
}

void RegisterGameMessageHandlers()
{
}

void RegisterAIStates()
{
    RegisterEnemyAIStates();
}

void RegisterGameButtons()
{
}

void SetupSaveFolder()
{
    // The same folder the settings are kept in.
    std::string folder;
    if (nox::SaveManager::CreateSaveFolder(folder))
        nox::PathManager::Instance()->RegisterPath("MyDocuments", folder);
}

void RegisterAudioLayeringConditions()
{
}
