#include "objects/GameObjectHandle.h"

namespace nox
{
// Provisional rule until objects can be looked up by ID: a handle names a live object when
// it carries an ID and a cached object.
bool GameObjectHandle::IsValid() const
{
    return mID != 0 && mObject != nullptr;
}
} // namespace nox
