#include "core/NOXMath.h"

#include "core/Assert.h"

#include "platform/Random.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include <cmath>

namespace nox
{
float Clamp(float value, float boundA, float boundB)
{
    const float lo = boundA < boundB ? boundA : boundB;
    const float hi = boundA < boundB ? boundB : boundA;
    if (value <= lo)
        return lo;
    if (value >= hi)
        return hi;
    return value;
}

u32 Clamp(u32 value, u32 boundA, u32 boundB)
{
    const u32 lo = std::min(boundA, boundB);
    const u32 hi = std::max(boundA, boundB);
    if (value <= lo)
        return lo;
    if (value >= hi)
        return hi;
    return value;
}

float Wrap(float value, float boundA, float boundB)
{
    const float lo = boundA < boundB ? boundA : boundB;
    const float hi = boundA < boundB ? boundB : boundA;
    if (value >= lo && value <= hi)
        return value;
    const float width = hi - lo;
    // No number of steps brings such a value into the range.
    if (!std::isfinite(value) || !std::isfinite(width) || !(width > 0.0f))
        return lo;

    // A value many widths away would take millions of steps, or never move at all once a
    // width is below its precision. Bring it to within one width of the range first (exact
    // remainder in double), then take the same final step as a nearby value.
    constexpr double kMaxSteps = 64.0;
    const double offset = static_cast<double>(value) - static_cast<double>(lo);
    if (std::fabs(offset) > kMaxSteps * static_cast<double>(width))
    {
        const double r = std::fmod(offset, static_cast<double>(width)); // same sign as offset
        value = static_cast<float>(value < lo ? static_cast<double>(lo) + r
                                              : static_cast<double>(lo) + r + static_cast<double>(width));
    }

    // Bounded anyway, so rounding at the edge of float precision can't hang the caller.
    for (int steps = 0; value < lo && steps < 256; ++steps)
        value += width;
    for (int steps = 0; value > hi && steps < 256; ++steps)
        value -= width;
    return (value >= lo && value <= hi) ? value : lo;
}

u8 Wrap(u8 value, u8 boundA, u8 boundB)
{
    const u8 lo = std::min(boundA, boundB);
    const u8 hi = std::max(boundA, boundB);
    const u8 width = static_cast<u8>(hi - lo);
    if (width == 0)
        return lo;
    // Neither loop can step past 0 or 255: a value below lo plus width stays below hi, a
    // value above hi minus width stays above lo.
    while (value < lo)
        value = static_cast<u8>(value + width);
    while (value > hi)
        value = static_cast<u8>(value - width);
    return value;
}

void BasisFromDirection(glm::mat4& basis, const glm::vec3& direction)
{
    const float lengthSq = glm::dot(direction, direction);
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
        return;
    const glm::vec3 d = direction / std::sqrt(lengthSq);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);

    basis[0] = glm::vec4(d, 0.0f);
    const glm::vec3 side = glm::cross(d, up);
    const float sideSq = glm::dot(side, side);
    if (sideSq >= 0.0001f)
    {
        const glm::vec3 s = side / std::sqrt(sideSq);
        basis[2] = glm::vec4(s, 0.0f);
        basis[1] = glm::vec4(glm::cross(s, d), 0.0f);
    }
    else
    {
        // Nearly vertical: build the basis around +z instead of +y.
        const glm::vec3 u = glm::normalize(glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), d));
        basis[1] = glm::vec4(u, 0.0f);
        basis[2] = glm::vec4(glm::cross(d, u), 0.0f);
    }
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t)
{
    float bx = b.x, by = b.y, bz = b.z, bw = b.w;
    float cosine = a.x * bx + a.y * by + a.z * bz + a.w * bw;
    if (cosine < 0.0f)
    {
        bx = -bx;
        by = -by;
        bz = -bz;
        bw = -bw;
        cosine = -cosine;
    }

    glm::quat result;
    if (cosine < 0.95f)
    {
        const float theta = std::acos(cosine);
        const float invSin = 1.0f / std::sin(theta);
        const float wa = std::sin((1.0f - t) * theta) * invSin;
        const float wb = std::sin(t * theta) * invSin;
        result.x = a.x * wa + bx * wb;
        result.y = a.y * wa + by * wb;
        result.z = a.z * wa + bz * wb;
        result.w = a.w * wa + bw * wb;
        return result;
    }

    // Close together: acos loses precision, and a normalised blend is indistinguishable.
    const float s = 1.0f - t;
    result.x = a.x * s + bx * t;
    result.y = a.y * s + by * t;
    result.z = a.z * s + bz * t;
    result.w = a.w * s + bw * t;
    const float length =
        std::sqrt(result.x * result.x + result.y * result.y + result.z * result.z + result.w * result.w);
    if (length > 0.0f)
    {
        result.x /= length;
        result.y /= length;
        result.z /= length;
        result.w /= length;
        return result;
    }
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); // w, x, y, z: the identity
}

