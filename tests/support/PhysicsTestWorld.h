// What the physics tests share: a working directory whose "assets/objects/" holds the
// physics fixture archetypes, the enumeration table, a physics manager with the engine's
// primitive and generator factories, an object manager with the component factories, and
// helpers that build scenes, run steps and fingerprint them.
#pragma once

#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "grid/GridManager.h"
#include "nox/Config.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "support/PhysicsManagers.h"
#include "support/TestSupport.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

namespace phystest
{
class PhysicsWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/physics").c_str()));

        MakePhysicsManagers();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    static nox::GameObjectManager* objects() { return nox::System::Instance()->mObjectManager; }
    static nox::PhysicsManager* physics() { return nox::System::Instance()->mPhysicsManager; }

    // A placed, initialised instance of the archetype, entered in the scene's group.
    nox::GameObject* Spawn(const std::string& archetype, const glm::vec3& position)
    {
        nox::GameObjectHandle handle =
            objects()->MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        mGroup.Add(handle);
        return handle.mObject;
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            physics()->Update(mGroup);
    }

    // Error boxes caught so far containing `text`.
    static int Boxes(const std::string& text)
    {
        int count = 0;
        for (const std::string& box : test::Caught().errorBoxes)
            count += box.find(text) != std::string::npos;
        return count;
    }

    // Occurrences of `text` in the log file so far (every level).
    static int LogLines(const std::string& text)
    {
        const std::string log = test::ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath());
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    nox::GameObjectGroup mGroup;
    std::string mOldDirectory;
};

// Sizes a collider's primitive by its kind: `a` is a sphere's or capsule's radius or a
// hexagon's side, `b` a capsule's half height or a hexagon's height, and a box takes
// `boxHalfSize`. Other kinds are left as they are. The caller refreshes the collider.
inline void SizePrimitive(nox::CollisionPrimitive& primitive, float a, float b, const glm::vec3& boxHalfSize)
{
    switch (primitive.GetType())
    {
    case NOX_PR_SPHERE:
        static_cast<nox::CollisionSphere&>(primitive).mRadius = a;
        break;
    case NOX_PR_BOX:
        static_cast<nox::CollisionBox&>(primitive).mHalfSize = boxHalfSize;
        break;
    case NOX_PR_CAPSULE:
        static_cast<nox::CollisionCapsule&>(primitive).mRadius = a;
        static_cast<nox::CollisionCapsule&>(primitive).mHalfHeight = b;
        break;
    case NOX_PR_HEXAGON:
        static_cast<nox::CollisionHexagon&>(primitive).mHexSide = a;
        static_cast<nox::CollisionHexagon&>(primitive).mHexHeight = b;
        break;
    default:
        break;
    }
}

inline bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// FNV-1a over the bytes of every member's position and velocity, in group order.
inline unsigned long long Fingerprint(const nox::GameObjectGroup& group)
{
    unsigned long long hash = 1469598103934665603ull;
    auto mix = [&hash](const glm::vec3& v)
    {
        unsigned char bytes[sizeof(float) * 3];
        std::memcpy(bytes, &v.x, sizeof(float));
        std::memcpy(bytes + 4, &v.y, sizeof(float));
        std::memcpy(bytes + 8, &v.z, sizeof(float));
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    };
    for (const auto& entry : group.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        const nox::GameObject* object = entry.second.mObject;
        mix(object->mPosition);
        mix(object->mPhysicsComponent ? object->mPhysicsComponent->mVelocity : glm::vec3(0.0f));
    }
    return hash;
}
} // namespace phystest
