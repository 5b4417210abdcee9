// The patrol state: walks its object from node to node with the owner's arrive steering
// generator. Nodes are objects named in the state's XML; the patrol goes on to the next
// node once its object is close to the current one, and after the last starts over, or
// with Repeat off stops (the generator switched off, the state inactive for good).
#pragma once

#include "ai/AIState.h"

#include "platform/Types.h"

#include <string>
#include <vector>

class AIPatrolState : public nox::AIState
{
public:
    // Repeating, no nodes.
    AIPatrolState();

    // Every setting; the master's nodes are appended to this state's own.
    void CopyFrom(const nox::AIState* master) override;
    // Repeat (0 or 1) and Node, whose Name children each append a node.
    void ParseXMLElement(const std::string& tag, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Aims at the current node (the node index is kept); without nodes the state becomes
    // inactive.
    void Init() override;
    // Switches the owner's arrive generator on.
    void OnEnter() override;
    void UpdateState() override;
    // Switches the owner's arrive generator off.
    void OnExit() override;
    // u32 mask: 0x1 repeat, 0x2 node index; then always the node count and every node
    // hash. The active flag is not recorded, so a patrol that ended stays ended.
    void SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::AIState* master) override;
    template <class Record> void RecordFields(Record& record, const AIPatrolState* m);

    // The object of the current node is close to the owner (squared distance below 10).
    bool IsNodeReached() const;
    // Aims the arrive generator at the current node's object (kept when there is none)
    // and switches it on or off with this state's active flag.
    void UpdateArriveGeneratorTargetPos();

    bool mRepeat;
    u32 mNodeIndex;
    // Name hashes of the node objects, in patrol order.
    std::vector<u32> mNodes;

private:
    void SetArriveActive(bool active);
    // The current node's hash; 0 when there are no nodes.
    u32 CurrentNode() const;
};
