// Pulls its object towards a target object by turning its body's gravity towards it, and
// rolls the object visibly in the direction it moves. The copies that devourers and pick-ups
// leave behind use it to roll after whoever took them.
//
// The pull is (1 - distance / (2 x largest scale)) x the near-pull bonus + the base pull
// within twice the largest scale, so it grows as the object comes near, and the base pull
// further out: a bonus that went negative there would push the object away, ever harder the
// further it got. With a bonus of 0 it is a constant pull. A chaser whose
// target is gone stops steering and keeps its last gravity; one sitting exactly on its
// target has no direction and skips the step. No settings (nothing is read or written).
//
// Record: a u8 mask, then 0x1 the target's handle, when its validity differs from the
// archetype's.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

class RollAndChaseTargetComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_ROLLCHASE;

    RollAndChaseTargetComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const RollAndChaseTargetComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Steers the gravity towards the target and rolls the object. Needs a body with a
    // gravity generator.
    void Update() override;
    // Writes nothing: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    nox::GameObjectHandle mTarget;
    // Pull at twice the object's largest scale from the target.
    float mBasePull;
    // Extra pull that grows as the object comes nearer.
    float mNearPullBonus;
};
