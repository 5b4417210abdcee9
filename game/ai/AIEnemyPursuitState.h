// The pursuit state of an enemy: chases its target with the owner's seek steering
// generator, aimed where the target will be when the enemy could reach it, and changes
// state when the target comes close enough or gets too far away.
#pragma once

#include "ai/AIState.h"
#include "objects/GameObjectHandle.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class SeekSteeringGenerator;
} // namespace nox

class AIEnemyPursuitState : public nox::AIState
{
public:
    AIEnemyPursuitState();

    void CopyFrom(const nox::AIState* master) override;
    // TargetName, IsOutsideRange and IsWithinRange (distances), IsOutsideStateName,
    // IsWithinStateName.
    void ParseXMLElement(const std::string& tag, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Looks the target up by name.
    void Init() override;
    // Switches the owner's seek generator on.
    void OnEnter() override;
    // Transition tests first (within before outside); the seek target is aimed in the same
    // step whether or not the state changed.
    void UpdateState() override;
    // Switches the owner's seek generator off.
    void OnExit() override;
    // u32 mask: 0x1 target, 0x2 outside range squared, 0x4 within range squared.
    void SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::AIState* master) override;
    template <class Record> void RecordFields(Record& record, const AIEnemyPursuitState* m);

    // Aims the seek generator at `point`; while this state's active flag is false the
    // generator is also switched off.
    void UpdateSeekGeneratorTargetPos(const glm::vec3& point);

    nox::GameObjectHandle mTarget;
    std::string mTargetName;
    float mOutsideRangeSquared;
    float mWithinRangeSquared;
    std::string mOutsideStateName;
    std::string mWithinStateName;

private:
    void SetSeekActive(bool active);
};
