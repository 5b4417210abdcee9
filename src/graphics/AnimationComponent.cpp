#include "graphics/AnimationComponent.h"

#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/Bone.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace nox
{
namespace
{
constexpr int kRecordFields = 4;
// Seconds a reset override takes back to rest.
constexpr float kResetDuration = 0.45f;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

float FixedStep()
{
    if (System::Exists())
        if (const FrameRateController* controller = System::Instance()->mFrameRateController)
            return controller->mStep;
    return 1.0f / 60.0f;
}

// T x R x S: the rotation's columns scaled per axis, the translation in column 3.
glm::mat4 LocalMatrix(const Bone& bone)
{
    glm::mat4 local = glm::mat4_cast(bone.mRotation);
    local[0] *= bone.mScale.x;
    local[1] *= bone.mScale.y;
    local[2] *= bone.mScale.z;
    local[3] = glm::vec4(bone.mTranslation, 1.0f);
    return local;
}

// The override's rotation, re-expressed in the parent's frame when there is a parent.
glm::quat OverrideRotation(const Bone& bone)
{
    const glm::quat r = SampleRotationTrack(bone.mOverrideKeys, bone.mOverrideElapsed);
    if (!bone.mParent)
        return r;
    const glm::mat4& p = bone.mParent->mMatrix;
    const glm::mat3 local(glm::inverse(p) * glm::mat4_cast(r) * p);
    const glm::quat q = glm::quat_cast(local);
    const float length = glm::length(q);
    if (!(length > 0.0f))
        return kIdentity;
    return q / length;
}
} // namespace

AnimationComponent::AnimationComponent()
    : Component(NOX_CT_ANIMATION), mClips(nullptr), mClipId(0), mTime(0.0f), mSpeed(0.0f), mLoop(true), mEnded(false),
      mLengthReported(false)
{
}

AnimationComponent::~AnimationComponent()
{
    ReleaseBones();
}

void AnimationComponent::ReleaseBones()
{
    // Every bone is in the list, so each is deleted on its own and no subtree twice.
    for (Bone* bone : mBones)
    {
        bone->mChildren.clear();
        delete bone;
    }
    mBones.clear();
    mPalette.clear();
}

void AnimationComponent::SetSkeleton(const AnimationClipTable* clips, std::vector<Bone*>& bones)
{
    ReleaseBones();
    mClips = clips;
    mBones.swap(bones);
    mPalette.assign(mBones.size(), glm::mat4(1.0f));
}

template <class Record> void AnimationComponent::RecordFields(Record& record, const AnimationComponent* m)
{
    record.Field(mClipId, m ? &m->mClipId : nullptr);
    record.Field(mTime, m ? &m->mTime : nullptr);
    record.Field(mSpeed, m ? &m->mSpeed : nullptr);
    record.Field(mLoop, m ? &m->mLoop : nullptr);
}

void AnimationComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    SaveRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const AnimationComponent*>(master), delta);
}

void AnimationComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const AnimationComponent*>(master));
    ApplyClip(FixedStep());
}

void AnimationComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Clip")
    {
        mClipId = HashString(text);
        mTime = 0.0f;
    }
    else if (name == "Speed")
    {
        ParseXMLText(text, mSpeed);
    }
    else if (name == "Loop")
    {
        int value = 0;
        ParseXMLText(text, value);
        mLoop = value != 0;
    }
}

void AnimationComponent::CopyFrom(const Component* source)
{
    const auto* s = static_cast<const AnimationComponent*>(source);
    mClips = s->mClips;
    mClipId = s->mClipId;
    mTime = s->mTime;
    mSpeed = s->mSpeed;
    mEnded = s->mEnded;
    mLoop = s->mLoop;

    ReleaseBones();
    const std::size_t count = s->mBones.size();
    mPalette.assign(count, glm::mat4(1.0f));
    mBones.reserve(count);
    for (const Bone* from : s->mBones)
    {
        Bone* bone = new Bone(nullptr, 0, from->mId, from->mHasBind, from->mBindMatrix);
        // Parents precede their children, so the parent's instance exists already.
        if (from->mParent && from->mParent->mId < mBones.size())
            bone->mParent = mBones[from->mParent->mId];
        mBones.push_back(bone);
    }
    for (std::size_t i = 0; i < count; ++i)
        for (const Bone* child : s->mBones[i]->mChildren)
            if (child && child->mId < count)
                mBones[i]->mChildren.push_back(mBones[child->mId]);
}

void AnimationComponent::Update()
{
    Advance(FixedStep());
}

bool AnimationComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const AnimationComponent* archetype = master ? master->FindComponent<AnimationComponent>() : nullptr;
    if (!archetype)
        return false;
    const bool own = archetype == this;
    if (own || mClipId != archetype->mClipId)
    {
        // The file names clips; an id the table cannot name has no text to write.
        const AnimationClip* clip = FindClip();
        if (clip || mClipId == 0)
            WriteXMLElement<std::string>(element, document, "Clip", clip ? clip->mName : std::string());
    }
    if (own || !XMLValuesEqual(mSpeed, archetype->mSpeed))
        WriteXMLElement<float>(element, document, "Speed", mSpeed);
    if (own || mLoop != archetype->mLoop)
        WriteXMLBoolElement(element, document, "Loop", mLoop);
    return false;
}

