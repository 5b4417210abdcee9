// Math helpers shared by every subsystem, and the Color type.
//
// Vectors, matrices and quaternions are glm's (glm::quat stores x, y, z, w). Random draws
// go through the platform's 15-bit generator, so particle effects repeat from a seed.
#pragma once

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nox
{

// The one home of the angle constants. Files and editors speak degrees; the engine turns
// them into radians with these. The double forms serve geometry built in double precision.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kRadiansPerDegreeD = kPiD / 180.0;
constexpr float kPi = static_cast<float>(kPiD);
constexpr float kRadiansPerDegree = static_cast<float>(kRadiansPerDegreeD);

// Four bytes r, g, b, a, in that order. In XML: four decimal integers separated by blanks.
struct Color
{
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    u8 a = 0;
};

inline bool operator==(const Color& x, const Color& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}

// Builds a colour from 0xRRGGBBAA.
inline Color ColorFromRGBA(u32 rgba)
{
    Color c;
    c.r = static_cast<u8>(rgba >> 24);
    c.g = static_cast<u8>(rgba >> 16);
    c.b = static_cast<u8>(rgba >> 8);
    c.a = static_cast<u8>(rgba);
    return c;
}

// `value` limited to the two bounds, given in either order. A NaN value comes back as is.
float Clamp(float value, float boundA, float boundB);
u32 Clamp(u32 value, u32 boundA, u32 boundB);

// `value` moved into [lo, hi] (the bounds in either order) by whole range widths; both
// ends belong to the range, so Wrap(360, 0, 360) stays 360 while Wrap(-360, 0, 360) is 0.
// With equal bounds, or a value that is not finite, the answer is lo.
float Wrap(float value, float boundA, float boundB);
// The same in 8-bit arithmetic: Wrap(3, 0, 2) is 1.
u8 Wrap(u8 value, u8 boundA, u8 boundB);

// Fills the first three columns of `basis` with an orthonormal basis whose first axis is
// the normalised direction (the second is as close to +y as the direction allows, the third
// is first x second). Column 3 is left as the caller set it. A zero or non-finite direction
// leaves the matrix untouched.
void BasisFromDirection(glm::mat4& basis, const glm::vec3& direction);

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; nearly equal
// quaternions are blended linearly and normalised.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// Makes a rotation read from outside data a unit quaternion. One within 0.001 of length 1 is
// left exactly as it is; a longer or shorter one is scaled to length 1 (without overflow,
// whatever its size); a zero, infinite or NaN one becomes the identity. False when the
// rotation had to be changed.
bool NormalizeRotation(glm::quat& rotation);

// Weights of the four control points of a uniform cubic B-spline span at the local
// parameter t in [0, 1] (asserted): for the point (BSplineBasis) and for its derivative
// (BSplineTangentBasis). The point weights sum to 1, the derivative weights to 0.
glm::vec4 BSplineBasis(float t);
glm::vec4 BSplineTangentBasis(float t);

// A random point of the box spanned by the two corners. Draws three values, for z, y then
// x, from the platform generator; particle emitters rely on that order.
glm::vec3 RandomVec3InBox(const glm::vec3& cornerA, const glm::vec3& cornerB);

// Every channel times `factor`, truncated towards zero and kept within 0 to 255.
Color ScaleColor(const Color& color, float factor);

// The colour between `start` (t = 0) and `target` (t = 1), channels r, g, b, a given as
// 0 to 255 in x, y, z, w, eased out: start + (target - start) * sin(t * pi / 2), truncated,
// low 8 bits kept.
Color EasedColor(const glm::vec4& target, const glm::vec4& start, float t);
} // namespace nox
