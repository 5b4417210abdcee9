/*
 * Exercises the nox math helpers: clamping, wrapping, direction bases, quaternion blending and
 * clean-up, random points, colours and B-spline weights. The tests mainly run tables of inputs and
 * expected results through one function, and a trace message names the failing row. Exact
 * comparison is used where a result must be hit to the bit, and a tolerance of 1e-6 where rounding
 * is expected. Two parts depend on shared state: the random test reseeds the platform generator
 * before drawing, and the spline test clears the list of caught assertions before provoking its
 * own.
 */
#include "core/NOXMath.h"

#include "support/TestSupport.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares one of the first three matrix columns. These are directions, so w has to be exactly 0,
// while x, y and z may carry rounding from normalisation.
void ExpectVec(const glm::vec3& expected, const glm::vec4& column)
{
    EXPECT_NEAR(expected.x, column.x, 1e-6f);
    EXPECT_NEAR(expected.y, column.y, 1e-6f);
    EXPECT_NEAR(expected.z, column.z, 1e-6f);
    EXPECT_EQ(0.0f, column.w);
}

// Compares component by component, so a quaternion and its negation count as different although
// they are the same rotation. The sign a function picks is therefore part of what is tested.
void ExpectQuat(const glm::quat& expected, const glm::quat& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, actual.z, 1e-6f);
    EXPECT_NEAR(expected.w, actual.w, 1e-6f);
}

// A rotation about z, glm's constructor order being w, x, y, z.
glm::quat AboutZ(float angle)
{
    // A quaternion stores half the angle: a turn of pi / 2 gives w = z = cos(pi / 4) = 0.7071.
    return glm::quat(std::cos(angle / 2), 0.0f, 0.0f, std::sin(angle / 2));
}
} // namespace

TEST(NOXMathTest, ClampTakesBoundsInEitherOrder)
{
    const struct
    {
        float value, a, b, expected;
    } cases[] = {{5, 10, 0, 5},   {-1, 10, 0, 0}, {12, 0, 10, 10},  {0, 0, 10, 0},
                 {10, 10, 0, 10}, {3, 2, 2, 2},   {-kInf, 0, 1, 0}, {kInf, 0, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.a << ", " << c.b);
        EXPECT_EQ(c.expected, nox::Clamp(c.value, c.a, c.b));
    }
    // NaN compares unequal to itself, so this case cannot sit in the table above and needs isnan.
    EXPECT_TRUE(std::isnan(nox::Clamp(kNaN, 0.0f, 1.0f)));

    const struct
    {
        // The last row lies above 2147483647, so it passes only if the comparison is unsigned: as
        // signed 32-bit numbers both large values would be negative and fall below 7.
        u32 value, a, b, expected;
    } unsignedCases[] = {{5, 10, 0, 5}, {0, 10, 2, 2}, {12, 0, 10, 10}, {4000000000u, 7, 3000000000u, 3000000000u}};
    for (const auto& c : unsignedCases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.expected, nox::Clamp(c.value, c.a, c.b));
    }
}

TEST(NOXMathTest, WrapMovesByWholeWidthsAndKeepsBothEnds)
{
    const struct
    {
        // Steps of b - a are applied until the value is first inside, and both ends count as
        // inside. So 370 becomes 10 and -30 becomes 330, while exact multiples stop at the end
        // they reach first: 720 comes down to 360, -720 comes up to 0.
        float value, a, b, expected;
    } cases[] = {
        {370, 0, 360, 10},
        {-30, 360, 0, 330},
        {360, 0, 360, 360},
        {-360, 0, 360, 0},
        {720, 0, 360, 360},
        {-720, 0, 360, 0},
        {0, 0, 360, 0},
        {190, -180, 180, -170},
        {-190, 180, -180, 170},
        {1.25f, 0, 1, 0.25f},
        {-0.25f, 0, 1, 0.75f},
        // Nothing can bring these inside: the answer is the lower bound.
        {7, 5, 5, 5},
        {-7, 5, 5, 5},
        {5, 5, 5, 5},
        {kInf, 0, 360, 0},
        {-kInf, 0, 360, 0},
        {kNaN, 0, 360, 0},
        {-5, 0, kInf, 0},
        {5, 0, kInf, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.a << ", " << c.b);
        EXPECT_EQ(c.expected, nox::Wrap(c.value, c.a, c.b));
    }
}

