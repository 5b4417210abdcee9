/*
 * Tests the five collision shapes on their own, without a physics world. A test sets local sizes
 * by hand or from XML, passes an owner's pose to UpdateTransform and checks the world sizes, axes,
 * centre and matrix that come out. World sizes do not follow the local ones by themselves, so the
 * order of calls matters. The pose goes in by reference because a hexagon can write an evened-out
 * scale back into it. Assertions and error boxes are collected in a store shared by the tests,
 * which is cleared before each one.
 */
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "core/Singleton.h"
#include "nox/Config.h"
#include "objects/GameObject.h"
#include "support/MathExpect.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using glm::vec3;

class CollisionPrimitivesTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Loads the children of a "Primitive" element given as text.
    static void LoadXML(nox::CollisionPrimitive& primitive, const char* xml)
    {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(xml));
        // An empty Primitive element has no child, so Load gets null; the last row of the
        // bad-element test relies on that.
        primitive.Load(doc.FirstChildElement("Primitive")->FirstChildElement());
    }
};

// The defaults are no rotation (glm's quat takes w first) and unit scale. Callers keep the result
// in a variable, since UpdateTransform may change scale and scaleChanged in it.
nox::OwnerPose Pose(vec3 position, glm::quat orientation = glm::quat(1, 0, 0, 0), vec3 scale = vec3(1.0f))
{
    nox::OwnerPose pose;
    pose.position = position;
    pose.orientation = orientation;
    pose.scale = scale;
    return pose;
}

using test::ExpectVecNear;
using test::Finite;

bool Finite(vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

TEST_F(CollisionPrimitivesTest, KindsStartWithTheirFactoryValues)
{
    nox::CollisionPlane plane;
    EXPECT_EQ(NOX_PR_PLANE, plane.GetType());
    EXPECT_EQ(vec3(0, 1, 0), plane.mNormal);
    EXPECT_EQ(vec3(0.0f), plane.mHalfSize);
    EXPECT_EQ(0.0f, plane.mPlaneOffset);

    nox::CollisionSphere sphere;
    EXPECT_EQ(NOX_PR_SPHERE, sphere.GetType());
    EXPECT_EQ(1.0f, sphere.mRadius);
    EXPECT_EQ(1.0f, sphere.mWorldRadius);

    nox::CollisionBox box;
    EXPECT_EQ(NOX_PR_BOX, box.GetType());
    EXPECT_EQ(vec3(0.0f), box.mHalfSize);

    // The capsule's own radius starts at 0 while its caps start at a sphere's 1. The two agree
    // only once an update passes the capsule's sizes on to its parts.
    nox::CollisionCapsule capsule;
    EXPECT_EQ(NOX_PR_CAPSULE, capsule.GetType());
    EXPECT_EQ(0.0f, capsule.mRadius);
    EXPECT_EQ(0.0f, capsule.mHalfHeight);
    EXPECT_EQ(NOX_PR_BOX, capsule.mCore.GetType());
    EXPECT_EQ(1.0f, capsule.mTopCap.mRadius);
    EXPECT_EQ(1.0f, capsule.mBottomCap.mWorldRadius);

    nox::CollisionHexagon hexagon;
    EXPECT_EQ(NOX_PR_HEXAGON, hexagon.GetType());
    EXPECT_EQ(0.0f, hexagon.mHexSide);
    EXPECT_TRUE(hexagon.mVertices.empty());

    EXPECT_EQ(glm::mat3(1.0f), box.mAxes);
    EXPECT_EQ(glm::mat4(1.0f), box.mWorldMatrix);
    EXPECT_EQ(glm::mat4(1.0f), box.mOffsetMatrix);
    EXPECT_EQ(0u, box.mOwner.GetID());
}

// Radius 1 times the x scale of 2 gives a world radius of 2 and a size of 4 on every axis; the y
// scale 1 and z scale 3 play no part. The sphere does not even out the pose, so scaleChanged stays
// false.
TEST_F(CollisionPrimitivesTest, SphereFollowsTheOwnersXScaleAlone)
{
    nox::CollisionSphere sphere;
    nox::OwnerPose pose = Pose(vec3(1, 2, 3), glm::quat(1, 0, 0, 0), vec3(2, 1, 3));
    sphere.UpdateTransform(pose);
    EXPECT_EQ(2.0f, sphere.mWorldRadius);
    EXPECT_EQ(vec3(4, 4, 4), sphere.GetWorldSize());
    EXPECT_EQ(vec3(1, 2, 3), sphere.GetWorldPosition());
    // The world matrix draws a unit mesh at full size.
    EXPECT_EQ(4.0f, sphere.mWorldMatrix[0][0]);
    EXPECT_FALSE(pose.scaleChanged);
}

TEST_F(CollisionPrimitivesTest, OffsetIsScaledByTheKindsScaleAndRotated)
{
    nox::CollisionBox box;
    LoadXML(box, "<Primitive><HalfSize>1 1 1</HalfSize><OffsetTrans>0 0.5 0</OffsetTrans>"
                 "</Primitive>");
    nox::OwnerPose pose = Pose(vec3(0.0f));
    box.UpdateTransform(pose);
    EXPECT_EQ(vec3(0, 1, 0), box.GetWorldPosition());

    // Turned a quarter about z, moved and scaled: centre = p + R (k * offset).
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1));
    pose = Pose(vec3(5, 0, 0), turn, vec3(1, 2, 1));
    box.UpdateTransform(pose);
    EXPECT_EQ(vec3(1, 2, 1), box.mWorldHalfSize);
    ExpectVecNear(vec3(5 - 2, 0, 0), box.GetWorldPosition());
    ExpectVecNear(vec3(0, 1, 0), box.mAxes[0]);
    EXPECT_EQ(vec3(5, 0, 0), box.mOwnerPosition);
}

