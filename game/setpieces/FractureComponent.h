// Makes a box-shaped object breakable. It breaks when one of three things happens:
//   - an object carrying an ExplosionForceComponent touches it (whatever its limit);
//   - after the physics step, its velocity change in its strongest contact exceeds
//     FractureLimit;
//   - after the physics step, a body that rams it carries more momentum (speed x mass) than
//     the object's mass; the hero, other breakables, objects with a life time and bodies
//     without physics never break it that way.
// Breaking destroys the object (at the end of the step) and puts eight debris boxes
// ("BoxDebris.xml") in its place, one per octant of the box, split at the point of impact
// (at the centre when the other body is a box), flying apart from the contact point at 100
// units a second on top of the object's own velocity, each playing "Fracture.xml" and
// drawn like the object with the "Dissolve.xml" program; the debris archetype dissolves
// them. The pieces share the object's mass by their size; the pieces of an immovable body
// keep the debris archetype's mass. An object without a physics component never breaks.
//
// Settings: "FractureLimit" (velocity change); any other tag is logged at level 2. Record: a
// u8 mask, then 0x1 FractureLimit, 0x2 the last measured impact (floats).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "physics/Contact.h"

class FractureComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_FRACTURE;
    // Speed given to each piece away from the contact point.
    static constexpr float kPieceSpeed = 100.0f;

    FractureComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const FractureComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // FractureLimit and the last impact.
    void CopyFrom(const nox::Component* source) override;
    // Breaks at once when the other object is an explosion; notes the owner's speed as the
    // impact when both have bodies.
    void OnCollision(nox::GameObjectHandle* other) override;
    // The velocity-change and momentum tests on this step's contacts.
    void PostUpdate() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Replaces the owner by its eight pieces, split at `contact` (see above). Nothing when the
    // owner is gone or has no physics component or collider.
    void Fracture(const nox::Contact& contact);

    float GetFractureLimit() const { return mFractureLimit; }
    void SetFractureLimit(float limit) { mFractureLimit = limit; }

    float mFractureLimit;
    // The last measured impact: the velocity change in the strongest contact, or the speed
    // at a collision.
    float mImpact;
    // The contact examined last, and the one a break starts from.
    nox::Contact mContact;
};
