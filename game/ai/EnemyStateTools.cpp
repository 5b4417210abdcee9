/*
 * Supplies the enemy states with range tests, handle look-ups and small readings of physics and
 * XML values. Both range tests go through one squared-distance helper, which spares a square root
 * and makes both answer false when a handle is not live. The look-ups signal a miss by a null
 * result or an untouched output, so the caller has to check.
 */
#include "game/ai/EnemyStateTools.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/SteeringGenerator.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>


namespace
{
// The squared distance between the two live objects; false when either is not live.
bool SquaredDistance(const nox::GameObjectHandle& target, const nox::GameObjectHandle& owner, float& squared)
{
    if (!target.IsValid() || !owner.IsValid())
        return false;
    const glm::vec3 offset = target.mObject->GetPosition() - owner.mObject->GetPosition();
    // An offset of (3, 0, 4) gives 9 + 0 + 16 = 25, which is the value a range of 5 is stored as.
    squared = glm::dot(offset, offset);
    return true;
}
} // namespace

bool IsWithinSquaredRange(const nox::GameObjectHandle& target, const nox::GameObjectHandle& owner,
                          float squaredRange)
{
    float squared = 0.0f;
    // The helper's result must be tested first: on a dead handle squared is still 0 and would pass
    // as within any positive range.
    return SquaredDistance(target, owner, squared) && squared < squaredRange;
}

bool IsOutsideSquaredRange(const nox::GameObjectHandle& target, const nox::GameObjectHandle& owner,
                           float squaredRange)
{
    float squared = 0.0f;
    // Not the negation of IsWithinSquaredRange, since a dead handle makes both false.
    return SquaredDistance(target, owner, squared) && squared > squaredRange;
}

void FindTarget(const std::string& name, nox::GameObjectHandle& target)
{
    nox::GameObjectManager* manager = NOX_GAMEOBJ_MANAGER;
    if (!manager)
        return;
    const nox::GameObjectHandle found = manager->FindObjectByNameHash(HashString(name));
    if (found.mObject && found.mObject->GetID() != 0)
        target = nox::GameObjectHandle(found.mObject->GetID(), found.mObject);
}

nox::GameObject* RequireObject(const nox::GameObjectHandle& handle)
{
    // Validity is asked before the dereference, which is then made even on a dead handle because
    // it is what raises the assertion.
    const bool valid = handle.IsValid();
    nox::GameObject* object = handle.operator->();
    return valid ? object : nullptr;
}

nox::GameObject* LiveObject(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() ? handle.mObject : nullptr;
}

nox::SteeringGenerator* OwnerSteerGen(const nox::GameObjectHandle& owner, int type, const char* noBody,
                                      const char* noGenerator)
{
    nox::GameObject* object = RequireObject(owner);
    if (!object)
        return nullptr;
    nox::PhysicsComponent* body = object->FindComponent<nox::PhysicsComponent>();
    if (!body)
    {
        NOX_LOG(2) << noBody << std::endl;
        return nullptr;
    }
    nox::SteeringGenerator* generator = body->FindSteerGen(type);
    if (!generator)
        NOX_LOG(2) << noGenerator << std::endl;
    return generator;
}

glm::vec3 Forward(const nox::GameObject& object)
{
    return object.mOrientation * glm::vec3(0.0f, 0.0f, 1.0f);
}

bool ReadSquaredRange(const std::string& text, float& squaredRange)
{
    float range = 0.0f;
    if (!nox::ParseXMLText(text, range))
        return false;
    // Squaring drops the sign, so -5 and 5 both give 25.
    squaredRange = range * range;
    return true;
}

float StepLength()
{
    return nox::PhysicsStep();
}
