/*
 * Decides whether a handle still names a live object, first by its cached pointer and then through
 * the manager's map of active objects.
 */
#include "objects/GameObjectHandle.h"

#include "core/Assert.h"
#include "core/System.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

namespace nox
{
bool GameObjectHandle::IsValid() const
{
    if (mID == 0)
        return false;
    // A reused object bears another ID, so a stale pointer fails this comparison and falls through
    // to the look-up.
    if (mObject && mObject->GetID() == mID)
        return true;
    return Resolve();
}

bool GameObjectHandle::Resolve() const
{
    const GameObjectManager* manager = System::Instance()->mObjectManager;
    if (!manager)
        return false;
    auto found = manager->mActiveObjects.find(mID);
    if (found == manager->mActiveObjects.end())
        return false;
    mObject = found->second;
    return true;
}

GameObject* GameObjectHandle::operator->() const
{
    NOX_ASSERT(mObject && mID == mObject->GetID());
    return mObject;
}
} // namespace nox
