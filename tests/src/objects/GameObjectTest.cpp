/*
 * Checks a game object from its archetype file to its saved record. LoadObject parses the XML into
 * a master, and MakeInstance copies that master, components included. SaveState writes the ID, the
 * archetype hash, a mask with the fields it covers, and then the component records into a ring
 * buffer; a delta record leaves out what equals the master. To restore, the caller reads ID and
 * hash, makes the object with MakeInstanceWithID and calls LoadState, so the same master must be
 * loaded at both times. The helpers build the expected bytes and read the ring across its end.
 */
#include "core/BinaryIO.h"
#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "core/NOXMath.h"
#include "engine/StandInComponents.h"
#include "graphics/GraphicsComponent.h"
#include "nox/Config.h"
#include "support/ObjectTestWorld.h"
#include "ui/UIComponent.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstring>
#include <limits>

using objtest::ObjectTest;
using objtest::SpinComponent;

namespace
{
// Lists the types as the object stores them, which is by type number. The order for forwarded
// calls is a separate list that the manager keeps per archetype.
std::vector<u32> Types(const nox::GameObject& object)
{
    std::vector<u32> types;
    for (const auto& entry : object.GetComponents())
        types.push_back(entry.mType);
    return types;
}

// Gives null if the object has no such component; unlike GetComponent, the lookup does not add
// one.
SpinComponent* Spin(const nox::GameObject& object)
{
    return object.FindComponent<SpinComponent>();
}

// `count` bytes of the ring from `start`, continuing at the beginning past its end.
std::vector<u8> RingBytes(const nox::MemoryPool& pool, const u8* start, int count)
{
    std::vector<u8> bytes;
    const u8* at = start;
    for (int i = 0; i < count; ++i)
    {
        bytes.push_back(*at);
        // mEnd is one past the last byte, so the position wraps before the next read.
        if (++at == pool.mEnd)
            at = pool.mBegin;
    }
    return bytes;
}

// The expected record, written with the project's little-endian writer.
struct Record
{
    void U8(u8 v) { writer.WriteU8(v); }
    void U16(u16 v) { writer.WriteU16(v); }
    void U32(u32 v) { writer.WriteU32(v); }
    void F32(float v) { writer.WriteF32(v); }
    std::vector<u8> Bytes() const { return std::vector<u8>(text.begin(), text.end()); }

    std::string text;
    nox::ByteWriter writer{text};
};

// Bytes from one ring position forward to another. With capacity 221, a 182-byte record from
// offset 211 ends at 393 - 221 = 172, and 172 - 211 = -39 becomes 182. Equal positions give 0, so
// a record that filled the whole ring would look empty; the pools are therefore larger than their
// records.
int Distance(const nox::MemoryPool& pool, const u8* from, const u8* to)
{
    const int d = static_cast<int>(to - from);
    return d >= 0 ? d : d + pool.mCapacity;
}

// The expected values are written to four decimals, hence the tolerance. Components are compared
// one by one, so q and -q count as different although they are the same rotation.
void ExpectQuat(const glm::quat& expected, const glm::quat& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    EXPECT_NEAR(expected.w, actual.w, 1e-4f);
}
} // namespace

