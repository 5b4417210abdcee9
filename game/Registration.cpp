/*
 * Connects the game's classes to the engine: enumeration names, component factories, message
 * handlers, AI states, menu buttons, the save folder path and music-layer conditions. RunGame
 * calls each function once, after System::Init, because the enumerations and components go into
 * objects reached through the System instance. All of them run before the main loop, whose first
 * step loads the first state, so its files can already name what is registered here.
 */
#include "game/Registration.h"

#include "ai/BSplineMessage.h"
#include "ai/TriggerRegionMessage.h"
#include "core/Assert.h"
#include "core/Factory.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/ai/AIStateTypes.h"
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
#include "game/rewind/StreamGunBlock.h"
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
#include "game/ui/GameButtonTypes.h"
#include "objects/Component.h"
#include "objects/GameObjectManager.h"

#include <string>

namespace
{
// What the music layers read of the stream gun: its aimed or its held object.
nox::GameObjectHandle StreamGunTarget(const nox::Component& gun, bool engaged)
{
    // The gun arrives as a plain component, so the cast is checked: another class gives null and
    // the caller receives an empty handle.
    const auto* streamGun = dynamic_cast<const TimeRewindStreamGunComponent*>(&gun);
    if (!streamGun)
        return nox::GameObjectHandle();
    // Engaged selects the held object, otherwise the aimed one.
    return engaged ? streamGun->mEngagedTarget : streamGun->mAimedTarget;
}

// One component factory: the class's type id, `perPage` components a page of its pool.
template <class T> void AddComponentFactory(nox::FactoryList<nox::Component>& list, u32 perPage)
{
    // The id comes from the class itself, so a class without kComponentType does not compile here.
    // The new factory is handed to the list and not kept.
    nox::AddFactory(new nox::Factory<nox::Component, T>(T::kComponentType, perPage), list);
}
} // namespace

// Adds all eleven tables in one call. It runs first among the registrations, so the names of AI
// states, buttons and conditions are in the table before their behaviour is registered.
void RegisterGameEnums()
{
    NOX_LOG(0) << "Registering game enums" << std::endl;
    nox::StringToEnum* table = nox::System::Instance()->mStringToEnum;
    NOX_ASSERT(table);
    if (table)
        AddGameEnumTables(*table);
}

void RegisterGameComponents()
{
    NOX_LOG(0) << "Registering game components" << std::endl;
    // The object manager owns the component factories; System::Init creates it first.
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    NOX_ASSERT(objects);
    // Repeats the assertion's test so that, where execution goes on past the assertion, a null
    // manager ends the registration instead of being dereferenced.
    if (!objects)
        return;
    // GAME_CT_SPLINE_OBJ (48) has no factory: no file may name it.
    nox::FactoryList<nox::Component>& list = objects->mComponentFactories;
    // Forty-one factories follow for the 42 ids from 14 to 55, the gap being 48. A new component
    // needs its id in GAME_COMPONENT_TYPES, its name in kComponentTypes and a line here.
    AddComponentFactory<TimeRewindComponent>(list, 128);
    AddComponentFactory<TimeRewindBulletComponent>(list, 128);
    AddComponentFactory<ScalingObjectComponent>(list, 128);
    AddComponentFactory<HeroControlComponent>(list, 128);
    AddComponentFactory<LevelGoalComponent>(list, 128);
    AddComponentFactory<RandomResizeComponent>(list, 128);
    AddComponentFactory<RotatingObjectComponent>(list, 128);
    AddComponentFactory<GamePlayDataComponent>(list, 128);
    AddComponentFactory<ExplosionForceComponent>(list, 128);
    AddComponentFactory<SpawnerComponent>(list, 128);
    AddComponentFactory<LifeTimeComponent>(list, 128);
    AddComponentFactory<KillOnTouchComponent>(list, 128);
    AddComponentFactory<DeathDissolveComponent>(list, 128);
    // The smallest page of the list: a third stream gun would already need a second page, while
    // the classes at 128 a page need one at the 129th component.
    AddComponentFactory<TimeRewindStreamGunComponent>(list, 2);
    AddComponentFactory<PivotingComponent>(list, 128);
    AddComponentFactory<SFXEffectComponent>(list, 32);
    AddComponentFactory<SoundRewindComponent>(list, 32);
    AddComponentFactory<DoorComponent>(list, 128);
    AddComponentFactory<FractureComponent>(list, 128);
    AddComponentFactory<UITriggerComponent>(list, 128);
    AddComponentFactory<WakeUpComponent>(list, 128);
    AddComponentFactory<AttachToPlatformComponent>(list, 128);
    AddComponentFactory<ControlPointComponent>(list, 32);
    AddComponentFactory<DetonateOnTouchComponent>(list, 8);
    AddComponentFactory<FadeOutComponent>(list, 128);
    AddComponentFactory<PushComponent>(list, 32);
    AddComponentFactory<ActivateComponent>(list, 32);
    AddComponentFactory<EatOnTouchComponent>(list, 32);
    AddComponentFactory<RollAndChaseTargetComponent>(list, 32);
    AddComponentFactory<StopOnTouchComponent>(list, 32);
    AddComponentFactory<OscillateComponent>(list, 128);
    AddComponentFactory<GravityManipulatorComponent>(list, 128);
    AddComponentFactory<SkyboxManipulatorComponent>(list, 128);
    AddComponentFactory<ClothComponent>(list, 32);
    AddComponentFactory<CinematicOnRewindComponent>(list, 128);
    AddComponentFactory<CameraAttachmentComponent>(list, 32);
    AddComponentFactory<KeyFrameComponent>(list, 32);
    AddComponentFactory<CollectComponent>(list, 32);
    AddComponentFactory<ShatteredMemoryComponent>(list, 32);
    AddComponentFactory<FlockingComponent>(list, 32);
    AddComponentFactory<BossComponent>(list, 128);
    // Both hooks take the gun as a nox::Component, so code that uses them needs no knowledge of
    // the gun's class. The reader checks the type, but the blocker below casts without a check: it
    // must be given a stream gun.
    SetStreamGunTargetReader(&StreamGunTarget);
    SetStreamGunBlocker([](nox::Component& gun)
                        { static_cast<TimeRewindStreamGunComponent&>(gun).SetBlockedUntilRelease(true); });
}