u32 AnimationComponent::SetAnimation(const std::string& name, bool loop)
{
    const u32 id = HashString(name);
    if (id != mClipId)
    {
        mClipId = id;
        mTime = 0.0f;
        mLoop = loop;
    }
    return id;
}

const AnimationClip* AnimationComponent::FindClip() const
{
    if (!mClips)
        return nullptr;
    auto found = mClips->find(mClipId);
    return found == mClips->end() ? nullptr : &found->second;
}

void AnimationComponent::ReportMissingClip()
{
    // A box once per clip and component; the steps after that go to the log file only.
    const bool reported =
        std::find(mMissingReported.begin(), mMissingReported.end(), mClipId) != mMissingReported.end();
    if (!reported)
        mMissingReported.push_back(mClipId);
    NOX_LOG(reported ? 0 : 2) << "Unable to find animation" << std::endl;
}

void AnimationComponent::Advance(float step)
{
    mTime += step * mSpeed;
    if (!mClips)
        return;
    const AnimationClip* clip = FindClip();
    if (!clip)
    {
        if (mClipId != 0)
            ReportMissingClip();
        return;
    }
    mEnded = false;
    if (mLoop)
    {
        if (clip->mLength > 0.0f)
        {
            mTime = Wrap(mTime, 0.0f, clip->mLength);
        }
        else
        {
            // Nothing to wrap into: the clip shows its first pose.
            mTime = 0.0f;
            if (!mLengthReported)
                NOX_LOG(1) << "AnimationComponent::Update | Looping clip " << clip->mName << " has length "
                           << clip->mLength << "; its time stays at 0" << std::endl;
            mLengthReported = true;
        }
    }
    else
    {
        mTime = Clamp(mTime, 0.0f, clip->mLength);
        mEnded = mTime == clip->mLength;
    }
    SampleClip(*clip, mTime, mBones);
    BuildPalette(step);
}

void AnimationComponent::ApplyClip(float step)
{
    const AnimationClip* clip = FindClip();
    if (!clip)
        return;
    SampleClip(*clip, mTime, mBones);
    BuildPalette(step);
}

void AnimationComponent::BuildPalette(float step)
{
    if (mPalette.size() != mBones.size())
        mPalette.assign(mBones.size(), glm::mat4(1.0f));
    for (Bone* bone : mBones)
    {
        if (bone->mOverrideActive)
        {
            bone->mOverrideElapsed = Clamp(bone->mOverrideElapsed + step, 0.0f, bone->mOverrideEnd);
            bone->mRotation = OverrideRotation(*bone) * bone->mRotation;
        }
        const glm::mat4 local = LocalMatrix(*bone);
        bone->mMatrix = bone->mParent ? bone->mParent->mMatrix * local : local;
        if (bone->mId < mPalette.size())
            mPalette[bone->mId] = bone->mHasBind ? bone->mMatrix * bone->mBindMatrix : bone->mMatrix;
    }
}

bool AnimationComponent::GetBoneWorldMatrix(u32 index, glm::mat4& out) const
{
    if (index >= mBones.size())
        return false;
    out = mOwner ? mOwner->GetWorldMatrix() * mBones[index]->mMatrix : mBones[index]->mMatrix;
    return true;
}

void AnimationComponent::SetBoneRotation(u32 index, const glm::quat& target, float duration)
{
    if (index >= mBones.size())
        return;
    Bone& bone = *mBones[index];
    const float elapsed = bone.mOverrideElapsed;
    if (bone.mOverrideKeys.empty())
        bone.mOverrideKeys[0.0f] = kIdentity;
    const glm::quat current = SampleRotationTrack(bone.mOverrideKeys, elapsed);
    bone.mOverrideKeys.clear();
    bone.mOverrideKeys[elapsed] = current;
    bone.mOverrideKeys[elapsed + duration] = target;
    bone.mOverrideEnd = elapsed + duration;
    bone.mOverrideActive = true;
}

void AnimationComponent::ResetBoneRotation(u32 index)
{
    if (index >= mBones.size())
        return;
    Bone& bone = *mBones[index];
    if (bone.mOverrideKeys.empty())
        return;
    auto end = bone.mOverrideKeys.find(bone.mOverrideEnd);
    if (end != bone.mOverrideKeys.end() && end->second.x == 0.0f && end->second.y == 0.0f && end->second.z == 0.0f &&
        end->second.w == 1.0f)
        return;
    const glm::quat current = SampleRotationTrack(bone.mOverrideKeys, bone.mOverrideElapsed);
    bone.mOverrideKeys.clear();
    bone.mOverrideKeys[0.0f] = current;
    bone.mOverrideElapsed = 0.0f;
    bone.mOverrideEnd = kResetDuration;
    bone.mOverrideKeys[kResetDuration] = kIdentity;
}
} // namespace nox