TEST_F(ObjectTest, ArchetypeFileGivesTypeFlagsScaleComponentsAndTheirOrder)
{
    nox::GameObject* master = manager()->LoadObject("Spinner.xml", false);
    ASSERT_NE(nullptr, master);
    EXPECT_EQ(0u, master->GetID());
    EXPECT_EQ(HashString("Spinner.xml"), master->mArchetypeHash);
    EXPECT_EQ("Spinner.xml", master->GetArchetypeName());
    EXPECT_EQ(NOX_GOT_ANY | objtest::GAME_GOT_SPINNER, master->GetTypeMask());
    EXPECT_EQ(u32(objtest::GAME_GOF_GLOWS), master->GetFlags());
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), master->mScale);
    EXPECT_EQ(3.0f, master->mMaxScale);

    // Stored by type number, so the spin component comes last here although the file names it
    // first.
    EXPECT_EQ((std::vector<u32>{NOX_CT_GRAPHICS, NOX_CT_PHYSICS, NOX_CT_ATTACHMENT, objtest::GAME_CT_SPIN}),
              Types(*master));
    // The order of first appearance in the file, the attachment last.
    EXPECT_EQ((std::vector<u32>{objtest::GAME_CT_SPIN, NOX_CT_PHYSICS, NOX_CT_GRAPHICS, NOX_CT_ATTACHMENT}),
              manager()->GetComponentOrder(master->mArchetypeHash));
    EXPECT_NE(nullptr, master->mGraphicsComponent);
    EXPECT_NE(nullptr, master->mPhysicsComponent);
    EXPECT_NE(nullptr, master->mAttachmentComponent);
    EXPECT_EQ(nullptr, master->mCollisionDetComponent);
    for (const auto& entry : master->GetComponents())
        EXPECT_EQ(master, entry.mComponent->GetOwner());

    SpinComponent* spin = Spin(*master);
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(2.5f, spin->mSpeed);
    EXPECT_EQ(glm::vec3(0.0f, 1.0f, 0.0f), spin->mAxis);
    EXPECT_EQ(1, spin->loads);

    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, MalformedArchetypesAreLoggedAndFallBackWithoutCrashing)
{
    struct Case
    {
        const char* file;
        std::vector<std::string> boxes;
        std::vector<u32> components;
        u32 typeMask;
        glm::vec3 scale;
    };
    // A master gets its attachment component even when its file cannot be read or names no
    // component.
    const std::vector<u32> attachmentOnly{NOX_CT_ATTACHMENT};
    const glm::vec3 one(1.0f);
    const Case cases[] = {
        {"Plain.xml", {}, attachmentOnly, NOX_GOT_ANY, one},
        {"Broken.xml",
         {"GameObjectManager::LoadObject | Failed to load Broken.xml\n"},
         attachmentOnly,
         NOX_GOT_ANY,
         one},
        {"NoSuchFile.xml",
         {"GameObjectManager::LoadObject | Failed to load NoSuchFile.xml\n"},
         attachmentOnly,
         NOX_GOT_ANY,
         one},
        {"CommentOnly.xml",
         {"GameObject::Load | No root element in the archetype file CommentOnly.xml\n"},
         attachmentOnly,
         NOX_GOT_ANY,
         one},
        // Unknown names give 0: no type or flag bits, and a graphics component for the
        // unknown component name; an unknown tag and a nameless component are skipped.
        {"Oddities.xml",
         {"StringToEnum::GetValue | Unable to find requested enum for GAME_GOT_UNHEARD_OF\n",
          "StringToEnum::GetValue | Unable to find requested enum for GAME_GOF_UNHEARD_OF\n",
          "GameOBject::ParseValue | Unrecognized tag: Colourfor master obj: Oddities.xml\n",
          "StringToEnum::GetValue | Unable to find requested enum for NOX_CT_TELEPORTER\n",
          "GameObject::ParseValue | Component without a type for master obj: Oddities.xml\n"},
         {NOX_CT_GRAPHICS, NOX_CT_ATTACHMENT, objtest::GAME_CT_SPIN},
         NOX_GOT_ANY | objtest::GAME_GOT_SPINNER,
         glm::vec3(2.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        test::Caught().Clear();
        nox::GameObject* master = manager()->LoadObject(c.file, true);
        ASSERT_NE(nullptr, master);
#if NOX_EDITOR
        EXPECT_EQ(c.boxes, test::Caught().errorBoxes);
#endif
        EXPECT_TRUE(test::Caught().asserts.empty());
        // Even a master whose file failed keeps its name and hash, so its instances can
        // be recorded and re-created by ID.
        EXPECT_EQ(HashString(c.file), master->mArchetypeHash);
        EXPECT_EQ(c.file, master->mArchetypeName);
        EXPECT_EQ(c.components, Types(*master));
        EXPECT_NE(nullptr, master->mAttachmentComponent);
        EXPECT_EQ(c.typeMask, master->GetTypeMask());
        EXPECT_EQ(0u, master->GetFlags());
        EXPECT_EQ(c.scale, master->mScale);
        EXPECT_EQ(std::max(c.scale.x, std::max(c.scale.y, c.scale.z)), master->mMaxScale);
    }
    // Two "Component" elements of one type load into the same component.
    SpinComponent* spin = Spin(*manager()->LoadObject("Oddities.xml", true));
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(1.5f, spin->mSpeed);
    EXPECT_EQ(glm::vec3(1.0f, 0.0f, 0.0f), spin->mAxis);
    // The second LoadObject returned the master already registered and did not parse the file
    // again, so the count stays at one load for each of the two elements.
    EXPECT_EQ(2, spin->loads);
}

TEST_F(ObjectTest, RotationScaleAndCachedMatrices)
{
    nox::GameObject object;
    object.SetRotation(glm::vec3(0.0f, 2.0f, 0.0f), 90.0f);
    // The axis is used at its given length 2: w = cos 45 = 0.7071, y = 2 * sin 45 = 1.4142. The
    // result is not of unit length.
    ExpectQuat(glm::quat(0.7071f, 0.0f, 1.4142f, 0.0f), object.mOrientation);
    object.PostUpdate();
    // PostUpdate normalises. The length is sqrt(0.5 + 2) = 1.5811, so 0.7071 becomes 0.4472 and
    // 1.4142 becomes 0.8944.
    ExpectQuat(glm::quat(0.4472f, 0.0f, 0.8944f, 0.0f), object.mOrientation);

    // A product of length 0 leaves the identity.
    object.Rotate(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    // Normalising would divide by 0 here. The glm constructor takes w first, so this value is no
    // rotation.
    EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), object.mOrientation);
    // The new rotation applies after the current one: 90 then 90 about y is 180.
    object.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f);
    object.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f);
    // A quaternion holds half the angle: for 180 degrees w = cos 90 = 0 and y = sin 90 = 1.
    ExpectQuat(glm::quat(0.0f, 0.0f, 1.0f, 0.0f), object.mOrientation);
    const glm::vec3 up = object.GetUp();
    EXPECT_NEAR(1.0f, up.y, 1e-6f);

    object.mPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    // mPosition is a plain field, and writing it clears no matrix flag. SetScale does clear them,
    // so it comes after the position.
    object.SetScale(glm::vec3(2.0f, 4.0f, 0.5f));
    EXPECT_EQ(4.0f, object.mMaxScale);
    const glm::mat4 inverse = object.GetInverseWorldMatrix();
    // Asking for the inverse builds the world matrix too, so both flags are set after the one
    // call.
    ASSERT_TRUE(object.mWorldMatrixValid && object.mInvWorldMatrixValid);
    // Scale applies first, then rotation, then translation: (1, 1, 1) becomes (2, 4, 0.5), then
    // (-2, 4, -0.5), then (-1, 6, 2.5). Another order would give other numbers.
    const glm::vec4 corner = object.GetWorldMatrix() * glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(1.0f - 2.0f, corner.x, 1e-5f); // turned half round y: x and z change sign
    EXPECT_NEAR(2.0f + 4.0f, corner.y, 1e-5f);
    EXPECT_NEAR(3.0f - 0.5f, corner.z, 1e-5f);
    const glm::vec4 back = inverse * corner;
    EXPECT_NEAR(1.0f, back.x, 1e-5f);
    EXPECT_NEAR(1.0f, back.y, 1e-5f);
    EXPECT_NEAR(1.0f, back.z, 1e-5f);

    // Valid matrices are not rebuilt; a transform change clears both flags.
    object.mInvWorldMatrix[0][0] = 42.0f;
    // The planted 42 would be overwritten by a rebuild, so reading it back shows that the cached
    // matrix was returned.
    EXPECT_EQ(42.0f, object.GetInverseWorldMatrix()[0][0]);
    object.SetScale(glm::vec3(1.0f));
    EXPECT_FALSE(object.mWorldMatrixValid || object.mInvWorldMatrixValid);
    EXPECT_NE(42.0f, object.GetInverseWorldMatrix()[0][0]);
}

