#include "graphics/Bone.h"

namespace nox
{
Bone::Bone(Bone* parent, u32 childCount, u32 id, bool hasBind, const glm::mat4& bind)
    : mParent(parent), mChildren(childCount, nullptr), mId(id), mHasBind(hasBind),
      mBindMatrix(hasBind ? bind : glm::mat4(1.0f)), mMatrix(1.0f), mRotation(1.0f, 0.0f, 0.0f, 0.0f),
      mTranslation(0.0f), mScale(0.0f), mOverrideActive(false), mOverrideElapsed(0.0f), mOverrideEnd(0.0f)
{
}

Bone::~Bone()
{
    for (Bone* child : mChildren)
        delete child;
}
} // namespace nox
