// Collision shapes placed by an owner pose, for the tests that call the pair tests
// directly. Each owner ID names a live object, so the tests that compare owners can
// resolve both sides; ID 0 is no owner.
#pragma once

#include "objects/GameObject.h"
#include "physics/CollisionPrimitives.h"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>

namespace phystest
{
inline nox::GameObjectHandle LiveOwner(unsigned id)
{
    static std::map<unsigned, std::unique_ptr<nox::GameObject>> owners;
    if (id == 0)
        return nox::GameObjectHandle();
    std::unique_ptr<nox::GameObject>& object = owners[id];
    if (!object)
    {
        object.reset(new nox::GameObject());
        object->mID = id;
    }
    return nox::GameObjectHandle(id, object.get());
}

inline void Place(nox::CollisionPrimitive& p, glm::vec3 position, glm::quat orientation, unsigned owner)
{
    p.mOwner = LiveOwner(owner);
    nox::OwnerPose pose;
    pose.position = position;
    pose.orientation = orientation;
    p.UpdateTransform(pose);
}
} // namespace phystest