TEST_F(ObjectTest, InstancesCopyTheirMasterAndForwardInArchetypeOrder)
{
    nox::GameObject* first = manager()->MakeInstance("Spinner.xml");
    nox::GameObject* master = manager()->FindMaster(HashString("Spinner.xml"));
    ASSERT_NE(nullptr, master);
    EXPECT_EQ(master, first->mMaster);
    EXPECT_EQ(Types(*master), Types(*first));
    EXPECT_NE(Spin(*master), Spin(*first));
    EXPECT_EQ(2.5f, Spin(*first)->mSpeed);
    EXPECT_EQ(master->mTypeMask, first->mTypeMask);
    EXPECT_NE(nullptr, first->mGraphicsComponent);
    EXPECT_NE(master->mGraphicsComponent, first->mGraphicsComponent);
    for (const auto& entry : first->GetComponents())
        EXPECT_EQ(first, entry.mComponent->GetOwner());

    // A copy of an instance still refers to the master.
    nox::GameObject* clone = manager()->MakeInstance("Spinner.xml");
    clone->CopyFrom(*first);
    EXPECT_EQ(master, clone->mMaster);

    // Adding a type the master lacks lists it in the archetype's order, so the new
    // component hears the forwarded calls; other instances pass over it.
    const u32 hash = master->mArchetypeHash;
    const size_t listed = manager()->GetComponentOrder(hash).size();
    // Adding a type the object already has returns the existing component and leaves the order
    // list alone.
    EXPECT_EQ(first->FindComponentByType(NOX_CT_PHYSICS), first->AddComponent(NOX_CT_PHYSICS));
    EXPECT_EQ(listed, manager()->GetComponentOrder(hash).size());
    first->AddComponent(objtest::GAME_CT_EXTRA);
    EXPECT_EQ(objtest::GAME_CT_EXTRA, static_cast<int>(manager()->GetComponentOrder(hash).back()));

    SpinComponent::Calls().clear();
    first->Update();
    clone->Update();
    // The list is shared through the archetype hash. The first object runs its spin and the added
    // component, giving two entries; the clone meets the added type in the same list, has no such
    // component and gives one.
    EXPECT_EQ((std::vector<std::string>{"update 40", "update 41", "update 40"}), SpinComponent::Calls());
    EXPECT_FALSE(clone->HasComponent(objtest::GAME_CT_EXTRA));
}

