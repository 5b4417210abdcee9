/*
 * Fills one factory list per family of engine objects with a factory for each type id named here,
 * so that an object can be created by looking up its id. A family's registration function logs its
 * name, takes its list from the single holder behind FactoryLists() and adds to that list alone,
 * so the families can be registered in any order. Running one a second time fails the duplicate
 * assertion in AddFactory for each id and leaves the first factories in place.
 */
#include "core/EngineRegistration.h"

#include "core/EngineEnums.h"
#include "core/EngineRegistrationStandIns.h"
#include "core/Factory.h"
#include "core/Logger.h"

namespace nox
{
namespace
{
// Type is both the template argument that picks the concrete class and the key in the list, so the
// two cannot disagree. The list takes ownership of the new factory.
template <class Base, int Type>
void Register(FactoryList<Base>& list, u32 objPerPage)
{
    AddFactory(new Factory<Base, standin::Concrete<Base, Type>>(Type, objPerPage), list);
}
} // namespace

namespace standin
{
// Each deleted factory takes its allocator with it, so a pointer to an object made by these
// factories must not be used after this point.
EngineFactoryLists::~EngineFactoryLists()
{
    DeleteFactories(mComponents);
    DeleteFactories(mForceGenerators);
    DeleteFactories(mSteeringGenerators);
    DeleteFactories(mPrimitives);
    DeleteFactories(mGraphs);
    DeleteFactories(mButtons);
}

EngineFactoryLists& FactoryLists()
{
    // Built on the first call and destroyed at program exit. A static object whose construction
    // finished before that call is destroyed after the lists, so its destructor must not touch
    // their objects.
    static EngineFactoryLists lists;
    return lists;
}
} // namespace standin

void RegisterEngineComponents()
{
    NOX_LOG(0) << "Registering components" << std::endl;
    FactoryList<standin::Component>& list = standin::FactoryLists().mComponents;
    // The number is the objects per page of this type's own allocator: 64 here, 32 for trigger
    // regions.
    Register<standin::Component, NOX_CT_GRAPHICS>(list, 64);
    Register<standin::Component, NOX_CT_PHYSICS>(list, 64);
    Register<standin::Component, NOX_CT_COLLISION>(list, 128);
    Register<standin::Component, NOX_CT_ANIMATION>(list, 64);
    Register<standin::Component, NOX_CT_LIGHT>(list, 128);
    Register<standin::Component, NOX_CT_PARTEMITTER>(list, 128);
    Register<standin::Component, NOX_CT_ATTACHMENT>(list, 128);
    Register<standin::Component, NOX_CT_AI>(list, 128);
    Register<standin::Component, NOX_CT_TRIGGERREGION>(list, 32);
    Register<standin::Component, NOX_CT_GEOMETRY>(list, 128);
    Register<standin::Component, NOX_CT_UI>(list, 128);
    Register<standin::Component, NOX_CT_TEXT>(list, 32);
    Register<standin::Component, NOX_CT_BSPLINE>(list, 32);
}

void RegisterForceGenerators()
{
    NOX_LOG(0) << "Registering force generators" << std::endl;
    FactoryList<standin::ForceGenerator>& list = standin::FactoryLists().mForceGenerators;
    // Type ids need only be unique within a family, as each family has its own map.
    Register<standin::ForceGenerator, NOX_FG_GRAVITY>(list, 128);
    Register<standin::ForceGenerator, NOX_FG_DRAG>(list, 128);
}

void RegisterSteerGenerators()
{
    NOX_LOG(0) << "Registering steer generators" << std::endl;
    FactoryList<standin::SteeringGenerator>& list = standin::FactoryLists().mSteeringGenerators;
    Register<standin::SteeringGenerator, NOX_SG_SEEK>(list, 128);
    Register<standin::SteeringGenerator, NOX_SG_ARRIVE>(list, 128);
    Register<standin::SteeringGenerator, NOX_SG_FLEE>(list, 128);
}

void RegisterPrimitives()
{
    NOX_LOG(0) << "Registering primitives" << std::endl;
    FactoryList<standin::CollisionPrimitive>& list = standin::FactoryLists().mPrimitives;
    Register<standin::CollisionPrimitive, NOX_PR_SPHERE>(list, 128);
    Register<standin::CollisionPrimitive, NOX_PR_BOX>(list, 128);
    Register<standin::CollisionPrimitive, NOX_PR_PLANE>(list, 128);
    Register<standin::CollisionPrimitive, NOX_PR_CAPSULE>(list, 128);
    Register<standin::CollisionPrimitive, NOX_PR_HEXAGON>(list, 128);
}

// STAND-IN: the trigger-region message handlers of the trigger-region and spline
// components are registered here once those components and their messages exist.
void RegisterEngineMessageHandlers()
{
}

void RegisterGraphs()
{
    NOX_LOG(0) << "Registering graphs" << std::endl;
    FactoryList<standin::BaseGraph>& list = standin::FactoryLists().mGraphs;
    Register<standin::BaseGraph, NOX_GRAPH_HELIX>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_COS_VERTICAL>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_COS_HORIZONTAL>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_SINC_HORIZONTAL>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_SINC_VERTICAL>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_SINC_BOTH>(list, 16);
    Register<standin::BaseGraph, NOX_GRAPH_COS_RADIUS>(list, 16);
}

// Type 5 (highlight on hover) is added by the game's button registration.
void RegisterUIButtons()
{
    NOX_LOG(0) << "Registering UI Button" << std::endl;
    FactoryList<standin::BaseButton>& list = standin::FactoryLists().mButtons;
    // Later additions to this list need other ids: AddFactory keeps the factory already present
    // and deletes the newcomer.
    Register<standin::BaseButton, NOX_BUTTON_SCALE_ON_HOVER>(list, 128);
    Register<standin::BaseButton, NOX_BUTTON_SLIDE_ON_HOVER>(list, 128);
    Register<standin::BaseButton, NOX_BUTTON_COLOR_ON_HOVER>(list, 128);
    Register<standin::BaseButton, NOX_BUTTON_COLOR_ON_UPDATE>(list, 128);
    Register<standin::BaseButton, NOX_BUTTON_COLOR_ON_GRAB>(list, 128);
}
} // namespace nox
