#include "objects/AttachmentManager.h"

#include "support/AttachmentTestWorld.h"

using namespace attachtest;

// One step as a game state runs it: update pass, physics, post-update pass, attachments.
TEST_F(AttachmentTest, AfterThePostUpdatePassEveryTreeFollowsWhatMovedItsRoot)
{
    GameObjectHandle carrier = Spawn("Carrier.xml");
    GameObjectHandle tower = Spawn("Tower.xml");
    GameObjectHandle loner = Spawn("Lamp.xml", glm::vec3(0.0f, 0.0f, 8.0f));
    const GameObjectHandle lamp = ChildOf(carrier, kLight, 0);
    const GameObjectHandle tip = ChildOf(ChildOf(tower, kArm, 0), kTip, 0);
    // Created in this state: children and grandchildren are members too.
    EXPECT_EQ(8u, mWorld->Size());

    mWorld->UpdateAll();
    ExpectVec(glm::vec3(5.0f, 0.0f, 0.0f), lamp.mObject->mPosition);
    ExpectVec(glm::vec3(1.0f, 2.0f, 0.0f), tip.mObject->mPosition);

    // The physics moves the roots after their update placed the trees: the children lag
    // until the attachment pass.
    Place(*carrier.mObject, glm::vec3(0.0f, 4.0f, 0.0f), kIdentity);
    Place(*tower.mObject, glm::vec3(-1.0f, 0.0f, 0.0f), AxisAngle(glm::vec3(0.0f, 1.0f, 0.0f), 180.0f));
    mWorld->PostUpdateAll();
    ExpectVec(glm::vec3(5.0f, 0.0f, 0.0f), lamp.mObject->mPosition);

    // A member destroyed during the step drops out of the group.
    manager()->DestroyObject(ChildOf(carrier, kTail, 0));
    mManager->Update(*mWorld);
    EXPECT_EQ(7u, mWorld->Size());
    ExpectVec(glm::vec3(5.0f, 4.0f, 0.0f), lamp.mObject->mPosition);
    ExpectVec(glm::vec3(-2.0f, 2.0f, 0.0f), tip.mObject->mPosition);
    // An object with nothing attached stays where it is.
    ExpectVec(glm::vec3(0.0f, 0.0f, 8.0f), loner.mObject->mPosition);
    EXPECT_TRUE(test::Caught().asserts.empty());
}