TEST_F(ObjectTest, MissingComponentsAreLoggedAssertedAndAdded)
{
    nox::GameObject* object = manager()->MakeInstance("Plain.xml");
    test::Caught().Clear();

    nox::Component* light = object->GetComponent(NOX_CT_LIGHT);
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(NOX_CT_LIGHT, light->GetType());
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("GameObject::GetComponent | Getting a component that doesn't exist! ComponentType: 5 "
                       "adding component of the type..."));
#endif

    // The templated lookup logs without the assertion; the cached getters assert only.
    test::Caught().Clear();
    // FindComponent reports absence with null and changes nothing. The templated GetComponent
    // returns a reference, so it has to add the component before it can return.
    EXPECT_EQ(nullptr, object->FindComponent<nox::UIComponent>());
    nox::UIComponent& ui = object->GetComponent<nox::UIComponent>();
    EXPECT_EQ(&ui, object->FindComponent<nox::UIComponent>());
    EXPECT_TRUE(test::Caught().asserts.empty());
    nox::PhysicsComponent* physics = object->GetPhysicsComponent();
    EXPECT_NE(nullptr, physics);
    EXPECT_EQ(physics, object->GetPhysicsComponent());
    // One assertion for two calls: the first added the component and set the cached pointer, which
    // the second simply returned.
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);

    object->RemoveComponent(NOX_CT_PHYSICS);
    // The cached pointer has to be cleared with the removal, or it would still point at a
    // component that was given back.
    EXPECT_EQ(nullptr, object->mPhysicsComponent);
    EXPECT_FALSE(object->HasComponent(NOX_CT_PHYSICS));
}