// The world matrix is composed column by column in registers; it must be glm's
// translate * mat4(axes), scaled, times the offset to the bit, signed zeros, infinities
// and NaNs included, since the physics step and the rewind both rebuild it every step.
TEST_F(CollisionPrimitivesTest, WorldMatrixIsGlmsCompositionToTheBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        vec3 position;
        glm::quat orientation;
        vec3 scale;
        vec3 offset;
    };
    // The rows cover signed zeros, magnitudes far apart and values that are not finite. With the
    // infinite scale, for example, infinity times the zero entries of the x axis gives NaN, which
    // must come out in the same places with the same bits.
    const Case cases[] = {
        {"identity", vec3(0.0f), glm::quat(1, 0, 0, 0), vec3(1.0f), vec3(0.0f)},
        {"turned and offset", vec3(5, -3, 2.5f), glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f)), vec3(1, 2, 0.5f),
         vec3(0, 0.5f, -0.25f)},
        {"negative zeros", vec3(-0.0f, 0.0f, -0.0f), glm::quat(-0.0f, 0.0f, -0.0f, 1.0f), vec3(-0.0f, 1, 1),
         vec3(-0.0f, 0.0f, -0.0f)},
        {"large and tiny", vec3(1e30f, -1e-30f, 3e38f), glm::quat(0.5f, 0.5f, -0.5f, 0.5f), vec3(1e20f, 1e-20f, 7),
         vec3(1e10f, -1e-10f, 0)},
        {"infinite position", vec3(inf, -inf, 1), glm::quat(1, 0, 0, 0), vec3(1.0f), vec3(0.0f)},
        {"NaN orientation", vec3(1, 2, 3), glm::quat(nan, 0, 0, 0), vec3(1.0f), vec3(1, 0, 0)},
        {"half turn, negative zeros", vec3(-0.0f, -4, 0.0f), glm::quat(0, 0, 1, 0), vec3(1.0f), vec3(0.0f)},
        {"quarter turns", vec3(-1, 0.0f, -0.0f), glm::quat(0.5f, -0.5f, -0.5f, -0.5f), vec3(2, 1, 3),
         vec3(0.0f, -0.0f, 1)},
        {"negative quaternion", vec3(-2, -3, -0.0f), glm::quat(-1, -0.0f, -0.0f, -0.0f), vec3(-0.0f, -1, 2),
         vec3(-0.0f)},
        {"overflowing scale", vec3(1, 2, 3), glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f)), vec3(3e38f, 1, 1),
         vec3(0.0f)},
        {"infinite scale", vec3(1, 2, 3), glm::quat(1, 0, 0, 0), vec3(inf, 1, 1), vec3(0.0f)},
        {"NaN position", vec3(nan, 0, -0.0f), glm::quat(1, 0, 0, 0), vec3(1.0f), vec3(0.0f)},
    };
    // Updates the box first, then builds the expected matrix from the half size that the update
    // left in it, so the composition is judged here and not the sizes. The order is translation,
    // rotation, scale, offset; another order gives another matrix.
    const auto expectGlms = [](nox::CollisionBox& box, const Case& c)
    {
        nox::OwnerPose pose = Pose(c.position, c.orientation, c.scale);
        box.UpdateTransform(pose);
        glm::mat4 expected = glm::translate(glm::mat4(1.0f), c.position);
        expected = expected * glm::mat4(glm::mat3_cast(c.orientation));
        expected = glm::scale(expected, box.mWorldHalfSize * 2.0f);
        expected = expected * box.mOffsetMatrix;
        // Bytes are compared because == would take -0 for 0 and would call two identical NaNs
        // different.
        EXPECT_EQ(0, std::memcmp(&expected, &box.mWorldMatrix, sizeof(expected)));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An offset that only places the primitive (the common case), and one with more.
        for (const float skew : {0.0f, 0.25f})
        {
            SCOPED_TRACE(skew);
            nox::CollisionBox box;
            box.mHalfSize = vec3(0.5f, 1.5f, 2.0f);
            box.mOffsetMatrix[3] = glm::vec4(c.offset, 1.0f);
            // Column 0, row 1. With 0.25 the upper part of the offset is no longer the identity,
            // so more than its last column has to be multiplied in.
            box.mOffsetMatrix[0][1] = skew;
            expectGlms(box, c);
        }
    }
    // Every mix of signs and zeros over axis-aligned turns, where most of the products'
    // terms are zeros whose signs decide the result's.
    const float values[] = {-0.0f, 0.0f, -1.5f, 2.0f};
    // Turns that map axes onto axes: none, half turns and 120 degree turns (w of 0.5 or -0.5). A
    // negated quaternion is the same rotation, so w = -1 turns nothing, but its zeros can carry
    // other signs into the products.
    const glm::quat turns[] = {glm::quat(1, 0, 0, 0),
                               glm::quat(0, 1, 0, 0),
                               glm::quat(0, 0, 1, 0),
                               glm::quat(0, 0, 0, 1),
                               glm::quat(-0.0f, 0, -1, 0),
                               glm::quat(-1, -0.0f, 0, -0.0f),
                               glm::quat(0.5f, 0.5f, -0.5f, 0.5f),
                               glm::quat(-0.5f, -0.5f, -0.5f, -0.5f)};
    for (const glm::quat& turn : turns)
        for (const float x : values)
            for (const float y : values)
                for (const float z : values)
                    for (const float scale : values)
                    {
                        SCOPED_TRACE(::testing::Message() << turn.w << " " << turn.x << " " << turn.y << " " << turn.z
                                                          << " at " << x << " " << y << " " << z << " by " << scale);
                        nox::CollisionBox box;
                        box.mHalfSize = vec3(0.5f, 1.0f, 2.0f);
                        // The same three values in another order, so that position and offset meet
                        // in different sign pairings.
                        box.mOffsetMatrix[3] = glm::vec4(z, x, y, 1.0f);
                        // The case's own offset stays zero because the check reads the offset from
                        // the box.
                        expectGlms(box, Case{"", vec3(x, y, z), turn, vec3(scale, 1, -scale), vec3(0.0f)});
                    }
}

