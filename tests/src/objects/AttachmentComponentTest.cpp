/*
 * Exercises object attachments from the XML records of an archetype through spawning, placing,
 * re-parenting, detaching, copying and saving. A record in one of the parent's groups holds the
 * archetype name, local matrix, flags and a handle to the child, while the child holds its parent,
 * root, group and index, so both ends of the link are checked. Moving a root leaves its children
 * where they are until Step or the root's own Update places them. Asserts and error boxes collect
 * in test::Caught() and component calls in SpinComponent::Calls(), which are cleared where earlier
 * steps could disturb a count.
 */
#include "objects/AttachmentComponent.h"

#include "core/BinaryIO.h"
#include "core/MemoryPool.h"
#include "nox/Config.h"
#include "support/AttachmentTestWorld.h"

#include <string>
#include <vector>

using namespace attachtest;

// Only the archetype is loaded here and nothing is spawned, so the records can be checked as
// parsed, before any child exists.
TEST_F(AttachmentTest, ArchetypeXmlBuildsGroupsOfRecords)
{
    GameObject* master = manager()->LoadObject("Carrier.xml", false);
    ASSERT_NE(nullptr, master->mAttachmentComponent);
    const AttachmentComponent& attachments = *master->mAttachmentComponent;

    // The group is named by the first attribute, whatever it is called; names are kept.
    ASSERT_EQ(2u, attachments.mGroups.size());
    ASSERT_TRUE(attachments.HasGroup(kLight));
    ASSERT_TRUE(attachments.HasGroup(kTail));
    std::string name;
    EXPECT_TRUE(nox::System::Instance()->mStringManager->GetString(kLight, name));
    EXPECT_EQ("light", name);
    EXPECT_TRUE(nox::System::Instance()->mStringManager->GetString(kTail, name));
    EXPECT_EQ("tail", name);

    const nox::attachContainer& light = attachments.mGroups.at(kLight);
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // group.
    ASSERT_EQ(3u, light.size());
    for (const AttachedObject* record : light)
    {
        EXPECT_EQ("Lamp.xml", record->mArchetype);
        // Loading an archetype fills in the description only; the handle stays invalid until an
        // instance spawns the child.
        EXPECT_FALSE(record->mObj.IsValid());
    }
    // The row-by-row translation lands in the last column.
    glm::mat4 shifted(1.0f);
    shifted[3] = glm::vec4(5.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(shifted, light[0]->mLocalMatrix);
    EXPECT_EQ(1, light[0]->mCreateOnSpawn);
    // 0x78 is the mask a record gets by default. The third record shows 0xF8, which is 0x78 with
    // the bit 0x80 or'ed in, so the setting extends the default and does not replace it.
    EXPECT_EQ(0x78u, light[0]->mFlags);
    EXPECT_EQ(0, light[1]->mCreateOnSpawn);
    EXPECT_EQ(glm::mat4(1.0f), light[1]->mLocalMatrix);
    // "Type" adds bits to the default; "AnimationData" is accepted and changes nothing.
    EXPECT_EQ(0xF8u, light[2]->mFlags);

    // Rows in the file, columns in memory: the first column is (0, 1, 0).
    const AttachedObject& bulb = *attachments.mGroups.at(kTail).at(0);
    EXPECT_EQ("Bulb.xml", bulb.mArchetype);
    EXPECT_EQ(glm::vec4(0.0f, 1.0f, 0.0f, 0.0f), bulb.mLocalMatrix[0]);
    // Together with the first column this is a quarter turn about z: x goes to y, and y goes to
    // minus x. The fourth column holds the offset (1, 2, 3), which the placement test relies on
    // again.
    EXPECT_EQ(glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f), bulb.mLocalMatrix[1]);
    EXPECT_EQ(glm::vec4(1.0f, 2.0f, 3.0f, 1.0f), bulb.mLocalMatrix[3]);

    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());

    // An object without settings has no groups.
    EXPECT_TRUE(manager()->LoadObject("Lamp.xml", false)->mAttachmentComponent->mGroups.empty());
}

