// Skeletal animation of one object (component type NOX_CT_ANIMATION): its own copy of the
// skeleton of its skinned mesh, the clip it plays with its time, speed and loop flag, and
// the skinning palette the renderer uploads to "boneMatrix" when it draws the object.
//
// The skeleton and the clip table come from the graphics component: giving it a skinned
// mesh hands both over (SetSkeleton); an instance copies its archetype's (CopyFrom). The
// clip table is the mesh's and is only pointed at.
//
// Once per fixed step (Update, before the physics) the time advances by step x speed, the
// clip is sampled into the bones and the palette rebuilt. Gameplay plays clips by name
// (SetAnimation), sets the speed and reads the ended flag; the hero and the stream gun turn
// single bones with timed rotation overrides and read bones in world space. The rewind
// records clip, time, speed and loop; loading a record re-poses the object at once. While
// time is rewound Update does not run.
//
// Settings (archetype and level files): "Clip" (a clip name; the time starts at 0),
// "Speed" (float) and "Loop" (integer, non-zero for true), so a level designer can give an
// object a clip that plays from the start.
//
// Invariant: mBones and mPalette have one entry per bone, the bone at index i has id i,
// and every parent comes before its children.
#pragma once

#include "core/EngineEnums.h"
#include "graphics/AnimationClip.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

namespace nox
{
class Bone;

class AnimationComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_ANIMATION;

    // Plays nothing: no skeleton, no clip table, clip 0, time 0, speed 0, looping.
    AnimationComponent();
    // Deletes the bone instances; the clip table is the mesh's.
    ~AnimationComponent() override;

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    // Restores the recorded fields, then samples the clip at the restored time and builds
    // the palette, so a rewound object shows its pose at once.
    void LoadState(MemoryPool* pool, const Component* master) override;
    // The record's fields in order (mask u8; clip id, time, speed, loop), walked by
    // SaveState and LoadState alike. Ended, bones, overrides and palette are not recorded.
    template <class Record> void RecordFields(Record& record, const AnimationComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Clip table, clip, time, speed, ended and loop, and a bone tree of its own shaped like
    // the source's (overrides and poses start at rest).
    void CopyFrom(const Component* source) override;
    // Advance by the frame-rate controller's fixed step.
    void Update() override;
    // Writes "Clip", "Speed" and "Loop" where they differ from the archetype's; false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // Plays the clip `name` (its HashString is the clip id). A clip other than the current
    // one starts at time 0 and takes `loop`; the current clip changes nothing. Returns the id.
    u32 SetAnimation(const std::string& name, bool loop);

    // One step of `step` seconds: time += step x speed (even when nothing can play); then,
    // with the clip found, wrap (looping) or clamp (setting ended at the end), sample and
    // build the palette. A clip id the table lacks leaves the pose and is reported.
    void Advance(float step);

    // Out = owner's world matrix x bone `index`'s model-space matrix. False when there is
    // no such bone.
    bool GetBoneWorldMatrix(u32 index, glm::mat4& out) const;
    // Turns bone `index` from where its override stands now to `target` (a rotation in the
    // model's frame) within `duration` seconds of palette builds. No such bone: nothing.
    void SetBoneRotation(u32 index, const glm::quat& target, float duration);
    // Eases bone `index`'s override back to rest within 0.45 s; nothing when it has none or
    // is already on its way back.
    void ResetBoneRotation(u32 index);

    // Takes a skeleton handed over with a skinned mesh: the clip table (not owned) and the
    // bone instances in pre-order (owned from now on); the old bones are deleted and the
    // palette becomes one identity matrix per bone.
    void SetSkeleton(const AnimationClipTable* clips, std::vector<Bone*>& bones);
    // Deletes the bone instances and the palette.
    void ReleaseBones();

    // Samples the current clip at the current time and builds the palette, advancing the
    // overrides by `step`; nothing when the clip is not in the table.
    void ApplyClip(float step);
    // Rebuilds every bone's matrix and the palette, parents first; active overrides
    // advance by `step` seconds.
    void BuildPalette(float step);

    // For the renderer: one matrix per bone, indexed by bone id.
    const glm::mat4* GetPalette() const { return mPalette.empty() ? nullptr : mPalette.data(); }
    u32 GetBoneCount() const { return static_cast<u32>(mBones.size()); }
    bool HasEnded() const { return mEnded; }

    // Fields in their documented order.
    std::vector<Bone*> mBones;
    const AnimationClipTable* mClips;
    u32 mClipId;
    float mTime;
    float mSpeed;
    bool mLoop;
    bool mEnded;
    std::vector<glm::mat4> mPalette;

private:
    const AnimationClip* FindClip() const;
    void ReportMissingClip();

    // Clip ids already reported as missing with a message box; later steps log quietly.
    std::vector<u32> mMissingReported;
    // A looping clip without length has been reported.
    bool mLengthReported;
};
} // namespace nox