TEST_F(CollisionPrimitivesTest, CapsuleStaysUprightAndPlacesItsParts)
{
    nox::CollisionCapsule capsule;
    // Set before the update, since the update hands the owner ID on to the parts.
    capsule.mOwner.mID = 7;
    LoadXML(capsule, "<Primitive><Radius>0.5</Radius><HalfHeight>1</HalfHeight></Primitive>");
    const glm::quat tilt = glm::angleAxis(glm::radians(40.0f), glm::normalize(vec3(1, 0, 1)));
    nox::OwnerPose pose = Pose(vec3(2, 3, 4), tilt);
    capsule.UpdateTransform(pose);

    // The ends lie straight above and below the centre, at 3 + 1 and 3 - 1, although the owner is
    // tilted by 40 degrees.
    EXPECT_EQ(vec3(2, 4, 4), capsule.mTop);
    EXPECT_EQ(vec3(2, 2, 4), capsule.mBottom);
    // The caps are included: 2 x (1 + 0.5) = 3 high and 2 x 0.5 = 1 wide.
    EXPECT_EQ(vec3(1, 3, 1), capsule.GetWorldSize());
    // The core box fits inside the round cross-section: its half width is radius / sqrt(2) = 0.5 /
    // 1.4142 = 0.3536, which puts its corners on the circle.
    EXPECT_FLOAT_EQ(0.35355338f, capsule.mCore.mHalfSize.x);
    EXPECT_EQ(1.0f, capsule.mCore.mHalfSize.y);
    EXPECT_FLOAT_EQ(0.35355338f, capsule.mCore.mHalfSize.z);
    EXPECT_EQ(capsule.GetWorldPosition(), capsule.mCore.GetWorldPosition());
    EXPECT_EQ(capsule.mTop, capsule.mTopCap.GetWorldPosition());
    EXPECT_EQ(capsule.mBottom, capsule.mBottomCap.GetWorldPosition());
    EXPECT_EQ(0.5f, capsule.mTopCap.mWorldRadius);
    EXPECT_EQ(capsule.mAxes, capsule.mCore.mAxes);
    EXPECT_EQ(7u, capsule.mCore.mOwner.GetID());
    EXPECT_EQ(7u, capsule.mBottomCap.mOwner.GetID());

    // Scaled: world radius from x, half height from y.
    pose = Pose(vec3(0.0f), glm::quat(1, 0, 0, 0), vec3(2, 3, 5));
    capsule.UpdateTransform(pose);
    EXPECT_EQ(1.0f, capsule.mWorldRadius);
    EXPECT_EQ(3.0f, capsule.mWorldHalfHeight);
    EXPECT_EQ(vec3(2, 8, 2), capsule.GetWorldSize());
}

