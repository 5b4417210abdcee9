/*
 * Works out a ray's direction once, at construction, so later changes to its points or length
 * leave mDirection as it was.
 */
#include "physics/Ray.h"

#include "core/Logger.h"

namespace nox
{
Ray::Ray(const glm::vec3& start, const glm::vec3& end, float length, float radius)
    : mStart(start), mEnd(end), mDirection(0.0f), mLength(length), mRadius(radius)
{
    UpdateInternalData();
}

void Ray::UpdateInternalData()
{
    // A NaN length fails this test too and ends as 0.001.
    if (mLength > 0.001f)
    {
        mDirection = (mEnd - mStart) * (1.0f / mLength);
        return;
    }
    mLength = 0.001f;
    NOX_LOG(1) << "UpdateInternalData | Ray has a magnitude of zero, setting it to 0.001f" << std::endl;
}
} // namespace nox
