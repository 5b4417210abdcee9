#include "objects/AttachmentManager.h"

#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"

namespace nox
{
AttachmentManager::AttachmentManager()
{
}

AttachmentManager::~AttachmentManager()
{
}

void AttachmentManager::Update(GameObjectGroup& objects)
{
    objects.Purge();
    // Placing a tree moves objects but never adds, removes or destroys any, so the walk
    // over the group's map stays sound.
    for (auto& entry : objects.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        AttachmentComponent* attachment = handle->GetAttachmentComponent();
        if (attachment && !attachment->mRoot.IsValid())
            attachment->UpdateAttachments();
    }
}
} // namespace nox
