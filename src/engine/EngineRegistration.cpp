/*
 * Connects type ids with the concrete classes that stand behind them, so that the managers can
 * make components, force and steering generators, collision primitives and button behaviours
 * through their factory lists. Each of those registrations takes its manager from
 * System::Instance(), binds a reference to the list and adds one factory per class, so
 * System::Init has to create the managers first. Message handlers and graphs need no manager here:
 * the former are registered per component class, the latter through RegisterGraphFactories. The
 * component registration also joins splines and geometry through function pointers, with the small
 * adapters below doing the casts.
 */
#include "engine/EngineRegistration.h"

#include "ai/AIComponent.h"
#include "ai/BSplineComponent.h"
#include "ai/TriggerRegionComponent.h"
#include "ai/TriggerRegionMessage.h"
#include "core/EngineEnums.h"
#include "core/Factory.h"
#include "core/Logger.h"
#include "core/System.h"
#include "engine/StandInComponents.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GeometryComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Graphs.h"
#include "graphics/LightComponent.h"
#include "graphics/ParticleEmitterComponent.h"
#include "objects/Component.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsManager.h"
#include "physics/SteeringGenerator.h"
#include "ui/BaseButton.h"
#include "ui/ColorButtons.h"
#include "ui/ScalingButton.h"
#include "ui/SlidingButton.h"
#include "ui/TextComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIManager.h"