TEST_F(ObjectTest, NamesFollowTheRegistryThroughRenamingAndDestruction)
{
    nox::GameObject* named = manager()->MakeInstance("Plain.xml");
    named->SetName("Lever");
    EXPECT_EQ(named, manager()->FindObjectByName("Lever").mObject);
    named->SetName("");
    EXPECT_EQ(0u, named->mNameHash);
    EXPECT_FALSE(manager()->FindObjectByName("Lever").IsValid());
    EXPECT_TRUE(manager()->mNamedObjects.empty());

    // The rewind restores a name hash without the name: destruction unregisters by hash.
    nox::GameObject* restored = manager()->MakeInstance("Plain.xml");
    restored->mNameHash = HashString("Gate");
    manager()->RegisterName("Gate", restored);
    manager()->DestroyObject(restored);
    EXPECT_TRUE(manager()->mNamedObjects.empty());
}

TEST_F(ObjectTest, FullRecordHoldsEveryFieldInItsLayout)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    object->mPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    object->mOrientation = glm::quat(0.5f, 0.1f, 0.2f, 0.3f);
    object->mNameHash = 77;
    Spin(*object)->mTurns = 9;

    nox::MemoryPool pool(256);
    object->SaveState(&pool, false);

    Record expected;
    expected.U32(object->GetID());
    expected.U32(HashString("Spinner.xml"));
    expected.U16(nox::NOX_REC_ALL);
    // Position x, y, z, then the orientation with w first, then the scale, which is still the
    // archetype's 1, 2, 3.
    for (float f : {1.0f, 2.0f, 3.0f, 0.5f, 0.1f, 0.2f, 0.3f, 1.0f, 2.0f, 3.0f})
        expected.F32(f);
    expected.U32(objtest::GAME_GOF_GLOWS);
    expected.U32(77);
    // The number of component records that follow, in one byte; each of them starts with its type.
    expected.U8(4);
    // Components in type order. Graphics in full: no material, shader or mesh (name hash
    // 0), white, no rim colour, dissolve 1, visible, distortion scale 1, no outline.
    expected.U32(NOX_CT_GRAPHICS);
    // Nine bits for the nine fields that follow, from the three name hashes to the outline.
    expected.U16(0x1FF);
    for (int i = 0; i < 3; ++i)
        expected.U32(0);
    expected.U32(0xFFFFFFFFu);
    expected.U32(0);
    expected.F32(1.0f);
    expected.U8(0x01);
    expected.F32(1.0f);
    expected.U32(0);
    expected.U32(NOX_CT_PHYSICS);
    // The body at rest with mass 4: every field, then no generators.
    expected.U16(0x1FFF);
    // The fourth value is the inverse mass: 1 / 4 = 0.25.
    for (float f : {0.0f, 0.0f, 0.0f, 0.25f})
        expected.F32(f);
    expected.U8(0x07);
    for (float f : {0.0f, 0.0f, 0.0f, 560.0f})
        expected.F32(f);
    for (int i = 0; i < 6; ++i)
        expected.U8(0);
    expected.U8(0);
    expected.U8(0);
    // The attachment adds no bytes after its type here, so the next component's type follows at
    // once.
    expected.U32(NOX_CT_ATTACHMENT);
    expected.U32(objtest::GAME_CT_SPIN);
    expected.U8(0x0F);
    // The four mask bits stand for speed, axis, turns and target, in the order they are written.
    expected.F32(2.5f);
    for (float f : {0.0f, 1.0f, 0.0f})
        expected.F32(f);
    expected.U32(9);
    expected.U32(0); // the null handle: ID, then four zero bytes
    expected.U32(0);

    // In all 182 bytes: 59 for the object and the component count, 39 for graphics, 47 for
    // physics, 4 for the attachment and 33 for the spin component. Adding a field to any of them
    // changes this sum, which the round-trip test's pool size depends on.
    EXPECT_EQ(expected.Bytes(), RingBytes(pool, pool.mBegin, Distance(pool, pool.mBegin, pool.mWritePos)));
}

