// Spins its object in place about an axis at a constant speed. The pose is a function of
// the time spent rotating: the orientation taken at Init turned by Speed x elapsed
// degrees, so restoring the elapsed time (the rewind record) restores the angle.
//
// Settings: "AxisAngle" (vector, as written, not normalised; a unit vector is expected),
// "Speed" (degrees per second), "LocalRotation" or "IsLocal" (1: the axis is given in the
// object's initial frame), "Active" (0 stops the rotation and its clock). Other elements
// are ignored. An activator switches Active.
//
// Record: a u8 mask, then 0x01 to 0x04 AxisAngle x, y, z, 0x08 Speed (floats), 0x10
// LocalRotation (1 byte), 0x20 elapsed time (float), 0x40 Active (1 byte), each when it
// differs from the archetype's.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

class RotatingObjectComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_ROTATINGOBJECT;

    RotatingObjectComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const RotatingObjectComponent* m);
    // The settings in the order they are written.
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings, the elapsed time and the base orientation.
    void CopyFrom(const nox::Component* source) override;
    // Takes the owner's orientation as the base; the elapsed time is kept.
    void Init() override;
    // While active: one step more of rotation.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The owner's orientation for the present elapsed time.
    void ApplyPose();

    // Fields in their documented order.
    glm::vec3 mAxisAngle;
    glm::quat mBaseOrientation;
    // Degrees per second.
    float mSpeed;
    bool mLocalRotation;
    // Seconds spent rotating.
    float mElapsed;
    bool mActive;
};