// A bad setting costs only itself: parsing goes on with the next one and the record is still
// added, with the identity matrix, spawn mark 1 and flags 0x78.
TEST_F(AttachmentTest, MalformedAttachSettingsAreSkippedOrLogged)
{
    GameObject* master = manager()->LoadObject("BadAttach.xml", false);
    const AttachmentComponent& attachments = *master->mAttachmentComponent;

    // A nameless "Attach", other elements, a nameless "AddObject" and other children of
    // "Attach" are passed over; the one good record keeps its defaults where its settings
    // were unreadable.
    ASSERT_EQ(1u, attachments.mGroups.size());
    const nox::attachContainer& odd = attachments.mGroups.at(HashString("odd"));
    ASSERT_EQ(1u, odd.size());
    EXPECT_EQ(glm::mat4(1.0f), odd[0]->mLocalMatrix);
    EXPECT_EQ(1, odd[0]->mCreateOnSpawn);
    EXPECT_EQ(0x78u, odd[0]->mFlags);
    EXPECT_TRUE(test::Caught().asserts.empty());
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("Warning: AttachmentComponent::ParseAttachedObj() Unrecognised tag: Colour\n"));
    EXPECT_EQ(1, Boxes("LocalMtx of Lamp.xml needs 16 numbers"));
    EXPECT_EQ(1, Boxes("CreateOnSpawn of Lamp.xml is not 0 or 1: maybe"));
    EXPECT_EQ(1, Boxes("Type of Lamp.xml is not an unsigned number: -4"));
    // Four boxes in all, one for each message above, so the nameless elements were passed over
    // without a message of their own.
    EXPECT_EQ(4u, test::Caught().errorBoxes.size());
#endif
}

// Both components save into the same parent element, so a single child with no next sibling shows
// that just one of the two calls added anything.
TEST_F(AttachmentTest, OnlyAnArchetypeKeepsItsEmptyComponentElement)
{
    GameObject* master = manager()->LoadObject("Carrier.xml", false);
    GameObjectHandle instance = Spawn("Carrier.xml");

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* parent = document.NewElement("Object");
    // The document owns the elements made from it and frees them when it goes out of scope.
    document.InsertEndChild(parent);
    master->mAttachmentComponent->SaveComponentXML(parent, &document, master);
    instance.mObject->mAttachmentComponent->SaveComponentXML(parent, &document, master);

    const tinyxml2::XMLElement* kept = parent->FirstChildElement();
    ASSERT_NE(nullptr, kept);
    EXPECT_STREQ("NOX_CT_ATTACHMENT", kept->Attribute("Type"));
    // The archetype has two groups, yet the element is empty: this call writes the component's
    // presence and not its records.
    EXPECT_EQ(nullptr, kept->FirstChild());
    EXPECT_EQ(nullptr, kept->NextSibling());
}

