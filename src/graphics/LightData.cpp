#include "graphics/LightData.h"

namespace nox
{
LightData::LightData() : mShadowLightMatrix(1.0f), mShadowBias(0.0f), mShadowMap(0)
{
    Reset();
}

void LightData::Reset()
{
    for (int i = 0; i < MAX_LIGHTS; ++i)
    {
        mPositions[i] = glm::vec3(0.0f);
        mDirections[i] = glm::vec3(0.0f);
        mTypes[i] = NOX_LIGHTTYPE_POINT;
        mDiffuses[i] = glm::vec4(0.0f);
        mSpeculars[i] = glm::vec4(0.0f);
        // cos 15 and cos 30 degrees.
        mSpotInnerAngles[i] = 0.9659258f;
        mSpotOuterAngles[i] = 0.8660254f;
        mSpotFalloffs[i] = 1.0f;
        mNears[i] = 0.0f;
        mFars[i] = 0.0f;
    }
}
} // namespace nox