TEST_F(CollisionPrimitivesTest, HexagonEvensOutTheChangedScale)
{
    nox::CollisionHexagon hexagon;
    LoadXML(hexagon, "<Primitive><HexSide>1</HexSide><HexHeight>1</HexHeight></Primitive>");
    nox::OwnerPose pose = Pose(vec3(0.0f));
    // Leaves a world side of 1, the value by which the next update tells whether x or z was
    // changed.
    hexagon.UpdateTransform(pose);
    EXPECT_FALSE(pose.scaleChanged);

    // x changed from 1 to 2: z follows x.
    pose.scale = vec3(2, 1, 1);
    // x now asks for a side of 2 against the recorded 1, so it counts as the changed one and z is
    // set to 2 in the caller's pose.
    hexagon.UpdateTransform(pose);
    EXPECT_TRUE(pose.scaleChanged);
    EXPECT_EQ(vec3(2, 1, 2), pose.scale);
    EXPECT_EQ(2.0f, hexagon.mWorldSide);

    // z changed instead (x still matches the world side): x follows z.
    pose.scale = vec3(2, 1, 3);
    pose.scaleChanged = false;
    hexagon.UpdateTransform(pose);
    EXPECT_TRUE(pose.scaleChanged);
    EXPECT_EQ(vec3(3, 1, 3), pose.scale);
    EXPECT_EQ(3.0f, hexagon.mWorldSide);
    EXPECT_EQ(vec3(6, 2, 6), hexagon.GetWorldSize());
    // The height is not doubled in the world matrix.
    EXPECT_EQ(1.0f, hexagon.mWorldMatrix[1][1]);
}

TEST_F(CollisionPrimitivesTest, HexagonCornersAreRebuiltInItsOwnFrame)
{
    nox::CollisionHexagon hexagon;
    LoadXML(hexagon, "<Primitive><HexSide>2</HexSide><HexHeight>1</HexHeight></Primitive>");
    nox::OwnerPose pose = Pose(vec3(10, 0, 0), glm::angleAxis(1.0f, vec3(0, 1, 0)));
    // Two updates, to show that the corners are replaced and not appended: 12 and not 24.
    for (int i = 0; i < 2; ++i)
        hexagon.UpdateTransform(pose);
    ASSERT_EQ(12u, hexagon.mVertices.size());
    // The cosine of 30 degrees times the side. The four corners off the z axis have this as x and
    // half the side, 1, as z.
    const float x = 0.8660254f * 2.0f;
    const vec3 ring[6] = {vec3(0, 0, -2), vec3(x, 0, -1), vec3(x, 0, 1),
                          vec3(0, 0, 2),  vec3(-x, 0, 1), vec3(-x, 0, -1)};
    // The upper ring comes first and the lower one starts at index 6, each half the height (0.5)
    // from the middle. The owner's position and its turn of 1 radian do not show up in the
    // corners.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(ring[i] + vec3(0, 0.5f, 0), hexagon.mVertices[i]) << i;
        EXPECT_EQ(ring[i] - vec3(0, 0.5f, 0), hexagon.mVertices[6 + i]) << i;
    }
}

TEST_F(CollisionPrimitivesTest, PlaneOffsetFollowsTheCentreNotTheOrientation)
{
    nox::CollisionPlane plane;
    LoadXML(plane, "<Primitive><PlaneOffset>-7</PlaneOffset></Primitive>");
    EXPECT_EQ(-7.0f, plane.mPlaneOffset);
    nox::OwnerPose pose = Pose(vec3(4, 3, 1), glm::angleAxis(0.7f, vec3(1, 0, 0)));
    // The loaded -7 lasts only until this update, which takes the offset from the centre: (4, 3,
    // 1) along the normal (0, 1, 0) is 3. The owner's rotation leaves the normal as it is.
    plane.UpdateTransform(pose);
    EXPECT_EQ(3.0f, plane.mPlaneOffset);
    EXPECT_EQ(vec3(0, 1, 0), plane.mNormal);
}