TEST_F(AttachmentTest, SpawningCreatesMarkedChildrenHungBelowTheRoot)
{
    GameObjectHandle carrier = Spawn("Carrier.xml");
    const AttachmentComponent& root = Attachments(carrier);
    // The top of a tree is marked by having neither a parent nor a root; its own handle is not
    // stored as its root.
    EXPECT_FALSE(root.HasRoot());
    EXPECT_FALSE(root.HasParent());

    struct Case
    {
        u32 group;
        size_t index;
        bool spawned;
    };
    // The second light record is the one whose mCreateOnSpawn is 0, so it alone is expected to
    // have no child. The others must each be spawned along with the carrier.
    const Case cases[] = {{kLight, 0, true}, {kLight, 1, false}, {kLight, 2, true}, {kTail, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "record " << c.index);
        const GameObjectHandle child = ChildOf(carrier, c.group, c.index);
        // A wrong state must stop the test here, since the code below reads the child's component
        // through this handle.
        ASSERT_EQ(c.spawned, child.IsValid());
        if (!c.spawned)
            continue;
        const AttachmentComponent& attachments = Attachments(child);
        EXPECT_EQ(carrier.GetID(), attachments.mParent.GetID());
        EXPECT_EQ(carrier.GetID(), attachments.mRoot.GetID());
        EXPECT_EQ(static_cast<s32>(c.index), attachments.mAttachmentID);
        EXPECT_EQ(c.group, attachments.mGroup);
        // The expected name is read from the archetype's own record, reached through mMaster, so
        // the instance's copy of the record is not used to confirm itself.
        EXPECT_EQ(carrier.mObject->mMaster->mAttachmentComponent->mGroups.at(c.group).at(c.index)->mArchetype,
                  child.mObject->GetArchetypeName());
    }

    // A record left out at spawn is spawned on demand, once.
    AttachedObject& later = RecordOf(carrier, kLight, 1);
    Attachments(carrier).SpawnAttachedObject(kLight, 1, &later);
    ASSERT_TRUE(later.mObj.IsValid());
    // The id is kept to show that the second call does nothing: the record still holds the same
    // child, and the manager's last id has not moved on, so no extra object was made and dropped.
    const u32 id = later.mObj.GetID();
    EXPECT_EQ(1, Attachments(later.mObj).mAttachmentID);
    Attachments(carrier).SpawnAttachedObject(kLight, 1, &later);
    EXPECT_EQ(id, later.mObj.GetID());
    EXPECT_EQ(id, manager()->mLastObjectID);

    // Three levels: the grandchild's root is the top, not its parent.
    GameObjectHandle tower = Spawn("Tower.xml");
    const GameObjectHandle arm = ChildOf(tower, kArm, 0);
    ASSERT_TRUE(arm.IsValid());
    const GameObjectHandle tip = ChildOf(arm, kTip, 0);
    ASSERT_TRUE(tip.IsValid());
    EXPECT_EQ(arm.GetID(), Attachments(tip).mParent.GetID());
    EXPECT_EQ(tower.GetID(), Attachments(tip).mRoot.GetID());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// A child's world transform is worked out from its root downwards: position is parent position
// plus the turned and scaled offset, rotation is parent times local, and scale is parent times
// local times the archetype's own scale.
TEST_F(AttachmentTest, ChildrenFollowTheirRootEveryStep)
{
    GameObjectHandle carrier = Spawn("Carrier.xml");
    const GameObjectHandle lamp = ChildOf(carrier, kLight, 0);
    const GameObjectHandle bulb = ChildOf(carrier, kTail, 0);
    const glm::quat quarterZ = AxisAngle(glm::vec3(0.0f, 0.0f, 1.0f), 90.0f);
    const glm::vec3 bulbScale(2.0f, 1.0f, 0.5f);

    struct Case
    {
        const char* what;
        glm::vec3 position;
        glm::quat orientation;
        float scale;
    };
    // In the second case a 90 degree turn about y takes the lamp's offset (5, 0, 0) to (0, 0, -5),
    // so with the carrier at (0, 3, 0) the lamp belongs at (0, 3, -5). The third case adds scale
    // 2, which doubles the offset before it is turned.
    const Case cases[] = {
        {"moved", glm::vec3(10.0f, 0.0f, 0.0f), kIdentity, 1.0f},
        {"turned", glm::vec3(0.0f, 3.0f, 0.0f), AxisAngle(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f), 1.0f},
        // A scaled parent turns a scaled child: the child's rotation is still the product.
        {"turned and scaled", glm::vec3(1.0f, 2.0f, 3.0f), AxisAngle(glm::vec3(1.0f, 1.0f, 0.0f), 45.0f), 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place(*carrier.mObject, c.position, c.orientation, c.scale);
        // Taken after the parent has moved but before the step, to show that placing a child
        // writes its position and leaves mPrevPosition alone.
        const glm::vec3 lampPrevious = lamp.mObject->mPrevPosition;
        Step();

        // "LocalMtx" identity but for the 4th number 5: 5 units along the parent's x axis.
        ExpectVec(c.position + c.orientation * (c.scale * glm::vec3(5.0f, 0.0f, 0.0f)), lamp.mObject->mPosition);
        ExpectRotation(c.orientation, lamp.mObject->mOrientation);
        ExpectVec(glm::vec3(c.scale), lamp.mObject->mScale);
        EXPECT_EQ(lampPrevious, lamp.mObject->mPrevPosition);

        // The archetype's own scale is kept under the parent's.
        ExpectVec(c.position + c.orientation * (c.scale * glm::vec3(1.0f, 2.0f, 3.0f)), bulb.mObject->mPosition);
        // The order of the product matters: the parent's turn is on the left, so the bulb's own
        // quarter turn is applied within the parent's frame.
        ExpectRotation(c.orientation * quarterZ, bulb.mObject->mOrientation);
        ExpectVec(c.scale * bulbScale, bulb.mObject->mScale);
        // mMaxScale has to follow the new scale. The largest part of (2, 1, 0.5) is 2, so a parent
        // scale of 2 makes it 4.
        EXPECT_NEAR(2.0f * c.scale, bulb.mObject->mMaxScale, 1e-5f);
    }

    // The root's own update places the tree too; a child's update leaves it alone.
    Place(*carrier.mObject, glm::vec3(0.0f, 0.0f, -4.0f), kIdentity);
    const glm::vec3 lampBefore = lamp.mObject->mPosition;
    lamp.mObject->Update();
    EXPECT_EQ(lampBefore, lamp.mObject->mPosition);
    carrier.mObject->Update();
    ExpectVec(glm::vec3(5.0f, 0.0f, -4.0f), lamp.mObject->mPosition);

    // Depth first: one pass carries the grandchild along.
    GameObjectHandle tower = Spawn("Tower.xml");
    const GameObjectHandle tip = ChildOf(ChildOf(tower, kArm, 0), kTip, 0);
    Place(*tower.mObject, glm::vec3(0.0f, 0.0f, 7.0f), quarterZ);
    Step();
    // With the tower unturned the tip sits at (1, 2, 0) from it. The quarter turn about z makes
    // that (-2, 1, 0), and the tower's own z adds 7. A pass that placed the tip before its arm
    // would leave it a step behind.
    ExpectVec(glm::vec3(-2.0f, 1.0f, 7.0f), tip.mObject->mPosition);
    ExpectRotation(quarterZ, tip.mObject->mOrientation);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Attach derives the local matrix from where parent and child stand at that moment, so the next
// placement must give back the same world transform. The parent is turned, moved and scaled so
// that each of these has to be undone.
TEST_F(AttachmentTest, AttachingKeepsTheWorldTransformAndMovesBetweenParents)
{
    GameObjectHandle first = Spawn("Lamp.xml");
    GameObjectHandle second = Spawn("Lamp.xml");
    GameObjectHandle bulb = Spawn("Bulb.xml");
    Place(*first.mObject, glm::vec3(1.0f, 0.0f, 0.0f), AxisAngle(glm::vec3(0.0f, 1.0f, 0.0f), 30.0f), 2.0f);
    Place(*second.mObject, glm::vec3(0.0f, -6.0f, 0.0f), kIdentity);
    const glm::quat bulbTurn = AxisAngle(glm::vec3(0.0f, 0.0f, 1.0f), 60.0f);
    Place(*bulb.mObject, glm::vec3(4.0f, 5.0f, 6.0f), bulbTurn);
    bulb.mObject->SetScale(glm::vec3(4.0f, 2.0f, 1.0f)); // twice its archetype's scale

    Attachments(first).Attach(bulb, kTail);
    ASSERT_EQ(1u, Attachments(first).mGroups.at(kTail).size());
    const AttachedObject& record = RecordOf(first, kTail, 0);
    EXPECT_EQ("Bulb.xml", record.mArchetype);
    EXPECT_EQ(0x78u, record.mFlags);
    // Flags 0x78 and spawn mark 1 are what Attach stores when the caller passes neither; the later
    // call with false and 0x80 shows both being set.
    EXPECT_EQ(1, record.mCreateOnSpawn);
    EXPECT_EQ(bulb.GetID(), record.mObj.GetID());
    EXPECT_EQ(first.GetID(), Attachments(bulb).mParent.GetID());
    EXPECT_EQ(first.GetID(), Attachments(bulb).mRoot.GetID());
    EXPECT_EQ(0, Attachments(bulb).mAttachmentID);

    // Placing reproduces where the object was.
    Step();
    ExpectVec(glm::vec3(4.0f, 5.0f, 6.0f), bulb.mObject->mPosition);
    ExpectRotation(bulbTurn, bulb.mObject->mOrientation);
    // The parent's scale 2 times the archetype's (2, 1, 0.5) already gives (4, 2, 1), so the
    // archetype's scale must not also be counted in the stored matrix.
    ExpectVec(glm::vec3(4.0f, 2.0f, 1.0f), bulb.mObject->mScale);

    // A second attach to the same parent adds nothing.
    Attachments(first).Attach(bulb, kLight, false, 0);
    EXPECT_FALSE(Attachments(first).HasGroup(kLight));
    EXPECT_EQ(1u, Attachments(first).mGroups.at(kTail).size());

    // Another parent takes it; the old record stays with no child.
    Attachments(second).Attach(bulb, kLight, false, 0x80);
    // The index of a record is its children's way back to it, so the move empties the handle and
    // does not erase the record, which would shift any that follow.
    EXPECT_FALSE(RecordOf(first, kTail, 0).mObj.IsValid());
    EXPECT_EQ(bulb.GetID(), ChildOf(second, kLight, 0).GetID());
    EXPECT_EQ(0x80u, RecordOf(second, kLight, 0).mFlags);
    EXPECT_EQ(0, RecordOf(second, kLight, 0).mCreateOnSpawn);
    EXPECT_EQ(second.GetID(), Attachments(bulb).mParent.GetID());
    EXPECT_EQ(kLight, Attachments(bulb).mGroup);

    Place(*second.mObject, glm::vec3(0.0f, -5.0f, 0.0f), kIdentity);
    Step();
    // The new parent was at y = -6 when it took the bulb and is now at -5, so the bulb's y goes
    // from 5 to 6 while x and z stay.
    ExpectVec(glm::vec3(4.0f, 6.0f, 6.0f), bulb.mObject->mPosition);
    ExpectRotation(bulbTurn, bulb.mObject->mOrientation);

    // The editor moves the child and records where it now sits.
    Place(*bulb.mObject, glm::vec3(0.0f, 0.0f, 1.0f), kIdentity, 2.0f);
    // This has to run before the next step, which would otherwise put the child back from the old
    // matrix. With the parent at (0, -5, 0) and the child at (0, 0, 1), the offset becomes (0, 5,
    // 1); moving the parent to x = 3 then gives (3, 0, 1).
    Attachments(bulb).UpdateLocalMatrix();
    Place(*second.mObject, glm::vec3(3.0f, -5.0f, 0.0f), kIdentity);
    Step();
    ExpectVec(glm::vec3(3.0f, 0.0f, 1.0f), bulb.mObject->mPosition);
    ExpectVec(glm::vec3(2.0f), bulb.mObject->mScale);

    // Attaching an object into a tree gives its whole subtree the tree's root.
    GameObjectHandle tower = Spawn("Tower.xml");
    Attachments(bulb).Attach(tower, kArm);
    const GameObjectHandle tip = ChildOf(ChildOf(tower, kArm, 0), kTip, 0);
    // The bulb is itself a child of the second lamp, so the root handed down to the tower and its
    // tip is that lamp and not the bulb they hang from.
    EXPECT_EQ(second.GetID(), Attachments(tower).mRoot.GetID());
    EXPECT_EQ(second.GetID(), Attachments(tip).mRoot.GetID());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// A cycle would leave the walk over the tree with no end, so Attach has to refuse an object that
// is the parent itself or any of its ancestors. The chain here is top, middle, bottom.
TEST_F(AttachmentTest, AnObjectCannotBeAttachedBelowItself)
{
    GameObjectHandle top = Spawn("Lamp.xml");
    GameObjectHandle middle = Spawn("Lamp.xml");
    GameObjectHandle bottom = Spawn("Lamp.xml");
    Attachments(top).Attach(middle, kArm);
    Attachments(middle).Attach(bottom, kArm);

    struct Case
    {
        const char* what;
        GameObjectHandle parent;
        GameObjectHandle object;
    };
    const Case cases[] = {{"itself", middle, middle}, {"its parent", bottom, middle}, {"its root", bottom, top}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::Caught().Clear();
        // Groups are counted because a refused Attach must not leave an empty kTip group behind.
        // The middle lamp starts with one group and the bottom one with none.
        const size_t records = Attachments(c.parent).mGroups.size();
        Attachments(c.parent).Attach(c.object, kTip);
        EXPECT_EQ(records, Attachments(c.parent).mGroups.size());
        EXPECT_TRUE(test::Caught().asserts.empty());
#if NOX_EDITOR
        EXPECT_EQ(1, Boxes("AttachmentComponent::Attach | Error: object " + std::to_string(c.object.GetID())));
#endif
    }

    // The tree is unchanged and still places (and detaches) without end.
    EXPECT_FALSE(Attachments(top).HasParent());
    EXPECT_EQ(top.GetID(), Attachments(middle).mParent.GetID());
    EXPECT_EQ(middle.GetID(), Attachments(bottom).mParent.GetID());
    Place(*top.mObject, glm::vec3(1.0f, 2.0f, 3.0f), kIdentity);
    Step();
    // All three lamps were attached while standing at the same place, so their offsets are zero
    // and the bottom one lands exactly on the top one's position.
    ExpectVec(glm::vec3(1.0f, 2.0f, 3.0f), bottom.mObject->mPosition);
    // With true the detaching goes down the whole tree, so the bottom lamp loses its parent as
    // well, though it was never a direct child of the top one.
    Attachments(top).DetachAll(true);
    EXPECT_FALSE(Attachments(bottom).HasParent());

    // An archetype whose spawned child is itself stops after one level.
    test::Caught().Clear();
    GameObjectHandle snake = Spawn("Ouroboros.xml");
    const GameObjectHandle inner = ChildOf(snake, HashString("self"), 0);
    ASSERT_TRUE(inner.IsValid());
    EXPECT_FALSE(ChildOf(inner, HashString("self"), 0).IsValid());
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("Ouroboros.xml would spawn itself below itself"));
#endif
}

TEST_F(AttachmentTest, ChildrenOutliveTheirParentAsTheirFlagsSay)
{
    // Default flags (also with "Type" 128 added): the child detaches and stays where it
    // was last placed, the root of its own tree.
    GameObjectHandle carrier = Spawn("Carrier.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    // The child keeps the position it was last given, so a step must place it before the carrier
    // goes. The carrier at (0, 1, 0) and the offset (5, 0, 0) give the (5, 1, 0) expected later.
    Step();
    const GameObjectHandle lamp = ChildOf(carrier, kLight, 0);
    const GameObjectHandle flagged = ChildOf(carrier, kLight, 2);
    GameObjectHandle tower = Spawn("Tower.xml");
    const GameObjectHandle arm = ChildOf(tower, kArm, 0);
    const GameObjectHandle tip = ChildOf(arm, kTip, 0);
    Step();
    const glm::vec3 armAt = arm.mObject->mPosition;

    manager()->DestroyObject(carrier);
    manager()->DestroyObject(tower);
    // The survivors are looked at only after recycling, so neither the destruction nor the later
    // release of the parent may take them along.
    manager()->RecycleDestroyedObjects();
    for (const GameObjectHandle& survivor : {lamp, flagged, arm})
    {
        ASSERT_TRUE(survivor.IsValid());
        EXPECT_FALSE(Attachments(survivor).HasParent());
        EXPECT_FALSE(Attachments(survivor).HasRoot());
        // An index of -1 with group 0 is the state of an object that is no one's child; 0 would
        // not do for the index, as it is a valid one.
        EXPECT_EQ(-1, Attachments(survivor).mAttachmentID);
        EXPECT_EQ(0u, Attachments(survivor).mGroup);
    }
    ExpectVec(glm::vec3(5.0f, 1.0f, 0.0f), lamp.mObject->mPosition);
    ExpectVec(armAt, arm.mObject->mPosition);
    // The detached arm now roots its own subtree and carries it on.
    EXPECT_EQ(arm.GetID(), Attachments(tip).mRoot.GetID());
    Place(*arm.mObject, glm::vec3(0.0f, 0.0f, 9.0f), kIdentity);
    Step();
    ExpectVec(glm::vec3(1.0f, 0.0f, 9.0f), tip.mObject->mPosition);

    // Without the detach bit: destroyed (OnDestroy runs) with 0x80, discarded without.
    struct Case
    {
        u32 flags;
        bool destroyed;
    };
    // Neither mask has the detach bit that the default 0x78 contains, so the child goes with its
    // parent in both cases. Only the way it goes differs, and it shows in the calls its component
    // records.
    const Case cases[] = {{0x80, true}, {0x00, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        // Calls are kept from one case to the next, so the expected 1 or 0 holds only with an
        // empty list.
        objtest::SpinComponent::Calls().clear();
        GameObjectHandle parent = Spawn("Lamp.xml");
        GameObjectHandle child = Spawn("Mover.xml");
        Attachments(parent).Attach(child, kTail, true, c.flags);
        manager()->DestroyObject(parent);
        // The handle turns invalid at once, when the parent is destroyed, and not first at the
        // recycling below.
        EXPECT_FALSE(child.IsValid());
        EXPECT_EQ(c.destroyed ? 1u : 0u, objtest::SpinComponent::Calls().size());
        manager()->RecycleDestroyedObjects();
    }

    // A parent discarded without OnDestroy lets go of its children when it is recycled.
    GameObjectHandle quiet = Spawn("Carrier.xml");
    const GameObjectHandle kept = ChildOf(quiet, kLight, 0);
    manager()->DiscardObject(quiet);
    // The link is still in place here: discarding the parent does not touch its children, and it
    // is the recycling that sets the index to -1.
    EXPECT_EQ(0, Attachments(kept).mAttachmentID);
    manager()->RecycleDestroyedObjects();
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(-1, Attachments(kept).mAttachmentID);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Releasing the pending parent is what discards the three children with flags 0x00, so they become
// due for release while ChangeState is already at work. They must be finished in that same call
// and not be left pending.
TEST_F(AttachmentTest, ReleasingPendingParentsAlsoReleasesTheChildrenTheyDiscard)
{
    // Kept, so that the state change below unloads no master of a live object.
    manager()->LoadObject("Lamp.xml", true);
    GameObjectHandle parent = Spawn("Lamp.xml");
    GameObjectHandle kept = Spawn("Lamp.xml");
    Attachments(parent).Attach(kept, kArm);
    std::vector<GameObjectHandle> dropped;
    for (int i = 0; i < 3; ++i)
    {
        dropped.push_back(Spawn("Lamp.xml"));
        Attachments(parent).Attach(dropped.back(), kTail, true, 0x00);
    }
    manager()->DiscardObject(parent);
    manager()->ChangeState();

    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(-1, Attachments(kept).mAttachmentID);
    for (const GameObjectHandle& child : dropped)
    {
        EXPECT_FALSE(child.IsValid());
        // An invalid handle alone would not tell an object still waiting from one that has been
        // released; the cleared pending mark and the empty component list do.
        EXPECT_EQ(0, child.mObject->mDestroyPending);
        EXPECT_TRUE(child.mObject->GetComponents().empty());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The last argument of RemoveAttachedObject decides whether the record goes too: false takes just
// the child and keeps the numbering, true erases the record and moves the later ones down by one.
TEST_F(AttachmentTest, RemovingRecordsRenumbersAndQueriesSkipLostChildren)
{
    GameObjectHandle parent = Spawn("Lamp.xml");
    std::vector<GameObjectHandle> children;
    for (int i = 0; i < 3; ++i)
    {
        children.push_back(Spawn("Lamp.xml"));
        Attachments(parent).Attach(children.back(), kLight);
    }
    AttachmentComponent& attachments = Attachments(parent);
    EXPECT_EQ(3u, attachments.GetAttachedObjects(kLight).Size());
    EXPECT_EQ(children[2].GetID(), attachments.GetLastAttachedObject(kLight).GetID());

    // The last record loses its child but stays: the query falls back to the one before.
    attachments.RemoveAttachedObject(kLight, 2, false, false);
    EXPECT_FALSE(children[2].IsValid());
    EXPECT_EQ(3u, attachments.mGroups.at(kLight).size());
    EXPECT_EQ(children[1].GetID(), attachments.GetLastAttachedObject(kLight).GetID());
    EXPECT_EQ(2u, attachments.GetAttachedObjects(kLight).Size());

    // Erasing the middle record moves the third down.
    GameObjectHandle third = Spawn("Lamp.xml");
    attachments.Attach(third, kLight);
    // The third record has lost its child but still counts, so the new record gets index 3 and not
    // 2.
    EXPECT_EQ(3, Attachments(third).mAttachmentID);
    attachments.RemoveAttachedObject(kLight, 1, false, true);
    EXPECT_FALSE(children[1].IsValid());
    ASSERT_EQ(3u, attachments.mGroups.at(kLight).size());
    EXPECT_EQ(2, Attachments(third).mAttachmentID);
    EXPECT_EQ(0, Attachments(children[0]).mAttachmentID);
    // Index 1 is now the record whose child was removed first. Erasing a record without a child
    // must work too, and it moves the last child from 2 to 1.
    attachments.RemoveAttachedObject(kLight, 1, false, true);
    EXPECT_EQ(1, Attachments(third).mAttachmentID);
    // The renumbered child still detaches from the right record.
    Attachments(third).Detach();
    EXPECT_FALSE(RecordOf(parent, kLight, 1).mObj.IsValid());
    EXPECT_EQ(children[0].GetID(), ChildOf(parent, kLight, 0).GetID());

    // Recursive removal takes the grandchildren along.
    GameObjectHandle tower = Spawn("Tower.xml");
    const GameObjectHandle arm = ChildOf(tower, kArm, 0);
    const GameObjectHandle tip = ChildOf(arm, kTip, 0);
    Attachments(tower).DiscardGroup(kArm, true, true);
    EXPECT_FALSE(arm.IsValid());
    EXPECT_FALSE(tip.IsValid());
    EXPECT_FALSE(Attachments(tower).HasGroup(kArm));
    // Asking for a group that is gone gives an empty list and an invalid handle, so callers need
    // not check HasGroup first.
    EXPECT_EQ(0u, Attachments(tower).GetAttachedObjects(kArm).Size());
    EXPECT_FALSE(Attachments(tower).GetLastAttachedObject(kArm).IsValid());

    test::Caught().Clear();
    // Three requests that match nothing: a group that is not there, an index of 5 in a group of
    // two, and a whole group that is not there. Each must leave the records alone, raise no assert
    // and give one message in the editor build.
    attachments.RemoveAttachedObject(kTail, 0, false, true);
    attachments.RemoveAttachedObject(kLight, 5, false, true);
    attachments.DiscardGroup(kTail, false, true);
    EXPECT_EQ(2u, attachments.mGroups.at(kLight).size());
    EXPECT_TRUE(test::Caught().asserts.empty());
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{"Error: Unable to locate obj grp\n", "Error: Attachment index out of range\n",
                                        "Error: Unable to locate obj grp\n"}),
              test::Caught().errorBoxes);
#endif
}

TEST_F(AttachmentTest, DetachingMakesARootAndDestroyingChildrenKeepsTheRecords)
{
    GameObjectHandle tower = Spawn("Tower.xml");
    const GameObjectHandle arm = ChildOf(tower, kArm, 0);
    const GameObjectHandle tip = ChildOf(arm, kTip, 0);

    AttachmentComponent::DetachObject(arm);
    EXPECT_FALSE(Attachments(arm).HasParent());
    EXPECT_FALSE(Attachments(arm).HasRoot());
    EXPECT_EQ(arm.GetID(), Attachments(tip).mRoot.GetID());
    // Detaching empties the record's handle and keeps the record, so the group still has one
    // entry.
    ASSERT_EQ(1u, Attachments(tower).mGroups.at(kArm).size());
    EXPECT_FALSE(ChildOf(tower, kArm, 0).IsValid());
    AttachmentComponent::DetachObject(GameObjectHandle()); // nothing to detach

    // Re-attached, then destroyed recursively: children and grandchildren go, records stay
    // and the next spawn fills them again.
    Attachments(tower).Attach(arm, kArm);
    objtest::SpinComponent::Calls().clear();
    GameObjectHandle mover = Spawn("Mover.xml");
    Attachments(arm).Attach(mover, kTip);
    // The children were attached or spawned with default flags, which would let them outlive a
    // destroyed parent. Asking for their destruction directly overrides that, on each level.
    Attachments(tower).DestroyAttachedObjects(true);
    EXPECT_FALSE(arm.IsValid());
    EXPECT_FALSE(tip.IsValid());
    EXPECT_FALSE(mover.IsValid());
    // One recorded call means that the mover was properly destroyed, once, and not silently
    // discarded.
    EXPECT_EQ(std::vector<std::string>{"destroy 40"}, objtest::SpinComponent::Calls());
    EXPECT_EQ(2u, Attachments(tower).mGroups.at(kArm).size());
    // Init spawns a child for each marked record that has none, so records emptied by the
    // destruction serve as the plan for new children.
    Attachments(tower).Init();
    EXPECT_TRUE(ChildOf(tower, kArm, 0).IsValid());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(AttachmentTest, CopyingRecordsSpawnsChildrenOnlyForLiveOnesAndNeverDoubles)
{
    GameObjectHandle carrier = Spawn("Carrier.xml");
    // A clone starts as a fresh instance of the same archetype, then copies the original.
    GameObject* clone = manager()->MakeInstance("Carrier.xml");
    // MakeInstance returns a bare pointer, while the helpers below take a handle, so one is put
    // together from the id and the pointer.
    GameObjectHandle cloneHandle(clone->GetID(), clone);
    clone->mAttachmentComponent->CopyFrom(carrier.mObject->mAttachmentComponent);

    const AttachmentComponent& copied = *clone->mAttachmentComponent;
    // The fresh instance already has the archetype's three and one records. Copying must replace
    // or match them; appending would give six and two.
    ASSERT_EQ(3u, copied.mGroups.at(kLight).size());
    ASSERT_EQ(1u, copied.mGroups.at(kTail).size());
    const size_t indices[] = {0, 1, 2};
    for (size_t i : indices)
    {
        SCOPED_TRACE(i);
        const AttachedObject& original = RecordOf(carrier, kLight, i);
        const AttachedObject& copy = RecordOf(cloneHandle, kLight, i);
        EXPECT_EQ(original.mLocalMatrix, copy.mLocalMatrix);
        EXPECT_EQ(original.mFlags, copy.mFlags);
        EXPECT_EQ(original.mCreateOnSpawn, copy.mCreateOnSpawn);
        // The second record has no child in the original, so the copy must not get one either.
        ASSERT_EQ(original.mObj.IsValid(), copy.mObj.IsValid());
        if (copy.mObj.IsValid())
        {
            // A live child is spawned anew for the clone. Sharing the handle would give one child
            // two parents.
            EXPECT_NE(original.mObj.GetID(), copy.mObj.GetID());
            EXPECT_EQ(static_cast<s32>(i), Attachments(copy.mObj).mAttachmentID);
            EXPECT_EQ(clone->GetID(), Attachments(copy.mObj).mParent.GetID());
        }
    }
    // Initialising the clone finds every marked child already there.
    const u32 last = manager()->mLastObjectID;
    clone->Init();
    EXPECT_EQ(last, manager()->mLastObjectID);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The expected record is written by hand, field by field, so a change in the order or width of
// what SaveState writes shows up as a byte difference.
TEST_F(AttachmentTest, AttachmentsAddOnlyTheirTypeIdToTheRewindRecord)
{
    GameObjectHandle carrier = Spawn("Carrier.xml");
    Place(*carrier.mObject, glm::vec3(1.0f, 2.0f, 3.0f), kIdentity);
    Step();
    GameObject& object = *carrier.mObject;

    // Graphics, equal to its archetype's (an empty mask), then the attachment's bare type id.
    nox::MemoryPool pool(512);
    object.SaveState(&pool, true);
    std::string expected;
    nox::ByteWriter writer(expected);
    writer.WriteU32(object.GetID());
    writer.WriteU32(object.mArchetypeHash);
    // The object is neither turned nor scaled, so the mask names the three position parts only,
    // and just three floats follow it.
    writer.WriteU16(nox::NOX_REC_POSITION_X | nox::NOX_REC_POSITION_Y | nox::NOX_REC_POSITION_Z);
    writer.WriteF32(1.0f);
    writer.WriteF32(2.0f);
    writer.WriteF32(3.0f);
    // The number of component entries that follow: graphics with its mask, then the attachment
    // with nothing after its type id.
    writer.WriteU8(2);
    writer.WriteU32(NOX_CT_GRAPHICS);
    writer.WriteU16(0);
    writer.WriteU32(NOX_CT_ATTACHMENT);
    // The lengths are compared first, since the next line reads expected.size() bytes from the
    // pool. They add up to 33: 8 for id and hash, 2 for the mask, 12 for the position, 1 for the
    // count, 6 for graphics and 4 for the attachment.
    ASSERT_EQ(static_cast<long>(expected.size()), pool.mWritePos - pool.mBegin);
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(pool.mBegin), expected.size()));

    // Loading it back leaves the tree as it was, and saving again gives the same bytes.
    pool.mReadPos = pool.mBegin + 8;
    object.LoadState(&pool);
    // Both positions being equal shows that loading consumed the whole record; a component that
    // read too much or too little would put whatever came next in the pool out of step.
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_TRUE(ChildOf(carrier, kLight, 0).IsValid());
    EXPECT_EQ(carrier.GetID(), Attachments(ChildOf(carrier, kLight, 0)).mParent.GetID());
    nox::MemoryPool again(512);
    object.SaveState(&again, true);
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(again.mBegin), expected.size()));
}