namespace nox
{
namespace
{
// The tube of a spline object is the geometry component's; the spline, a layer above the
// renderer, meets it through these.
void HandTubeToGeometry(Component& geometry, const TubeSetup& setup)
{
    // The cast is unchecked, so the caller must pass a component that really is a
    // GeometryComponent; another type would be undefined behaviour.
    static_cast<GeometryComponent&>(geometry).SetTube(setup.mSegments, setup.mSides, setup.mRadius);
}

u32 SplineControlPoints(const Component& spline)
{
    return static_cast<u32>(static_cast<const BSplineComponent&>(spline).mControlPoints.size());
}

void SplineSample(const Component& spline, u32 i, glm::vec3& position, glm::vec3& tangent)
{
    // One GetSample call supplies both results, the position as the pair's first half and the
    // tangent as its second, so the two belong to the same index.
    const BSplineComponent::Sample sample = static_cast<const BSplineComponent&>(spline).GetSample(i);
    position = sample.first;
    tangent = sample.second;
}
} // namespace

void RegisterEngineComponents()
{
    NOX_LOG(0) << "Registering components" << std::endl;
    // The object manager owns the component factories; System::Init creates it first.
    GameObjectManager* objectManager = System::Instance()->mObjectManager;
    NOX_ASSERT(objectManager);
    // Tested apart from the assertion: if execution gets past that with a null manager, no
    // component factory is added and the spline hooks at the end stay unset too.
    if (!objectManager)
        return;
    // Must be a reference: a copy would take the factories and leave the manager's own list as it
    // was.
    FactoryList<Component>& list = objectManager->mComponentFactories;
    // The id and the class on a line have to belong together, since the id is what the factory is
    // registered under. A new component class needs its own line here.
    AddFactory(new Factory<Component, GraphicsComponent>(NOX_CT_GRAPHICS, 64), list);
    AddFactory(new Factory<Component, PhysicsComponent>(NOX_CT_PHYSICS, 64), list);
    AddFactory(new Factory<Component, CollisionDetComponent>(NOX_CT_COLLISION, 128), list);
    AddFactory(new Factory<Component, AnimationComponent>(NOX_CT_ANIMATION, 64), list);
    AddFactory(new Factory<Component, LightComponent>(NOX_CT_LIGHT, 128), list);
    AddFactory(new Factory<Component, ParticleEmitterComponent>(NOX_CT_PARTEMITTER, 128), list);
    AddFactory(new Factory<Component, AttachmentComponent>(NOX_CT_ATTACHMENT, 128), list);
    AddFactory(new Factory<Component, AIComponent>(NOX_CT_AI, 128), list);
    AddFactory(new Factory<Component, TriggerRegionComponent>(NOX_CT_TRIGGERREGION, 32), list);
    AddFactory(new Factory<Component, GeometryComponent>(NOX_CT_GEOMETRY, 128), list);
    AddFactory(new Factory<Component, UIComponent>(NOX_CT_UI, 128), list);
    AddFactory(new Factory<Component, TextComponent>(NOX_CT_TEXT, 32), list);
    AddFactory(new Factory<Component, BSplineComponent>(NOX_CT_BSPLINE, 32), list);

    // The hooks are set on the classes, not on objects, so one call serves every component. They
    // run both ways: the spline pushes its tube setup to the geometry, and the geometry asks the
    // spline for its point count and samples.
    BSplineComponent::SetTubeHandler(&HandTubeToGeometry);
    GeometryComponent::SplineAccess access;
    access.mControlPointCount = &SplineControlPoints;
    access.mSample = &SplineSample;
    GeometryComponent::SetSplineAccess(access);
}

namespace
{
// The physics families live in the physics manager, which System::Init creates before the
// registration runs.
PhysicsManager* Physics()
{
    PhysicsManager* physics = System::Instance()->mPhysicsManager;
    // A null manager is still returned if the assertion lets execution continue, so each caller
    // tests the result before touching a list.
    NOX_ASSERT(physics);
    return physics;
}
} // namespace

void RegisterForceGenerators()
{
    NOX_LOG(0) << "Registering force generators" << std::endl;
    PhysicsManager* physics = Physics();
    if (!physics)
        return;
    // The three physics families share a manager but not a list: the element type is the family's
    // base class, which has to match the factory's first template argument.
    FactoryList<ForceGenerator>& list = physics->mForceGenFactories;
    AddFactory(new Factory<ForceGenerator, GravityForceGenerator>(NOX_FG_GRAVITY, 128), list);
    AddFactory(new Factory<ForceGenerator, DragForceGenerator>(NOX_FG_DRAG, 128), list);
}

void RegisterSteerGenerators()
{
    NOX_LOG(0) << "Registering steer generators" << std::endl;
    PhysicsManager* physics = Physics();
    if (!physics)
        return;
    FactoryList<SteeringGenerator>& list = physics->mSteerGenFactories;
    AddFactory(new Factory<SteeringGenerator, SeekSteeringGenerator>(NOX_SG_SEEK, 128), list);
    AddFactory(new Factory<SteeringGenerator, ArriveSteeringGenerator>(NOX_SG_ARRIVE, 128), list);
    AddFactory(new Factory<SteeringGenerator, FleeSteeringGenerator>(NOX_SG_FLEE, 128), list);
}

void RegisterPrimitives()
{
    NOX_LOG(0) << "Registering primitives" << std::endl;
    PhysicsManager* physics = Physics();
    if (!physics)
        return;
    FactoryList<CollisionPrimitive>& list = physics->mPrimitiveFactories;
    AddFactory(new Factory<CollisionPrimitive, CollisionSphere>(NOX_PR_SPHERE, 128), list);
    AddFactory(new Factory<CollisionPrimitive, CollisionBox>(NOX_PR_BOX, 128), list);
    AddFactory(new Factory<CollisionPrimitive, CollisionPlane>(NOX_PR_PLANE, 128), list);
    AddFactory(new Factory<CollisionPrimitive, CollisionCapsule>(NOX_PR_CAPSULE, 128), list);
    AddFactory(new Factory<CollisionPrimitive, CollisionHexagon>(NOX_PR_HEXAGON, 128), list);
}

void RegisterEngineMessageHandlers()
{
    // Each class registers through its own MessageHandlingComponent instantiation, so the two
    // calls are independent although the methods share a name.
    MessageHandlingComponent<TriggerRegionComponent>::RegisterHandler(&TriggerRegionComponent::OnTriggerRegionMessage);
    MessageHandlingComponent<BSplineComponent>::RegisterHandler(&BSplineComponent::OnTriggerRegionMessage);
}

void RegisterGraphs()
{
    NOX_LOG(0) << "Registering graphs" << std::endl;
    RegisterGraphFactories();
}

// Type 5 (highlight on hover) is added by the game's button registration.
void RegisterUIButtons()
{
    NOX_LOG(0) << "Registering UI Button" << std::endl;
    // The UI manager owns the behaviour factories; System::Init creates it before this runs.
    UIManager* ui = System::Instance()->mUIManager;
    NOX_ASSERT(ui);
    if (!ui)
        return;
    FactoryList<BaseButton>& list = ui->mButtonFactories;
    // The three colour behaviours are separate classes with separate ids, so what sets one off is
    // chosen by the id and not by a setting passed here.
    AddFactory(new Factory<BaseButton, ScalingButton>(NOX_BUTTON_SCALE_ON_HOVER, 128), list);
    AddFactory(new Factory<BaseButton, SlidingButton>(NOX_BUTTON_SLIDE_ON_HOVER, 128), list);
    AddFactory(new Factory<BaseButton, ColorButtonOnHover>(NOX_BUTTON_COLOR_ON_HOVER, 128), list);
    AddFactory(new Factory<BaseButton, ColorButtonOnUpdate>(NOX_BUTTON_COLOR_ON_UPDATE, 128), list);
    AddFactory(new Factory<BaseButton, ColorButtonOnGrab>(NOX_BUTTON_COLOR_ON_GRAB, 128), list);
}
} // namespace nox
