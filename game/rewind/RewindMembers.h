// The members of an object group as a flat array in ascending object ID, for the rewind's
// walks over every rewindable object in each step: recording walks it in order, and
// playback joins it with a step's records (also in ascending ID) to find each record's
// object without a look-up.
//
// The array is rebuilt from the group whenever the group's entries change (its version).
// Each member keeps its object's address beside a pointer to the group's own handle
// (which stays put until its entry is erased): the address is trusted while the object
// there bears the member's ID, else the handle resolves the ID again. Object memory lives
// as long as the object manager, so reading a recycled object's ID is safe.
//
// Prefetch asks for what a member's record will touch a few members ahead. One thread:
// the rewind manager's step.
#pragma once

#include "game/rewind/RewindFetch.h"
#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <vector>

namespace nox
{
class GameObjectGroup;
} // namespace nox

class RewindMembers
{
public:
    struct Member
    {
        u32 mID;
        nox::GameObject* mObject;
        nox::GameObjectHandle* mHandle;
    };

    // Members ahead of the one being recorded or loaded whose object (the first), whose
    // component list (the second) and whose components (the third) are fetched.
    static constexpr std::size_t kObjectAhead = 8;
    static constexpr std::size_t kListAhead = 4;
    static constexpr std::size_t kComponentsAhead = 2;

    // The group's members, rebuilt when the group is another one or its entries changed.
    std::vector<Member>& Of(nox::GameObjectGroup& group);
    // The next Of rebuilds.
    void Forget() { mGroup = nullptr; }

    // The member's object, or null when its handle no longer resolves.
    static nox::GameObject* ObjectOf(Member& member)
    {
        if (member.mObject && member.mObject->mID == member.mID)
            return member.mObject;
        member.mObject = member.mHandle->IsValid() ? member.mHandle->mObject : nullptr;
        return member.mObject;
    }

    // Fetches ahead of member `k` of `members` what the members after it will touch;
    // `write` when their objects are about to be written.
    static void Prefetch(const std::vector<Member>& members, std::size_t k, bool write)
    {
        const std::size_t count = members.size();
        if (k + kObjectAhead < count)
            rewindfetch::Lines(members[k + kObjectAhead].mObject, 2, write);
        if (k + kListAhead < count && members[k + kListAhead].mObject)
            rewindfetch::Lines(members[k + kListAhead].mObject->mComponents.data(), 2, false);
        if (k + kComponentsAhead < count && members[k + kComponentsAhead].mObject)
            for (const nox::GameObject::ComponentEntry& entry : members[k + kComponentsAhead].mObject->mComponents)
                rewindfetch::Lines(entry.mComponent, 3, write);
    }

private:
    const nox::GameObjectGroup* mGroup = nullptr;
    u64 mVersion = 0;
    std::vector<Member> mMembers;
};
