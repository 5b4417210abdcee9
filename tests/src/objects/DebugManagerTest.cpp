/*
 * Checks the store of debug shapes, lines and text that is filled through one shared instance.
 * Adding a primitive fills the next slot of a growing array, and Clear resets the count but leaves
 * the slots and their old contents, which several tests rely on. The mesh table is static and
 * outlives the instance, so a test that changes it must put it back.
 */
#include "objects/DebugManager.h"

#include "core/System.h"
#include "graphics/MeshManager.h"
#include "support/TestSupport.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
class DebugManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    // Deleting the singletons gives the next test a new instance with its first 64 slots.
    void TearDown() override { nox::NOXDeleteSingletons(); }
};

const nox::Color kRed = nox::ColorFromRGBA(0xFF0000FFu);

// The tolerance is needed because the sine and cosine of a right angle are not exact in floats.
// The w of the transformed point is not compared.
void ExpectNear(const glm::vec3& expected, const glm::vec4& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}
} // namespace

TEST_F(DebugManagerTest, SlotsDoubleWhenOneFreeSlotIsLeftAndSurviveClearing)
{
    nox::DebugManager* debug = nox::DebugManager::Instance();
    ASSERT_EQ(64u, debug->mPrimitives.size());
    for (int i = 0; i < 63; ++i)
        debug->AddPrimitive(nox::NOX_DEBUG_CUBE, glm::vec3(float(i), 0, 0), glm::vec3(1), 0, 0, kRed, 1, 0);
    EXPECT_EQ(64u, debug->mPrimitives.size());
    EXPECT_EQ(63, debug->mPrimitiveCount);

    // This primitive takes the last of the 64 slots, and the array doubles to 128 in the same
    // call.
    debug->AddPrimitive(nox::NOX_DEBUG_SPHERE, glm::vec3(63, 0, 0), glm::vec3(1), 0, 0, kRed, 1, 0);
    EXPECT_EQ(128u, debug->mPrimitives.size());
    EXPECT_EQ(64, debug->mPrimitiveCount);
    // Records from before the growth are kept.
    EXPECT_EQ(62.0f, debug->mPrimitives[62].mTransform[3].x);
    // glm stores matrices by column, so column 3 holds the translation, and its x is the index the
    // loop gave each primitive.
    EXPECT_EQ(63.0f, debug->mPrimitives[63].mTransform[3].x);

    debug->AddLine(glm::vec3(0), glm::vec3(1), kRed);
    debug->mText = "Stats | 60 fps\n";
    debug->Clear();
    EXPECT_EQ(0, debug->mPrimitiveCount);
    EXPECT_EQ(128u, debug->mPrimitives.size());
    EXPECT_TRUE(debug->mLines.empty());
    EXPECT_EQ("", debug->mText);
}