TEST(NOXMathTest, WrapOfValuesFarOutsideTheRangeEnds)
{
    const struct
    {
        // Inputs on which plain repeated stepping breaks down. Near 1e30 neighbouring floats lie
        // much further apart than 360, so subtracting 360 changes nothing and a loop would not
        // finish. In the third row the width itself, about 6e38, overflows to infinity. In the
        // last row the range is a single float step wide, since floats near 1e10 are 1024 apart.
        // Rounding makes an exact answer meaningless here, so just the bounds are checked.
        float value, a, b;
    } cases[] = {{1e30f, 0, 360},   {-1e30f, 0, 360},        {3e38f, -3e38f, 3e38f - 1e32f},
                 {1e7f, 0, 0.001f}, {-123456789.0f, 10, 20}, {1e20f, 1e10f, 1e10f + 1024.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.a << ", " << c.b);
        const float wrapped = nox::Wrap(c.value, c.a, c.b);
        EXPECT_GE(wrapped, std::fmin(c.a, c.b));
        EXPECT_LE(wrapped, std::fmax(c.a, c.b));
    }
    // Far away the step count changes, not the answer: 36000 + 10 wraps like 370.
    EXPECT_EQ(10.0f, nox::Wrap(36010.0f, 0.0f, 360.0f));
    // 100 steps bring -36010 to -10, still below the range, and the 101st gives 350.
    EXPECT_EQ(350.0f, nox::Wrap(-36010.0f, 0.0f, 360.0f));
    // After 99 steps the value is 360, which already counts as inside, so it does not go on to 0.
    EXPECT_EQ(360.0f, nox::Wrap(36000.0f, 0.0f, 360.0f));
    EXPECT_EQ(0.0f, nox::Wrap(-36000.0f, 0.0f, 360.0f));
}

TEST(NOXMathTest, ByteWrap)
{
    const struct
    {
        // The width is the difference of the bounds, not the number of values between them: 3 in 0
        // to 2 moves by 2 and gives 1. Likewise 255 in 0 to 10 drops by 25 * 10 to 5, and 0 in 250
        // to 255 climbs by 50 * 5 to 250. With equal bounds the answer is that bound.
        u8 value, a, b, expected;
    } cases[] = {{3, 0, 2, 1},  {0, 5, 10, 5}, {255, 0, 10, 5},    {12, 10, 0, 2},
                 {1, 10, 0, 1}, {7, 4, 4, 4},  {0, 255, 250, 250}, {255, 0, 255, 255}};
    for (const auto& c : cases)
    {
        // Without the casts a u8 would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.value) << " in " << int(c.a) << ", " << int(c.b));
        EXPECT_EQ(c.expected, nox::Wrap(c.value, c.a, c.b));
    }
}

