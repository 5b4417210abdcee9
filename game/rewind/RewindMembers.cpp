/*
 * Flattens a group's handle entries into a cached array, reused while group, version and size all
 * match.
 */
#include "game/rewind/RewindMembers.h"

#include "objects/GameObjectCollection.h"

std::vector<RewindMembers::Member>& RewindMembers::Of(nox::GameObjectGroup& group)
{
    if (mGroup == &group && mVersion == group.GetVersion() && mMembers.size() == group.Size())
        return mMembers;
    mGroup = &group;
    mVersion = group.GetVersion();
    mMembers.clear();
    mMembers.reserve(group.Size());
    // An entry whose handle is invalid still gets a member, with a null object that ObjectOf
    // retries through the handle.
    for (auto& entry : group.mHandles)
        mMembers.push_back(Member{entry.first, entry.second.IsValid() ? entry.second.mObject : nullptr, &entry.second});
    return mMembers;
}