// Ten classes register one handler each. Eight take trigger region messages, HeroControlComponent
// takes spline messages and OscillateComponent takes time updates. Giving a component a handler
// method is not enough; it also needs its line here.
void RegisterGameMessageHandlers()
{
    // CinematicOnRewindComponent handles messages but registers no handler: it ignores them.
    DoorComponent::RegisterHandler(&DoorComponent::OnTriggerRegionMessage);
    UITriggerComponent::RegisterHandler(&UITriggerComponent::OnTriggerRegionMessage);
    ActivateComponent::RegisterHandler(&ActivateComponent::OnTriggerRegionMessage);
    SpawnerComponent::RegisterHandler(&SpawnerComponent::OnTriggerRegionMessage);
    HeroControlComponent::RegisterHandler(&HeroControlComponent::OnBSplineMessage);
    DetonateOnTouchComponent::RegisterHandler(&DetonateOnTouchComponent::OnTriggerRegionMessage);
    GravityManipulatorComponent::RegisterHandler(&GravityManipulatorComponent::OnTriggerRegionMessage);
    SkyboxManipulatorComponent::RegisterHandler(&SkyboxManipulatorComponent::OnTriggerRegionMessage);
    CollectComponent::RegisterHandler(&CollectComponent::OnTriggerRegionMessage);
    OscillateComponent::RegisterHandler(&OscillateComponent::OnTimeUpdateMessage);
}

// The names of these states come from kAIStateTypes, which RegisterGameEnums has added by the time
// RunGame gets here.
void RegisterAIStates()
{
    RegisterEnemyAIStates();
}

// As with the AI states, the button names are already in the enumeration table through
// kButtonTypes.
void RegisterGameButtons()
{
    RegisterGameMenuButtons();
}

// RunGame has read the player's options before this call, so reading them does not depend on the
// path registered here.
void SetupSaveFolder()
{
    // The same folder the settings are kept in; without a usable profile folder the path
    // stays unregistered (the message says why) and start-up goes on.
    std::string folder;
    // The call fills in the folder and reports success; the path is registered under its key just
    // when it returned true, so a failed attempt never registers an unusable folder.
    if (nox::SaveManager::CreateSaveFolder(folder))
        nox::PathManager::Instance()->RegisterPath("MyDocuments", folder);
}

// The last registration before the main loop. It adds the factories of the conditions; their names
// went in earlier, at the end of AddGameEnumTables.
void RegisterAudioLayeringConditions()
{
    NOX_LOG(0) << "Registering game audio layering condition behavior" << std::endl;
    AddAudioLayeringConditionFactories();
}