// Each shape gets 0.9 once for x, y and z. The sphere has one radius for all three, so 0.9 x 0.9 x
// 0.9 = 0.729; the hexagon's side takes two of them (0.81) and its height one (2 x 0.9 = 1.8). The
// capsule's radius is scaled only once, and the plane not at all.
TEST_F(CollisionPrimitivesTest, ExtentScalersChangeLocalValuesOnly)
{
    nox::CollisionSphere sphere;
    nox::CollisionBox box;
    box.mHalfSize = vec3(1, 2, 3);
    nox::CollisionCapsule capsule;
    capsule.mRadius = 1.0f;
    capsule.mHalfHeight = 2.0f;
    nox::CollisionHexagon hexagon;
    hexagon.mHexSide = 1.0f;
    hexagon.mHexHeight = 2.0f;
    nox::CollisionPlane plane;
    plane.mHalfSize = vec3(1, 1, 1);

    nox::CollisionPrimitive* all[] = {&sphere, &box, &capsule, &hexagon, &plane};
    for (nox::CollisionPrimitive* p : all)
    {
        p->ScaleExtentX(0.9f);
        p->ScaleExtentY(0.9f);
        p->ScaleExtentZ(0.9f);
    }
    EXPECT_FLOAT_EQ(0.729f, sphere.mRadius);
    EXPECT_EQ(1.0f, sphere.mWorldRadius);
    ExpectVecNear(vec3(0.9f, 1.8f, 2.7f), box.mHalfSize);
    EXPECT_EQ(vec3(0.0f), box.mWorldHalfSize);
    EXPECT_FLOAT_EQ(0.9f, capsule.mRadius);
    EXPECT_FLOAT_EQ(1.8f, capsule.mHalfHeight);
    EXPECT_FLOAT_EQ(0.81f, hexagon.mHexSide);
    EXPECT_FLOAT_EQ(1.8f, hexagon.mHexHeight);
    EXPECT_EQ(vec3(1, 1, 1), plane.mHalfSize);

    nox::OwnerPose pose = Pose(vec3(0.0f), glm::quat(1, 0, 0, 0), vec3(1, 2, 1));
    hexagon.UpdateTransform(pose);
    EXPECT_FLOAT_EQ(3.6f, hexagon.mWorldHeight);
}

TEST_F(CollisionPrimitivesTest, SizeQueriesPerKind)
{
    nox::CollisionPlane plane;
    plane.mHalfSize = vec3(1, 2, 3);
    nox::CollisionSphere sphere;
    sphere.mRadius = 2.0f;
    nox::CollisionBox box;
    box.mHalfSize = vec3(1, 2, 3);
    nox::CollisionCapsule capsule;
    capsule.mRadius = 1.0f;
    capsule.mHalfHeight = 2.0f;
    nox::CollisionHexagon hexagon;
    hexagon.mHexSide = 1.0f;
    hexagon.mHexHeight = 2.0f;

    EXPECT_EQ(vec3(1, 2, 3), plane.GetHalfExtents());
    EXPECT_EQ(vec3(2, 2, 2), sphere.GetHalfExtents());
    EXPECT_EQ(vec3(1, 2, 3), box.GetHalfExtents());
    // The caps are left out here: the y value is the half height 2 alone, whereas GetWorldSize
    // counts them.
    EXPECT_EQ(vec3(1, 2, 1), capsule.GetHalfExtents());
    EXPECT_EQ(vec3(1, 2, 1), hexagon.GetHalfExtents());
    EXPECT_EQ(vec3(2, 4, 6), box.GetLocalSize());
    EXPECT_EQ(vec3(2, 4, 2), capsule.GetLocalSize());
    EXPECT_EQ(vec3(2, 4, 2), hexagon.GetLocalSize());

    const vec3 v(2, 3, 4);
    // SetScale multiplies the local sizes: the box's (1, 2, 3) by (2, 3, 4) gives (2, 6, 12). The
    // plane's world half size stays 0, even though its local one is set.
    plane.SetScale(v);
    sphere.SetScale(v);
    box.SetScale(v);
    capsule.SetScale(v);
    hexagon.SetScale(v);
    EXPECT_EQ(vec3(0.0f), plane.mWorldHalfSize);
    EXPECT_EQ(4.0f, sphere.mWorldRadius);
    EXPECT_EQ(vec3(2, 6, 12), box.mWorldHalfSize);
    EXPECT_EQ(2.0f, capsule.mWorldRadius);
    EXPECT_EQ(6.0f, capsule.mWorldHalfHeight);
    EXPECT_EQ(2.0f, capsule.mTopCap.mWorldRadius); // the caps' own radius 1 x 2
    EXPECT_EQ(4.0f, hexagon.mWorldSide);           // the side follows z here
    EXPECT_EQ(6.0f, hexagon.mWorldHeight);

    sphere.FitToOwnerScale(v);
    // The owner's scale is taken as the box's full size: half of (2, 3, 4) is (1, 1.5, 2). The
    // local half size of (1, 2, 3) has no part in it.
    box.FitToOwnerScale(v);
    capsule.FitToOwnerScale(v);
    EXPECT_EQ(2.0f, sphere.mWorldRadius);
    EXPECT_EQ(vec3(1, 1.5f, 2), box.mWorldHalfSize);
    EXPECT_EQ(1.5f, capsule.mWorldHalfHeight);
    EXPECT_EQ(vec3(1, 2, 1), capsule.mCore.mHalfSize);
    EXPECT_EQ(vec3(1, 1.5f, 2), capsule.mCore.mWorldHalfSize);
    EXPECT_EQ(2.0f, capsule.mTopCap.mWorldRadius);
}