TEST_F(ObjectTest, DeltaRecordHoldsOnlyWhatDiffersFromTheArchetype)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    nox::MemoryPool pool(256);

    // Equal to the master: masks only.
    object->SaveState(&pool, true);
    Record resting;
    resting.U32(object->GetID());
    resting.U32(HashString("Spinner.xml"));
    resting.U16(0);
    // Component types and masks are written even when nothing differs, so a resting object takes
    // 34 bytes: 10 for ID, hash and mask, 1 for the count, then 6, 8, 4 and 5.
    resting.U8(4);
    resting.U32(NOX_CT_GRAPHICS);
    resting.U16(0);
    resting.U32(NOX_CT_PHYSICS);
    resting.U16(0); // the body's mask, then its two generator counts
    resting.U8(0);
    resting.U8(0);
    resting.U32(NOX_CT_ATTACHMENT);
    resting.U32(objtest::GAME_CT_SPIN);
    resting.U8(0);
    EXPECT_EQ(resting.Bytes(), RingBytes(pool, pool.mBegin, Distance(pool, pool.mBegin, pool.mWritePos)));

    // A moved object with a changed flag and spin count; a NaN is always written.
    object->mPosition.y = 5.0f;
    // A NaN is unequal to any value, itself included, so a comparison with the master finds a
    // difference each time.
    object->mOrientation.z = std::numeric_limits<float>::quiet_NaN();
    object->mFlags = 0;
    Spin(*object)->mTurns = 3;
    u8* const start = pool.mWritePos;
    object->SaveState(&pool, true);

    Record moved;
    moved.U32(object->GetID());
    moved.U32(HashString("Spinner.xml"));
    // The mask works per axis: y alone costs 4 bytes, where the whole position would cost 12.
    moved.U16(nox::NOX_REC_POSITION_Y | nox::NOX_REC_ORIENTATION_Z | nox::NOX_REC_FLAGS);
    moved.F32(5.0f);
    moved.F32(std::numeric_limits<float>::quiet_NaN());
    // The flags are written although they are 0, because what counts is the difference from the
    // master, which has GAME_GOF_GLOWS set.
    moved.U32(0);
    moved.U8(4);
    moved.U32(NOX_CT_GRAPHICS);
    moved.U16(0);
    moved.U32(NOX_CT_PHYSICS);
    moved.U16(0);
    moved.U8(0);
    moved.U8(0);
    moved.U32(NOX_CT_ATTACHMENT);
    moved.U32(objtest::GAME_CT_SPIN);
    // The third bit, for the turns: speed and axis equal the master's and are left out.
    moved.U8(0x04);
    moved.U32(3);
    EXPECT_EQ(moved.Bytes(), RingBytes(pool, start, Distance(pool, start, pool.mWritePos)));
}