// Transform = translate x R2 x R1 x scale: R1 turns about up by the first angle, R2 about
// cross(R1's x axis, up) by the second (the z axis when the first angle is 0).
TEST_F(DebugManagerTest, AddPrimitiveBuildsTranslateRotateRotateScale)
{
    struct Case
    {
        float first;
        float second;
        glm::vec3 xAxisImage; // where (1, 0, 0) goes before scaling and translating
    };
    // For 90 and 90, R1 takes the x axis to (0, 0, -1); its cross product with up is (1, 0, 0),
    // and a quarter turn about that lifts the image to (0, 1, 0).
    const Case cases[] = {
        {0, 0, glm::vec3(1, 0, 0)},   {90, 0, glm::vec3(0, 0, -1)},  {0, 90, glm::vec3(0, 1, 0)},
        {90, 90, glm::vec3(0, 1, 0)}, {180, 0, glm::vec3(-1, 0, 0)},
    };
    nox::DebugManager* debug = nox::DebugManager::Instance();
    const glm::vec3 position(10, 20, 30);
    const glm::vec3 scale(2, 3, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
        debug->Clear();
        debug->AddPrimitive(nox::NOX_DEBUG_HEXAGON, position, scale, c.first, c.second, kRed, 0, 1);
        const nox::DebugPrimitive& p = debug->mPrimitives[0];
        ExpectNear(position, p.mTransform * glm::vec4(0, 0, 0, 1));
        // Scaling comes first, so the unit x point has length 2 before it is turned. With angles
        // 90 and 0 it ends at (10, 20, 28).
        ExpectNear(position + 2.0f * c.xAxisImage, p.mTransform * glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(0u, p.mObject.GetID());
        EXPECT_EQ(kRed, p.mColor);
        EXPECT_EQ(0, p.mFilled);
        EXPECT_EQ(1, p.mOnTop);
    }

    debug->Clear();
    // With both angles 0 the rotations drop out, so the whole matrix, with all three scale
    // factors, can be compared exactly.
    debug->AddPrimitive(nox::NOX_DEBUG_CUBE, position, scale, 0, 0, kRed, 1, 1);
    const glm::mat4 expected = glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
    EXPECT_EQ(expected, debug->mPrimitives[0].mTransform);
}

TEST_F(DebugManagerTest, ObjectPrimitiveKeepsTheSlotsTransformAndMatrixPrimitiveClearsTheObject)
{
    nox::DebugManager* debug = nox::DebugManager::Instance();
    const glm::mat4 previous = glm::translate(glm::mat4(1.0f), glm::vec3(5, 6, 7));
    // Leaves a known matrix in slot 0; Clear does not wipe it, so the object primitive added next
    // shows whether it writes a transform of its own.
    debug->AddPrimitiveMatrix(nox::NOX_DEBUG_CUBE, previous, kRed, 1, 0);
    debug->Clear();

    const nox::GameObjectHandle object(17, nullptr);
    debug->AddPrimitiveAtObject(nox::NOX_DEBUG_CENTER_GIZMO, object, kRed, 1, 1);
    EXPECT_EQ(17u, debug->mPrimitives[0].mObject.GetID());
    EXPECT_EQ(previous, debug->mPrimitives[0].mTransform);
    debug->Clear();

    const glm::mat4 given = glm::translate(glm::mat4(1.0f), glm::vec3(-1, -2, -3));
    // The slot still carries id 17 from the object primitive, so the matrix primitive has to reset
    // it to 0.
    debug->AddPrimitiveMatrix(nox::NOX_DEBUG_CUBE, given, kRed, 0, 0);
    EXPECT_EQ(0u, debug->mPrimitives[0].mObject.GetID());
    EXPECT_EQ(given, debug->mPrimitives[0].mTransform);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(DebugManagerTest, MeshIndexOutsideTheTableAssertsAndAddsNoMesh)
{
    nox::DebugManager* debug = nox::DebugManager::Instance();
    int dummy = 0;
    // A made-up address that is compared and never dereferenced.
    nox::Mesh* sphere = reinterpret_cast<nox::Mesh*>(&dummy);
    nox::DebugManager::sDebugMeshes[nox::NOX_DEBUG_SPHERE] = sphere;

    debug->AddPrimitive(nox::NOX_DEBUG_SPHERE, glm::vec3(0), glm::vec3(1), 0, 0, kRed, 1, 0);
    // Indices 10 and -1 lie just outside the table on either side. Each one asserts and still
    // takes a slot, with a null mesh, so the count below is 3.
    debug->AddPrimitiveMatrix(10, glm::mat4(1.0f), kRed, 1, 0);
    debug->AddPrimitiveAtObject(-1, nox::GameObjectHandle(), kRed, 1, 0);
    // Reset before the checks, because the static table would otherwise keep the address of a
    // local after the test ends.
    nox::DebugManager::sDebugMeshes[nox::NOX_DEBUG_SPHERE] = nullptr;

    EXPECT_EQ(sphere, debug->mPrimitives[0].mMesh);
    EXPECT_EQ(nullptr, debug->mPrimitives[1].mMesh);
    EXPECT_EQ(nullptr, debug->mPrimitives[2].mMesh);
    EXPECT_EQ(3, debug->mPrimitiveCount);
    EXPECT_EQ(2u, test::Caught().asserts.size());
}

TEST_F(DebugManagerTest, MeshTableNamesItsEntries)
{
    EXPECT_STREQ("DebugCube", nox::DebugManager::GetDebugMeshName(0));
    EXPECT_STREQ("Camera.NOXModel", nox::DebugManager::GetDebugMeshName(7));
    // Entry 8 lies inside the table but has no name; index 10 lies past its end and gives null as
    // well.
    EXPECT_EQ(nullptr, nox::DebugManager::GetDebugMeshName(8));
    EXPECT_STREQ("DebugHexagon", nox::DebugManager::GetDebugMeshName(9));
    EXPECT_EQ(nullptr, nox::DebugManager::GetDebugMeshName(10));
}

TEST(DebugManagerMeshes, TableComesFromTheMeshManagerAndSurvivesAStateChange)
{
    nox::System* system = nox::System::Instance();
    // The mesh manager has to be in place before the first Instance call, which fills the table
    // from it.
    system->mMeshManager = new nox::MeshManager();
    nox::DebugManager::Instance();
    for (int i = 0; i < nox::NOX_DEBUG_MESH_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const char* name = nox::DebugManager::GetDebugMeshName(i);
        nox::Mesh* mesh = nox::DebugManager::GetDebugMesh(i);
        // A mesh is expected exactly where there is a name, so the unnamed entry 8 must stay null.
        EXPECT_EQ(name != nullptr, mesh != nullptr);
    }
    // The camera model is loaded from its file on request; it must not be freed with the
    // level's meshes.
    system->mMeshManager->ChangeState();
    EXPECT_TRUE(system->mMeshManager->HasResource("Camera.NOXModel"));
    EXPECT_EQ(nox::DebugManager::GetDebugMesh(7), system->mMeshManager->GetResource("Camera.NOXModel"));

    // The pointer is cleared right after the delete, so the tear-down that follows cannot reach
    // the freed manager.
    delete system->mMeshManager;
    system->mMeshManager = nullptr;
    nox::NOXDeleteSingletons();
    nox::System::DeleteInstance();
}