bool NormalizeRotation(glm::quat& rotation)
{
    const float parts[4] = {rotation.w, rotation.x, rotation.y, rotation.z};
    float largest = 0.0f;
    for (float part : parts)
    {
        if (!std::isfinite(part))
        {
            rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            return false;
        }
        largest = std::max(largest, std::fabs(part));
    }
    if (largest == 0.0f)
    {
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    // Scaled by the largest part first, so squaring neither overflows nor underflows.
    float sum = 0.0f;
    for (float part : parts)
        sum += (part / largest) * (part / largest);
    const float scaledLength = std::sqrt(sum);
    if (std::fabs(largest * scaledLength - 1.0f) <= 0.001f)
        return true;
    const float factor = 1.0f / scaledLength;
    rotation = glm::quat(parts[0] / largest * factor, parts[1] / largest * factor, parts[2] / largest * factor,
                         parts[3] / largest * factor);
    return false;
}

glm::vec4 BSplineBasis(float t)
{
    NOX_ASSERT(t >= 0.0f && t <= 1.0f);
    const float s = 1.0f - t;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return glm::vec4(s * s * s / 6.0f, (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f,
                     (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f, t3 / 6.0f);
}

glm::vec4 BSplineTangentBasis(float t)
{
    NOX_ASSERT(t >= 0.0f && t <= 1.0f);
    const float s = 1.0f - t;
    const float t2 = t * t;
    return glm::vec4(-s * s / 2.0f, (3.0f * t2 - 4.0f * t) / 2.0f, (-3.0f * t2 + 2.0f * t + 1.0f) / 2.0f, t2 / 2.0f);
}

glm::vec3 RandomVec3InBox(const glm::vec3& cornerA, const glm::vec3& cornerB)
{
    constexpr float kScale = 1.0f / static_cast<float>(plat::kRandMax);
    const float rz = static_cast<float>(plat::Rand());
    const float ry = static_cast<float>(plat::Rand());
    const float rx = static_cast<float>(plat::Rand());
    return glm::vec3(cornerA.x + (cornerB.x - cornerA.x) * rx * kScale,
                     cornerA.y + (cornerB.y - cornerA.y) * ry * kScale,
                     cornerA.z + (cornerB.z - cornerA.z) * rz * kScale);
}

namespace
{
u8 ScaleChannel(u8 channel, float factor)
{
    const float scaled = static_cast<float>(channel) * factor;
    // Factors outside 0 to 1 (or NaN) would give values a byte can't hold.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<u8>(scaled);
}

u8 EaseChannel(float target, float start, float s)
{
    const float value = start + (target - start) * s;
    // Out-of-range floats have no defined integer conversion; only 0 to 255 is meaningful.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<u8>(static_cast<s32>(value) & 0xFF);
}
} // namespace

Color ScaleColor(const Color& color, float factor)
{
    Color scaled;
    scaled.r = ScaleChannel(color.r, factor);
    scaled.g = ScaleChannel(color.g, factor);
    scaled.b = ScaleChannel(color.b, factor);
    scaled.a = ScaleChannel(color.a, factor);
    return scaled;
}

Color EasedColor(const glm::vec4& target, const glm::vec4& start, float t)
{
    constexpr float kHalfPi = 1.57079632679489661923f;
    const float s = std::sin(t * kHalfPi);
    Color c;
    c.r = EaseChannel(target.x, start.x, s);
    c.g = EaseChannel(target.y, start.y, s);
    c.b = EaseChannel(target.z, start.z, s);
    c.a = EaseChannel(target.w, start.w, s);
    return c;
}
} // namespace nox
