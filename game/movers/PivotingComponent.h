// Swings its object about an axis through a pivot at a constant speed: a fixed point of
// the world, a point fixed in the object's initial frame (LocalOrigin) or the object's
// attachment parent (PivotObject). Position and orientation are those taken at Init,
// turned by Speed x elapsed degrees about the pivot, so restoring the elapsed time (the
// rewind record) restores the pose. The clock runs also while Pivoting is off, so
// switching it on jumps to the angle of the whole elapsed time.
//
// Settings: "AxisAngle" (vector, not normalised), "Speed" (degrees per second),
// "LocalRotation" or "IsLocal" (the axis is given in the initial frame), "LocalOrigin",
// "Pivoting", "PivotObject" (0 or 1, each its flag bit) and "Origin" (vector). Other
// elements are ignored.
//
// Record: a u16 mask, then 0x01 to 0x04 AxisAngle x, y, z, 0x08 Speed (floats), 0x10 the
// flag word (u32), 0x20 to 0x80 Origin x, y, z, 0x100 elapsed time (floats), each when it
// differs from the archetype's.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class PivotingComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_PIVOTING;

    // Bits of the flag word.
    static constexpr u32 kLocalRotation = 0x1;
    static constexpr u32 kLocalOrigin = 0x2;
    static constexpr u32 kPivoting = 0x4;
    static constexpr u32 kPivotObject = 0x8;

    PivotingComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const PivotingComponent* m);
    // The settings in the order they are written.
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings, the elapsed time and the base orientation.
    void CopyFrom(const nox::Component* source) override;
    // Takes the owner's orientation and position as the base transform.
    void Init() override;
    // One step more of elapsed time; while pivoting, the pose for it.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The owner's pose for the present elapsed time (nothing when the parent pivot is gone).
    void ApplyPose();

    bool GetLocalRotation() const { return (mFlags & kLocalRotation) != 0; }
    bool GetLocalOrigin() const { return (mFlags & kLocalOrigin) != 0; }
    bool GetPivoting() const { return (mFlags & kPivoting) != 0; }
    bool GetPivotObject() const { return (mFlags & kPivotObject) != 0; }
    void SetLocalRotation(bool on) { SetFlag(kLocalRotation, on); }
    void SetLocalOrigin(bool on) { SetFlag(kLocalOrigin, on); }
    void SetPivoting(bool on) { SetFlag(kPivoting, on); }
    void SetPivotObject(bool on) { SetFlag(kPivotObject, on); }
    void SetFlag(u32 bit, bool on);

    // Fields in their documented order.
    glm::vec3 mAxisAngle;
    glm::quat mBaseOrientation;
    // Degrees per second.
    float mSpeed;
    u32 mFlags;
    glm::vec3 mOrigin;
    // The base orientation's rotation with the initial position as translation.
    glm::mat4 mBaseTransform;
    float mElapsed;
};
