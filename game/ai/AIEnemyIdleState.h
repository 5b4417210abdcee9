// The idle state of an enemy: waits until its target comes within range, then changes to
// the state named for that.
#pragma once

#include "ai/AIState.h"
#include "objects/GameObjectHandle.h"

#include <string>

class AIEnemyIdleState : public nox::AIState
{
public:
    // No target, a range of 0 (nothing is ever within it).
    AIEnemyIdleState();

    void CopyFrom(const nox::AIState* master) override;
    // TargetName, IsWithinRange (a distance), IsWithinStateName.
    void ParseXMLElement(const std::string& tag, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Looks the target up by name.
    void Init() override;
    void UpdateState() override;
    // u32 mask: 0x1 target, 0x2 within range squared.
    void SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::AIState* master) override;
    template <class Record> void RecordFields(Record& record, const AIEnemyIdleState* m);

    std::string mTargetName;
    nox::GameObjectHandle mTarget;
    float mWithinRangeSquared;
    std::string mWithinStateName;
};