TEST_F(CollisionPrimitivesTest, CopyFromTakesSettingsButNotPlacementOrOwner)
{
    nox::CollisionBox source;
    source.mHalfSize = vec3(1, 2, 3);
    source.mWorldHalfSize = vec3(2, 4, 6);
    source.mOffsetMatrix[3] = glm::vec4(0, 1, 0, 1);
    source.mOwner.mID = 5;
    source.mAxes = glm::mat3(2.0f);

    nox::CollisionBox copy;
    copy.mOwner.mID = 9;
    copy.CopyFrom(source);
    EXPECT_EQ(source.mHalfSize, copy.mHalfSize);
    EXPECT_EQ(source.mWorldHalfSize, copy.mWorldHalfSize);
    EXPECT_EQ(source.mOffsetMatrix, copy.mOffsetMatrix);
    EXPECT_EQ(9u, copy.mOwner.GetID());
    EXPECT_EQ(glm::mat3(1.0f), copy.mAxes);

    // A capsule copies its parts whole, with their owners.
    nox::CollisionCapsule capsuleSource;
    capsuleSource.mRadius = 0.5f;
    capsuleSource.mHalfHeight = 1.0f;
    capsuleSource.mOwner.mID = 5;
    nox::OwnerPose pose = Pose(vec3(1, 2, 3));
    capsuleSource.UpdateTransform(pose);
    nox::CollisionCapsule capsule;
    capsule.CopyFrom(capsuleSource);
    EXPECT_EQ(capsuleSource.mTop, capsule.mTop);
    EXPECT_EQ(capsuleSource.mCore.mHalfSize, capsule.mCore.mHalfSize);
    EXPECT_EQ(capsuleSource.mTopCap.mWorldMatrix, capsule.mTopCap.mWorldMatrix);
    // The parts carry the source's owner while the capsule itself has none. The capsule's next
    // update passes its own owner ID on to them.
    EXPECT_EQ(5u, capsule.mCore.mOwner.GetID());
    EXPECT_EQ(0u, capsule.mOwner.GetID());
    EXPECT_EQ(glm::mat4(1.0f), capsule.mWorldMatrix);

    // The hexagon's corners wait for the next update.
    nox::CollisionHexagon hexSource;
    hexSource.mHexSide = 1.0f;
    hexSource.UpdateTransform(pose);
    nox::CollisionHexagon hexagon;
    hexagon.CopyFrom(hexSource);
    EXPECT_EQ(1.0f, hexagon.mHexSide);
    EXPECT_TRUE(hexagon.mVertices.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(CollisionPrimitivesTest, CopyFromAnotherKindIsRefused)
{
    nox::CollisionSphere sphere;
    nox::CollisionHexagon hexagon;
    hexagon.mHexSide = 3.0f;
    // The sphere keeps its starting radius of 1 instead of taking the 3, and the mismatch raises
    // exactly one assertion.
    sphere.CopyFrom(hexagon);
    EXPECT_EQ(1.0f, sphere.mRadius);
    ASSERT_EQ(1u, test::Caught().asserts.size());
}

TEST_F(CollisionPrimitivesTest, LoadAppliesOnlyTheSettingsPresent)
{
    nox::CollisionCapsule capsule;
    LoadXML(capsule, "<Primitive><Radius>0.5</Radius><HalfHeight>2</HalfHeight>"
                     "<OffsetTrans>1 2 3</OffsetTrans></Primitive>");
    EXPECT_EQ(0.5f, capsule.mRadius);
    // Load sets the world sizes too, as if at unit scale, so they match before any update has run.
    EXPECT_EQ(0.5f, capsule.mWorldRadius);
    EXPECT_EQ(2.0f, capsule.mWorldHalfHeight);
    EXPECT_EQ(glm::vec4(1, 2, 3, 1), capsule.mOffsetMatrix[3]);

    // Read again over the same primitive: what is left out keeps its value.
    LoadXML(capsule, "<Primitive><HalfHeight>3</HalfHeight></Primitive>");
    EXPECT_EQ(0.5f, capsule.mRadius);
    EXPECT_EQ(3.0f, capsule.mHalfHeight);
    EXPECT_EQ(glm::vec4(1, 2, 3, 1), capsule.mOffsetMatrix[3]);

    nox::CollisionPlane plane;
    LoadXML(plane, "<Primitive><Normal>1 0 0</Normal><HalfSize>2 0 2</HalfSize></Primitive>");
    EXPECT_EQ(vec3(1, 0, 0), plane.mNormal);
    EXPECT_EQ(vec3(2, 0, 2), plane.mWorldHalfSize);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(CollisionPrimitivesTest, BadPrimitiveElementsAreLoggedAndIgnored)
{
    struct Case
    {
        std::unique_ptr<nox::CollisionPrimitive> primitive;
        const char* xml;
        const char* message;
    };
    // The rows use elements the shape does not know, such as Radius on a box or HexSide on a
    // capsule. The last one has no child element at all and gets a message that names no shape.
    Case cases[] = {
        {std::make_unique<nox::CollisionPlane>(), "<Primitive><Radius>1</Radius></Primitive>",
         "Incorrect data for CollisionPlane\n"},
        {std::make_unique<nox::CollisionSphere>(), "<Primitive><Size>1</Size></Primitive>",
         "Incorrect data for CollisionSphere\n"},
        {std::make_unique<nox::CollisionBox>(), "<Primitive><Radius>1</Radius></Primitive>",
         "Incorrect data for CollisionBox\n"},
        {std::make_unique<nox::CollisionCapsule>(), "<Primitive><HexSide>1</HexSide></Primitive>",
         "Incorrect data for CollisionCapsule\n"},
        {std::make_unique<nox::CollisionHexagon>(), "<Primitive><Radius>1</Radius></Primitive>",
         "Incorrect data for CollisionHexagon\n"},
        {std::make_unique<nox::CollisionSphere>(), "<Primitive/>",
         "Primitive::Load | Trying to load invalid element\n"},
    };
    for (Case& c : cases)
    {
        test::Caught().Clear();
        LoadXML(*c.primitive, c.xml);
        EXPECT_EQ(glm::mat4(1.0f), c.primitive->mOffsetMatrix) << c.xml;
#if NOX_EDITOR
        ASSERT_EQ(1u, test::Caught().errorBoxes.size()) << c.xml;
        EXPECT_EQ(c.message, test::Caught().errorBoxes[0]);
#else
        (void)c.message;
#endif
    }
}

TEST_F(CollisionPrimitivesTest, MalformedNumbersKeepTheCurrentValue)
{
    nox::CollisionBox box;
    box.mHalfSize = vec3(1, 1, 1);
    // Four faulty values, four reports: a letter in the middle, two numbers where three are
    // needed, no text, and no number. A vector is taken whole or not at all, so the leading 2 and
    // the pair 3 3 change nothing.
    LoadXML(box, "<Primitive><HalfSize>2 x 2</HalfSize><HalfSize>3 3</HalfSize>"
                 "<HalfSize/><OffsetTrans>nope</OffsetTrans></Primitive>");
    EXPECT_EQ(vec3(1, 1, 1), box.mHalfSize);
    EXPECT_EQ(glm::mat4(1.0f), box.mOffsetMatrix);
#if NOX_EDITOR
    EXPECT_EQ(4u, test::Caught().errorBoxes.size());
#endif

    nox::CollisionSphere sphere;
    LoadXML(sphere, "<Primitive><Radius> 2.5 </Radius></Primitive>");
    EXPECT_EQ(2.5f, sphere.mRadius);
}

TEST_F(CollisionPrimitivesTest, BoxIntersectsPlaneUpToItsLowestExtent)
{
    nox::CollisionPlane plane;
    nox::OwnerPose ground = Pose(vec3(0.0f));
    plane.UpdateTransform(ground);

    nox::CollisionBox box;
    box.mHalfSize = vec3(0.5f);
    // The plane is at height 0 and the box reaches 0.5 below its centre. At 0.5 it just touches,
    // which counts; at 0.75 it is clear. At -3 it lies wholly below and still counts, so the
    // question is whether the box reaches down to the plane, not whether it crosses it.
    const struct
    {
        float height;
        bool intersects;
    } cases[] = {{0.25f, true}, {0.5f, true}, {0.75f, false}, {-3.0f, true}};
    for (const auto& c : cases)
    {
        nox::OwnerPose pose = Pose(vec3(0, c.height, 0));
        box.UpdateTransform(pose);
        EXPECT_EQ(c.intersects, nox::BoxIntersectsPlane(box, plane)) << c.height;
    }
    // Turned 45 degrees, the box reaches lower: 0.5 * sqrt(2).
    const glm::quat onEdge = glm::angleAxis(glm::radians(45.0f), vec3(0, 0, 1));
    // 0.7 lies between the two reaches: the turned box gets down 0.7071 and meets the plane, while
    // an unturned one with 0.5 would not.
    nox::OwnerPose pose = Pose(vec3(0, 0.7f, 0), onEdge);
    box.UpdateTransform(pose);
    EXPECT_TRUE(nox::BoxIntersectsPlane(box, plane));
}

TEST_F(CollisionPrimitivesTest, ZeroSizesAndZeroScaleStayFinite)
{
    nox::CollisionPlane plane;
    nox::CollisionSphere sphere;
    nox::CollisionBox box;
    nox::CollisionCapsule capsule;
    nox::CollisionHexagon hexagon;
    nox::CollisionPrimitive* all[] = {&plane, &sphere, &box, &capsule, &hexagon};
    for (nox::CollisionPrimitive* p : all)
    {
        // A zero world size multiplies the offset away, so the centre must be exactly the owner's
        // position in spite of this (1, 1, 1).
        p->mOffsetMatrix[3] = glm::vec4(1, 1, 1, 1);
        nox::OwnerPose pose = Pose(vec3(1, 2, 3), glm::quat(1, 0, 0, 0), vec3(0.0f));
        p->UpdateTransform(pose);
        EXPECT_TRUE(Finite(p->mWorldMatrix)) << p->GetType();
        EXPECT_TRUE(Finite(p->GetWorldSize())) << p->GetType();
        EXPECT_EQ(vec3(1, 2, 3), p->GetWorldPosition()) << p->GetType();
    }
    EXPECT_EQ(capsule.mTop, capsule.mBottom);
    for (const vec3& v : hexagon.mVertices)
        EXPECT_TRUE(Finite(v));
}

TEST(CollisionPrimitivesOwnerTest, FollowsItsOwnerObjectAndEvensAHexagonsScaleOnIt)
{
    test::Caught().Clear();
    nox::GameObject owner;
    owner.mID = 5;
    owner.mPosition = glm::vec3(1, 2, 3);
    owner.SetScale(glm::vec3(1, 1, 1));
    nox::CollisionHexagon hexagon;
    hexagon.mHexSide = 1.0f;
    hexagon.mHexHeight = 1.0f;
    hexagon.mOwner = nox::GameObjectHandle(5, &owner);
    // Without a pose argument the primitive takes position and scale from its owner object, and a
    // hexagon's evened scale is written back there.
    hexagon.UpdateTransform();
    EXPECT_EQ(glm::vec3(1, 2, 3), hexagon.GetWorldPosition());

    // The x scale changed since the last update: z takes it, on the owner too.
    owner.mScale.x = 2.0f;
    // Marks the owner's matrix as valid, so that the 0 below shows that the hexagon's change of
    // scale reset it. The x scale was written directly, without SetScale, so z is still 1 here.
    owner.mWorldMatrixValid = 1;
    hexagon.UpdateTransform();
    EXPECT_EQ(glm::vec3(2, 1, 2), owner.mScale);
    EXPECT_EQ(2.0f, owner.mMaxScale);
    EXPECT_EQ(0, owner.mWorldMatrixValid);
    EXPECT_EQ(2.0f, hexagon.mWorldSide);

    nox::CollisionBox box;
    box.mOwner = nox::GameObjectHandle(5, &owner);
    box.FitToOwnerScale();
    // Half of the evened scale (2, 1, 2); the box's own half size is 0 and has no part in it.
    EXPECT_EQ(glm::vec3(1, 0.5f, 1), box.mWorldHalfSize);
    EXPECT_TRUE(test::Caught().asserts.empty());

    // An owner handle that does not name its object: the assertion, and nothing changes.
    box.mOwner = nox::GameObjectHandle(6, &owner);
    box.UpdateTransform();
    EXPECT_EQ((std::vector<std::string>{"mObject && mID == mObject->GetID()"}), test::Caught().asserts);
    // The box's local half size is 0, so an update that went through would have made this (0, 0,
    // 0).
    EXPECT_EQ(glm::vec3(1, 0.5f, 1), box.mWorldHalfSize);
}
