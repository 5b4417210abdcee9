// What the enemy AI states share: range tests between two objects, the look-up of a target
// by name, and the owner's steering generators.
//
// Ranges are kept squared and compared strictly: a target exactly on the range counts as
// neither within nor outside it.
#pragma once

#include "objects/GameObjectHandle.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class GameObject;
class SteeringGenerator;
} // namespace nox

// Both handles live (resolved when needed) and the squared distance between the two
// objects' positions below `squaredRange`.
bool IsWithinSquaredRange(const nox::GameObjectHandle& target, const nox::GameObjectHandle& owner,
                          float squaredRange);
// Both handles live and the squared distance above `squaredRange`.
bool IsOutsideSquaredRange(const nox::GameObjectHandle& target, const nox::GameObjectHandle& owner,
                           float squaredRange);

// Points `target` at the first object bearing `name` when there is one with an ID;
// otherwise the handle keeps its value.
void FindTarget(const std::string& name, nox::GameObjectHandle& target);

// The live object of the handle, or null. A handle that names no live object also fails the
// handle's dereference assertion: callers use it where the object must exist.
nox::GameObject* RequireObject(const nox::GameObjectHandle& handle);

// The live object of the handle, or null, without any assertion.
nox::GameObject* LiveObject(const nox::GameObjectHandle& handle);

// The owner's steering generator of that type, or null: an owner without a body logs
// `noBody` and one without that generator `noGenerator` (both level 2); a handle that
// names no live object fails the handle's dereference assertion.
nox::SteeringGenerator* OwnerSteerGen(const nox::GameObjectHandle& owner, int type, const char* noBody,
                                      const char* noGenerator);

// The object's forward axis: its orientation applied to +z.
glm::vec3 Forward(const nox::GameObject& object);

// A distance read from XML, squared; false (the value untouched) when the text holds none.
bool ReadSquaredRange(const std::string& text, float& squaredRange);

// The fixed step length in seconds.
float StepLength();
