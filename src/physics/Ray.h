// A thick segment for ray casts and swept tests: the per-primitive ray tests grow every
// shape by the radius (0 for a thin ray).
#pragma once

#include <glm/glm.hpp>

namespace nox
{
class Ray
{
public:
    // Callers pass the distance between start and end as the length; it is not computed
    // here. A length of 0.001 or less becomes 0.001 with a zero direction.
    Ray(const glm::vec3& start, const glm::vec3& end, float length, float radius);

    glm::vec3 mStart;
    glm::vec3 mEnd;
    glm::vec3 mDirection;
    float mLength;
    float mRadius;

private:
    void UpdateInternalData();
};
} // namespace nox