TEST_F(ObjectTest, RecordsRoundTripByteForByteAlsoAcrossTheRingsEnd)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    nox::GameObject* target = manager()->MakeInstance("Plain.xml");
    object->mPosition = glm::vec3(-1.0f, 0.25f, 8.0f);
    object->SetRotation(glm::vec3(1.0f, 0.0f, 0.0f), 30.0f);
    object->mFlags = 0x30;
    object->mNameHash = 1234;
    Spin(*object)->mAxis = glm::vec3(0.0f, 0.0f, 1.0f);
    Spin(*object)->mTarget = nox::GameObjectHandle(target->GetID(), target);

    // Kept outside the loops, because the object behind the pointer is replaced on each pass while
    // the ID stays the same.
    const u32 id = object->GetID();
    for (bool delta : {false, true})
    {
        // Start offsets that put the header, the mask, a float and a component record
        // across the end of the ring.
        for (int offset : {0, 30, 60, 90, 211, 212, 217, 218, 220})
        {
            SCOPED_TRACE(std::to_string(offset) + (delta ? " delta" : " full"));
            nox::MemoryPool pool(221); // larger than the 182-byte full record
            // From 212 the ID and hash fill bytes 212 to 219, and the two-byte mask takes byte 220
            // and byte 0. From 218 the ID itself is split, and from 60 the full record's spin
            // axis.
            pool.mWritePos = pool.mBegin + offset;
            u8* const start = pool.mWritePos;
            object->SaveState(&pool, delta);
            const int size = Distance(pool, start, pool.mWritePos);
            const std::vector<u8> first = RingBytes(pool, start, size);

            // Re-create the object under its ID, as the rewind does, and load the record.
            manager()->DiscardObject(nox::GameObjectHandle(id, object));
            // From here until MakeInstanceWithID returns, the old pointer must not be used: the
            // object is back in the pool, and its ID is free to be given again.
            manager()->RecycleDestroyedObjects();
            pool.mReadPos = start;
            u32 readID = 0;
            u32 readHash = 0;
            pool.Read(readID);
            pool.Read(readHash);
            ASSERT_EQ(id, readID);
            object = manager()->MakeInstanceWithID(readHash, readID);
            ASSERT_NE(nullptr, object);
            object->LoadState(&pool);
            // The read position meets the write position when the load takes exactly the bytes the
            // save wrote.
            EXPECT_EQ(pool.mWritePos, pool.mReadPos);
            EXPECT_EQ(object->mPosition, object->mPrevPosition);
            // The target stayed alive throughout, so the ID in the record still leads to it.
            EXPECT_TRUE(Spin(*object)->mTarget.IsValid());

            pool.mWritePos = start;
            object->SaveState(&pool, delta);
            EXPECT_EQ(first, RingBytes(pool, start, size));
        }
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, LoadingAnEmptyMaskRestoresTheArchetypeButNotTheName)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    object->SetName("Wheel");
    nox::MemoryPool pool(64);
    object->SaveState(&pool, true);

    object->mPosition = glm::vec3(4.0f);
    object->mOrientation = glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
    object->SetScale(glm::vec3(9.0f));
    object->mFlags = 0;
    Spin(*object)->mSpeed = 0.0f;
    // Builds the cached matrix so that its flag is set; otherwise the check that loading clears
    // the flag would prove nothing.
    object->GetWorldMatrix();

    // The saved record differs from the master in its name hash only.
    pool.mReadPos = pool.mBegin + 8;
    // The skipped 8 bytes are the ID and the archetype hash, which LoadState does not read; it
    // starts at the mask.
    object->LoadState(&pool);
    const nox::GameObject* master = manager()->FindMaster(object->mArchetypeHash);
    EXPECT_EQ(master->mPosition, object->mPosition);
    EXPECT_EQ(master->mPosition, object->mPrevPosition);
    EXPECT_EQ(master->mOrientation, object->mOrientation);
    EXPECT_EQ(master->mOrientation, object->mPrevOrientation);
    EXPECT_EQ(master->mScale, object->mScale);
    // Derived again from the restored scale 1, 2, 3; the 9 set above must not linger.
    EXPECT_EQ(3.0f, object->mMaxScale);
    EXPECT_EQ(master->mFlags, object->mFlags);
    // The spin record's mask is empty as well, so its speed comes back from the master's own spin
    // component.
    EXPECT_EQ(2.5f, Spin(*object)->mSpeed);
    EXPECT_FALSE(object->mWorldMatrixValid);
    EXPECT_EQ("Wheel", object->GetName());
    EXPECT_EQ(HashString("Wheel"), object->mNameHash);

    // A record with mask 0: the master's name hash, and the registry is untouched.
    nox::MemoryPool bare(64);
    // The smallest record LoadState accepts here: a two-byte mask and a one-byte component count,
    // both 0.
    bare.Write(u16(0));
    bare.Write(u8(0));
    object->LoadState(&bare);
    EXPECT_EQ(0u, object->mNameHash);
    EXPECT_EQ("Wheel", object->GetName());
    EXPECT_EQ(object, manager()->FindObjectByName("Wheel").mObject);
}

