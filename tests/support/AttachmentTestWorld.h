// What the attachment tests share: the object world with a string table, an attachment
// manager and an all-objects collection like a game state's, plus transform helpers.
#pragma once

#include "core/HashString.h"
#include "core/StringManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/AttachmentManager.h"
#include "support/ObjectTestWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace attachtest
{
using nox::AttachedObject;
using nox::AttachmentComponent;
using nox::GameObject;
using nox::GameObjectHandle;

inline const u32 kLight = HashString("light");
inline const u32 kTail = HashString("tail");
inline const u32 kArm = HashString("arm");
inline const u32 kTip = HashString("tip");

inline const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

inline glm::quat AxisAngle(const glm::vec3& axis, float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Moves an object the way the physics or gameplay do: fields plus stale matrices.
inline void Place(GameObject& object, const glm::vec3& position, const glm::quat& orientation, float scale = 1.0f)
{
    object.mPosition = position;
    object.mOrientation = orientation;
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
    object.SetScale(glm::vec3(scale));
}

inline AttachmentComponent& Attachments(const GameObjectHandle& handle)
{
    return *handle.mObject->mAttachmentComponent;
}

inline AttachedObject& RecordOf(const GameObjectHandle& parent, u32 group, size_t index)
{
    return *Attachments(parent).mGroups.at(group).at(index);
}

inline GameObjectHandle ChildOf(const GameObjectHandle& parent, u32 group, size_t index)
{
    return RecordOf(parent, group, index).mObj;
}

inline void ExpectVec(const glm::vec3& expected, const glm::vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

// The same rotation (a quaternion and its negation are one rotation).
inline void ExpectRotation(const glm::quat& expected, const glm::quat& actual)
{
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-5f);
}

class AttachmentTest : public objtest::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        nox::System::Instance()->mStringManager = new nox::StringManager();
        mManager = new nox::AttachmentManager();
        // Like a game state's all-objects collection: every instance made from now on.
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mWorld = new nox::GameObjectCollection();
    }

    void TearDown() override
    {
        delete mWorld;
        nox::GameObjectCollectionManager::Instance()->PopStack();
        delete mManager;
        nox::System* system = nox::System::Instance();
        delete system->mStringManager;
        system->mStringManager = nullptr;
        ObjectTest::TearDown();
    }

    GameObjectHandle Spawn(const char* archetype, const glm::vec3& position = glm::vec3(0.0f))
    {
        return manager()->MakeInstanceAt(archetype, position, kIdentity);
    }

    // The attachment pass of one step.
    void Step() { mManager->Update(*mWorld); }

    nox::AttachmentManager* mManager = nullptr;
    nox::GameObjectCollection* mWorld = nullptr;
};
} // namespace attachtest