TEST(NOXMathTest, BasisFromDirection)
{
    const struct
    {
        // Column 0 is the normalised direction, so length 5 or 2 drops out. The last two rows are
        // vertical directions, for which column 2 is expected to be +z and column 1 turns with the
        // sign of y.
        glm::vec3 direction, c0, c1, c2;
    } cases[] = {{{0, 0, 5}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                 {{0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
                 {{0, -2, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        glm::mat4 basis(1.0f);
        // A recognisable translation, there to show that the function writes the first three
        // columns and leaves the fourth alone.
        basis[3] = glm::vec4(7, 8, 9, 1);
        nox::BasisFromDirection(basis, c.direction);
        ExpectVec(c.c0, basis[0]);
        ExpectVec(c.c1, basis[1]);
        ExpectVec(c.c2, basis[2]);
        EXPECT_EQ(glm::vec4(7, 8, 9, 1), basis[3]);
    }

    // Orthonormal and right-handed (column 2 = column 0 x column 1) whatever the direction,
    // including one just past the nearly-vertical threshold.
    const glm::vec3 directions[] = {{3, 4, 0}, {1, 1, 1}, {-0.2f, 0.1f, 5}, {0.011f, 1, 0}, {0.009f, 1, 0}};
    for (const glm::vec3& d : directions)
    {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        glm::mat4 basis(1.0f);
        nox::BasisFromDirection(basis, d);
        const glm::vec3 c0(basis[0]), c1(basis[1]), c2(basis[2]);
        EXPECT_NEAR(1.0f, glm::length(c0), 1e-6f);
        EXPECT_NEAR(1.0f, glm::length(c1), 1e-6f);
        EXPECT_NEAR(1.0f, glm::length(c2), 1e-6f);
        // One dot product is enough: the comparison with the cross product below makes column 2
        // perpendicular to both others.
        EXPECT_NEAR(0.0f, glm::dot(c0, c1), 1e-6f);
        const glm::vec3 cross = glm::cross(c0, c1);
        EXPECT_NEAR(cross.x, c2.x, 1e-6f);
        EXPECT_NEAR(cross.y, c2.y, 1e-6f);
        EXPECT_NEAR(cross.z, c2.z, 1e-6f);
    }

    // No direction at all: the caller's matrix stays as it was instead of filling with NaN.
    const glm::vec3 degenerate[] = {{0, 0, 0}, {kNaN, 0, 1}, {kInf, 0, 0}};
    for (const glm::vec3& d : degenerate)
    {
        glm::mat4 basis(1.0f);
        nox::BasisFromDirection(basis, d);
        // Exact equality also catches a stray NaN, which would compare unequal to everything.
        EXPECT_EQ(glm::mat4(1.0f), basis);
    }
}

// Covers both formulas inside Slerp and the sign handling. In the final case the dot product is 2,
// which selects the linear blend, and t = -1 weights the inputs by 2 and -1: 1 * 2 + 2 * -1 = 0,
// leaving nothing to normalise.
TEST(NOXMathTest, SlerpTakesTheShorterArc)
{
    const glm::quat identity(1, 0, 0, 0);
    const float pi = 3.14159265358979f;
    // Its dot product with the identity is cos(pi / 4) = 0.707, below the 0.95 where the linear
    // blend takes over, so the cases using it go through the spherical formula.
    const glm::quat quarter = AboutZ(pi / 2);

    ExpectQuat(identity, nox::Slerp(identity, quarter, 0.0f));
    ExpectQuat(quarter, nox::Slerp(identity, quarter, 1.0f));
    ExpectQuat(AboutZ(pi / 4), nox::Slerp(identity, quarter, 0.5f));
    // The negated quaternion is the same rotation: interpolate towards it the short way.
    ExpectQuat(AboutZ(pi / 4), nox::Slerp(identity, -quarter, 0.5f));
    // A dot product of -1: the second is the negated first, so every t gives the first.
    ExpectQuat(quarter, nox::Slerp(quarter, -quarter, 0.3f));

    // Close together (dot 0.95 or more): the normalised linear blend.
    const glm::quat near = AboutZ(0.2f);
    // For t = 0.25 the weights are 1 - t and t. The dot product here is cos(0.1) = 0.995.
    const glm::quat blend = glm::normalize(identity * 0.75f + near * 0.25f);
    ExpectQuat(blend, nox::Slerp(identity, near, 0.25f));

    // A blend of zero length gives the identity.
    ExpectQuat(identity, nox::Slerp(identity, glm::quat(2, 0, 0, 0), -1.0f));
}

TEST(NOXMathTest, RotationsFromFilesBecomeUnitQuaternions)
{
    struct Case
    {
        glm::quat read; // w, x, y, z
        glm::quat expected;
        // The expected return value: true if the input was already close enough to unit length and
        // was left alone, false if it was rescaled or replaced by the identity. Zero, NaN and
        // infinite inputs have no usable direction, so they give the identity and false.
        bool unchanged;
    };
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {identity, identity, true},
        // Six-digit text of a unit quaternion is kept bit for bit.
        {glm::quat(0.707107f, 0.0f, 0.707107f, 0.0f), glm::quat(0.707107f, 0.0f, 0.707107f, 0.0f), true},
        {glm::quat(1.0f, 0.0f, 1.0f, 0.0f), glm::quat(0.70710678f, 0.0f, 0.70710678f, 0.0f), false},
        {glm::quat(0.0f, 0.0f, 0.0f, 2.0f), glm::quat(0.0f, 0.0f, 0.0f, 1.0f), false},
        // Squaring these would overflow or underflow a float.
        {glm::quat(0.0f, 1e38f, 0.0f, 0.0f), glm::quat(0.0f, 1.0f, 0.0f, 0.0f), false},
        {glm::quat(3e38f, 0.0f, 3e38f, 0.0f), glm::quat(0.70710678f, 0.0f, 0.70710678f, 0.0f), false},
        {glm::quat(0.0f, 0.0f, 1e-30f, 0.0f), glm::quat(0.0f, 0.0f, 1.0f, 0.0f), false},
        {glm::quat(0.0f, 0.0f, 0.0f, 0.0f), identity, false},
        {glm::quat(kNaN, 0.0f, 0.0f, 0.0f), identity, false},
        {glm::quat(1.0f, kInf, 0.0f, 0.0f), identity, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.read.w << " " << c.read.x << " " << c.read.y << " " << c.read.z);
        // NormalizeRotation works in place, so it gets a copy and the table row stays available
        // for comparison.
        glm::quat rotation = c.read;
        EXPECT_EQ(c.unchanged, nox::NormalizeRotation(rotation));
        ExpectQuat(c.expected, rotation);
        if (c.unchanged)
        {
            // ExpectQuat would miss a needless rescale: normalising 0.707107 moves it by only
            // about 2e-7, well within the tolerance. Comparing the bytes does not let that
            // through.
            EXPECT_EQ(0, std::memcmp(&c.read, &rotation, sizeof(rotation)));
        }
    }
}

TEST(NOXMathTest, RandomVec3InBoxDrawsZThenYThenX)
{
    plat::SRand(1); // first values 41, 18467, 6334
    // Each side is a multiple of 32767, so the raw draws show through: the first, 41, lands
    // negated in z, the second, 18467, doubled in y, and the third, 6334, in x.
    const glm::vec3 v = nox::RandomVec3InBox(glm::vec3(0, 0, 0), glm::vec3(32767, 2 * 32767, -32767));
    EXPECT_FLOAT_EQ(6334.0f, v.x);
    EXPECT_FLOAT_EQ(2 * 18467.0f, v.y);
    EXPECT_FLOAT_EQ(-41.0f, v.z);
    // The fourth value of the sequence, which proves that exactly three numbers were drawn. A
    // change in count or order would shift every later random result for the same seed.
    EXPECT_EQ(26500, plat::Rand());

    // Corners in either order span the same box, ends included.
    plat::SRand(1);
    const glm::vec3 w = nox::RandomVec3InBox(glm::vec3(10, 5, 1), glm::vec3(-10, 5, 2));
    EXPECT_GE(w.x, -10.0f);
    EXPECT_LE(w.x, 10.0f);
    // Both corners have y = 5, so the side has no length and the result must be exact.
    EXPECT_EQ(5.0f, w.y);
    EXPECT_GE(w.z, 1.0f);
    EXPECT_LE(w.z, 2.0f);
}

TEST(NOXMathTest, ColoursPackScaleAndEase)
{
    // The highest byte of the packed number is the first channel and the lowest is the last.
    EXPECT_EQ((nox::Color{0x12, 0x34, 0x56, 0x78}), nox::ColorFromRGBA(0x12345678u));

    const nox::Color base{200, 100, 51, 255};
    const struct
    {
        float factor;
        // Products are truncated, not rounded: 51 * 0.5 = 25.5 gives 25, and 200 * 0.999 = 199.8
        // gives 199. Alpha is scaled along with the other channels.
        nox::Color expected;
    } scaled[] = {{0.5f, {100, 50, 25, 127}},
                  {1.0f, base},
                  {0.0f, {0, 0, 0, 0}},
                  {0.999f, {199, 99, 50, 254}},
                  // Outside 0 to 1 the channels stay within a byte.
                  {2.0f, {255, 200, 102, 255}},
                  {-1.0f, {0, 0, 0, 0}},
                  {kNaN, {0, 0, 0, 0}}};
    for (const auto& c : scaled)
    {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(c.expected, nox::ScaleColor(base, c.factor));
    }

    // EasedColor takes the target before the start. The blend weight is sin(t * pi / 2), so it is
    // 0 at t = 0 and 1 at t = 1.
    const glm::vec4 start(0, 0, 0, 0);
    const glm::vec4 target(255, 100, 10, 200);
    EXPECT_EQ((nox::Color{0, 0, 0, 0}), nox::EasedColor(target, start, 0.0f));
    EXPECT_EQ((nox::Color{255, 100, 10, 200}), nox::EasedColor(target, start, 1.0f));
    // sin(pi / 4) = 0.7071: 180.3, 70.7, 7.07, 141.4, truncated.
    EXPECT_EQ((nox::Color{180, 70, 7, 141}), nox::EasedColor(target, start, 0.5f));
    // Fading down, and values beyond a byte keep their low 8 bits.
    EXPECT_EQ((nox::Color{74, 29, 2, 58}), nox::EasedColor(start, target, 0.5f));
    // Unlike ScaleColor, nothing is clamped here: 300 - 256 = 44, -1 becomes 255, and NaN gives 0.
    EXPECT_EQ((nox::Color{44, 255, 0, 0}), nox::EasedColor(glm::vec4(300, -1, kNaN, 0), start, 1.0f));
}

TEST(NOXMathTest, BSplineBasisAtTheSpanEndsAndMiddle)
{
    struct Case
    {
        float t;
        // Weights of the four control points. The row for t = 1 is the row for t = 0 moved along
        // by one point, so neighbouring spans meet without a jump.
        glm::vec4 point;
        // The derivatives of the point weights. They add up to 0 in each row, as the point weights
        // add up to a constant 1.
        glm::vec4 tangent;
    };
    const Case cases[] = {
        {0.0f, glm::vec4(1.0f, 4.0f, 1.0f, 0.0f) / 6.0f, glm::vec4(-0.5f, 0.0f, 0.5f, 0.0f)},
        {0.5f, glm::vec4(1.0f, 23.0f, 23.0f, 1.0f) / 48.0f, glm::vec4(-0.125f, -0.625f, 0.625f, 0.125f)},
        {1.0f, glm::vec4(0.0f, 1.0f, 4.0f, 1.0f) / 6.0f, glm::vec4(0.0f, -0.5f, 0.0f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        const glm::vec4 point = nox::BSplineBasis(c.t);
        const glm::vec4 tangent = nox::BSplineTangentBasis(c.t);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(c.point[i], point[i], 1e-6f);
            EXPECT_NEAR(c.tangent[i], tangent[i], 1e-6f);
        }
        // With a sum of 1 the curve point is a weighted average, so moving all control points
        // moves the curve by the same amount.
        EXPECT_NEAR(1.0f, point.x + point.y + point.z + point.w, 1e-6f);
    }
    // The list is shared and this test has no fixture to empty it, so anything caught earlier
    // would spoil the exact comparison below.
    test::Caught().Clear();
    nox::BSplineBasis(1.5f);
    nox::BSplineTangentBasis(-0.5f);
    EXPECT_EQ((std::vector<std::string>{"t >= 0.0f && t <= 1.0f", "t >= 0.0f && t <= 1.0f"}), test::Caught().asserts);
}
