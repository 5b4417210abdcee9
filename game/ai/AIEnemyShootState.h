// The shoot state of an enemy: fires bullet objects at its target at a fixed rate, leading
// the target by one step, and changes state when the target gets too far away.
#pragma once

#include "ai/AIState.h"
#include "objects/GameObjectHandle.h"

#include <glm/vec3.hpp>

#include <string>

class AIEnemyShootState : public nox::AIState
{
public:
    // Bullets of "BulletEnemyNormal.xml", aimed at an object named "Unnamed Target".
    AIEnemyShootState();

    // Every setting and the target; the has-target flag stays.
    void CopyFrom(const nox::AIState* master) override;
    // ShootRate (seconds between shots), BulletSpeed, BulletType (archetype file),
    // TargetName, IsOutsideRange (a distance), IsOutsideStateName.
    void ParseXMLElement(const std::string& tag, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Looks the target up by name.
    void Init() override;
    // A target that is gone clears the has-target flag, which silences the state until a
    // rewind record restores it.
    void UpdateState() override;
    // u32 mask: 0x1 has target, 0x2 shoot timer, 0x4 shoot rate, 0x8 bullet speed,
    // 0x10 target, 0x20 outside range squared.
    void SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::AIState* master) override;
    template <class Record> void RecordFields(Record& record, const AIEnemyShootState* m);

    // Spawns a bullet at the owner heading for `point` at the bullet speed, turned to face
    // it, and restarts the shoot timer. A point at most 0.001 away is used unnormalised.
    void Shoot(const glm::vec3& point);

    bool mHasTarget;
    float mShootTimer;
    float mShootRate;
    float mBulletSpeed;
    std::string mBulletType;
    nox::GameObjectHandle mTarget;
    std::string mTargetName;
    float mOutsideRangeSquared;
    std::string mOutsideStateName;
};