TEST_F(ObjectTest, ComponentTheArchetypeLacksIsRecordedInFullAndReAdded)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    auto* extra = static_cast<objtest::ExtraComponent*>(object->AddComponent(objtest::GAME_CT_EXTRA));
    ASSERT_NE(nullptr, extra);
    extra->mSpeed = 7.0f;

    nox::MemoryPool pool(256);
    // A delta is asked for, but the master has no component of this type to compare with, so each
    // of its fields is written.
    object->SaveState(&pool, true);
    // GetComponent on the master would assert and add the component there. The save must leave the
    // master as it is, or the new instance below would already have the component.
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Re-created from the archetype, which has no such component: the load adds it and
    // takes every field from the record.
    const u32 id = object->GetID();
    manager()->DiscardObject(nox::GameObjectHandle(id, object));
    manager()->RecycleDestroyedObjects();
    pool.mReadPos = pool.mBegin;
    u32 readID = 0;
    u32 hash = 0;
    pool.Read(readID);
    pool.Read(hash);
    nox::GameObject* again = manager()->MakeInstanceWithID(hash, readID);
    ASSERT_NE(nullptr, again);
    EXPECT_FALSE(again->HasComponent(objtest::GAME_CT_EXTRA));
    again->LoadState(&pool);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    auto* loaded = again->FindComponent<objtest::ExtraComponent>();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(7.0f, loaded->mSpeed);
    EXPECT_EQ(again, loaded->GetOwner());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, EaseObjectColorColoursThroughTheHandle)
{
    nox::GameObject* plain = manager()->MakeInstance("Plain.xml");
    const nox::GameObjectHandle handle(plain->GetID(), plain);
    const glm::vec4 target(255.0f, 0.0f, 100.0f, 255.0f);
    const glm::vec4 start(0.0f, 200.0f, 100.0f, 55.0f);

    // No graphics component: asserted and added.
    nox::EaseObjectColor(target, start, 0.5f, handle);
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);
    ASSERT_NE(nullptr, plain->mGraphicsComponent);
    const nox::Color eased = plain->mGraphicsComponent->mColor;
    // The ease factor for 0.5 is sin(0.5 * pi / 2) = 0.7071, and each channel is start + (target -
    // start) * factor, cut to an integer. Red gives 180.3, green 58.6 and alpha 55 + 200 * 0.7071
    // = 196.4; blue starts at its target and stays.
    EXPECT_EQ(180, eased.r); // 255 * sin(pi / 4), truncated
    EXPECT_EQ(58, eased.g);  // 200 - 200 * 0.7071
    EXPECT_EQ(100, eased.b);
    EXPECT_EQ(196, eased.a);

    // A stale handle: the dereference assertion, and the destroyed object is not touched.
    manager()->DestroyObject(plain);
    test::Caught().Clear();
    nox::EaseObjectColor(target, start, 1.0f, handle);
    EXPECT_EQ(std::vector<std::string>{"mObject && mID == mObject->GetID()"}, test::Caught().asserts);
    // Factor 1 would end on the target 255, 0, 100, 255, so the old colour shows that nothing was
    // written. The component can still be read because the destroyed object has not been recycled.
    EXPECT_EQ(eased, plain->mGraphicsComponent->mColor);
}
