// What a firing trigger region tells each of its client objects: which region fired (its
// name, hash and type bits, so a receiver can tell an entry from an exit) and which agent
// and client the firing concerns. The leave notice of a single-leave region names no agent
// and no client ("NULL", type bits 0).
#pragma once

#include "objects/Message.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class TriggerRegionMessage : public Message
{
public:
    TriggerRegionMessage(const std::string& regionName, u32 regionType, u32 regionNameHash,
                         const std::string& agentName, u32 agentTypeBits, const std::string& clientName,
                         u32 clientTypeBits)
        : mRegionName(regionName), mRegionType(regionType), mRegionNameHash(regionNameHash), mAgentName(agentName),
          mAgentTypeBits(agentTypeBits), mClientName(clientName), mClientTypeBits(clientTypeBits)
    {
    }

    std::string mRegionName;
    // Bits of NOX_TRIGGER_REGION_TYPES.
    u32 mRegionType;
    u32 mRegionNameHash;
    // The agent's name as the region lists it.
    std::string mAgentName;
    // The agent object's type bits.
    u32 mAgentTypeBits;
    // The receiving client object's name and type bits.
    std::string mClientName;
    u32 mClientTypeBits;
};
} // namespace nox
