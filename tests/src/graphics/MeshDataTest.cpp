/*
 * Checks the box and sphere that ComputeMeshBounds derives from vertex positions, and how box,
 * sphere and oriented box primitives turn local bounds into world bounds. The bounds tests feed it
 * eight cube corners, or no vertices, and compare with fixed numbers. The transform tests rely on
 * a primitive's mSource, which Transform reads before it leaves the result in the primitive
 * itself.
 */
#include "graphics/MeshData.h"

#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace
{
// The low three bits of i pick the signs on x, y and z, so each corner comes once: i = 5 is binary
// 101 and gives centre + (0.5, -0.5, 0.5).
nox::MeshData CubeCorners(const glm::vec3& centre)
{
    nox::MeshData data;
    data.mAttribs.resize(8);
    for (int i = 0; i < 8; ++i)
        data.mAttribs[i].mPosition =
            centre + glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    return data;
}

void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

TEST(MeshDataTest, BoundsOfAnOffsetCubeKeepTheGrownSphere)
{
    nox::MeshData data = CubeCorners(glm::vec3(10.0f, 0.0f, 0.0f));
    data.mOBB.mCenter = glm::vec3(3.0f); // the caller's, left alone
    nox::ComputeMeshBounds(data);
    ExpectNear(glm::vec3(10.0f, 0.0f, 0.0f), data.mAABB.mCenter, 1e-6f);
    ExpectNear(glm::vec3(0.5f), data.mAABB.mHalfExtents, 1e-6f);
    // The estimate starts from the z pair and grows; it is not the tight sphere.
    EXPECT_NEAR(1.1708f, data.mSphere.mRadius, 1e-4f);
    // Growing moves the centre only part of the way toward each outlying corner, so it ends short
    // of the cube's own centre at (10, 0, 0).
    ExpectNear(glm::vec3(9.8564f, -0.2199f, -0.1621f), data.mSphere.mCenter, 1e-4f);
    EXPECT_FLOAT_EQ(data.mSphere.mRadius * data.mSphere.mRadius, data.mSphere.mSquaredRadius);
    EXPECT_EQ(glm::vec3(3.0f), data.mOBB.mCenter);
}

TEST(MeshDataTest, CubeAtTheOriginTakesTheOriginSphere)
{
    nox::MeshData data = CubeCorners(glm::vec3(0.0f));
    nox::ComputeMeshBounds(data);
    EXPECT_EQ(glm::vec3(0.0f), data.mSphere.mCenter);
    // The tight radius, sqrt(3 * 0.5 * 0.5), not the 1.1708 that the same cube gets away from the
    // origin.
    EXPECT_FLOAT_EQ(0.8660254f, data.mSphere.mRadius);
    EXPECT_FLOAT_EQ(0.75f, data.mSphere.mSquaredRadius);
}

TEST(MeshDataTest, WorldBoundsFollowTheirSource)
{
    const glm::mat4 world = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)), glm::radians(90.0f), glm::vec3(0, 0, 1)),
        glm::vec3(2.0f, 3.0f, 4.0f));
    nox::PrimitiveAABB localBox;
    localBox.mCenter = glm::vec3(1, 0, 0);
    localBox.mHalfExtents = glm::vec3(1, 2, 3);
    nox::PrimitiveAABB box;
    box.mSource = &localBox;
    box.Transform(world);
    // The scale acts first, then the quarter turn, then the move: (1, 0, 0) becomes (2, 0, 0), (0,
    // 2, 0) and at last (1, 4, 3). The half extents scale to (2, 6, 12), and the turn swaps x and
    // y.
    ExpectNear(glm::vec3(1, 4, 3), box.mCenter, 1e-5f);
    ExpectNear(glm::vec3(6, 2, 12), box.mHalfExtents, 1e-5f);

    nox::PrimitiveBoundingSphere localSphere;
    localSphere.mCenter = glm::vec3(0, 1, 0);
    localSphere.mRadius = 1.5f;
    nox::PrimitiveBoundingSphere sphere;
    sphere.mSource = &localSphere;
    sphere.Transform(world);
    ExpectNear(glm::vec3(-2, 2, 3), sphere.mCenter, 1e-5f);
    EXPECT_NEAR(9.0f, sphere.mSquaredRadius, 1e-4f); // measured along the scaled x axis

    nox::PrimitiveOBB localObb;
    nox::PrimitiveOBB obb;
    obb.mSource = &localObb;
    obb.Transform(world);
    // The local box keeps its default half-unit axes, so y comes out as 0.5 * 3 along -x.
    ExpectNear(glm::vec3(1, 2, 3), obb.mCenter, 1e-5f);
    ExpectNear(glm::vec3(0, 1, 0), obb.mAxes[0], 1e-5f);
    ExpectNear(glm::vec3(-1.5f, 0, 0), obb.mAxes[1], 1e-5f);
    ExpectNear(glm::vec3(0, 0, 2), obb.mAxes[2], 1e-5f);
}

TEST(MeshDataTest, NewSpheresStartFromTheSharedDefault)
{
    const nox::PrimitiveBoundingSphere& shared = nox::PrimitiveBoundingSphere::Default();
    EXPECT_EQ(&shared, shared.mSource);
    EXPECT_FLOAT_EQ(0.8660254f, shared.mRadius);
    EXPECT_FLOAT_EQ(0.75f, shared.mSquaredRadius);
    nox::PrimitiveBoundingSphere fresh;
    EXPECT_EQ(&shared, fresh.mSource);
    // No source is set by hand: the default radius doubles to 1.732, whose square is 3.
    fresh.Transform(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    EXPECT_NEAR(3.0f, fresh.mSquaredRadius, 1e-5f);
}

TEST(MeshDataTest, NoVerticesLeaveTheBoundsAsTheyWere)
{
    nox::MeshData data;
    data.mAABB.mCenter = glm::vec3(1.0f, 2.0f, 3.0f);
    data.mAABB.mHalfExtents = glm::vec3(4.0f);
    data.mSphere.mRadius = 5.0f;
    data.mSphere.mSquaredRadius = 25.0f;
    // Remembered so that only text logged by the call below is searched.
    const std::string logBefore = test::LogFile();
    nox::ComputeMeshBounds(data);
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), data.mAABB.mCenter);
    EXPECT_EQ(glm::vec3(4.0f), data.mAABB.mHalfExtents);
    EXPECT_EQ(5.0f, data.mSphere.mRadius);
    EXPECT_EQ(25.0f, data.mSphere.mSquaredRadius);
    EXPECT_EQ(1u, test::Count(test::LogFile().substr(logBefore.size()),
                              "ComputeMeshBounds | No vertices to bound; the bounds are left as they were\n"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
