// Places the attachment trees of a game state's objects once per step, after the
// post-update pass, so that children follow whatever moved their roots during the step
// (the physics, the post-update of gameplay components). Holds no data.
//
// Created by System::Init after the UI manager, deleted by System::Shutdown.
#pragma once

namespace nox
{
class GameObjectGroup;

class AttachmentManager
{
public:
    AttachmentManager();
    ~AttachmentManager();
    AttachmentManager(const AttachmentManager&) = delete;
    AttachmentManager& operator=(const AttachmentManager&) = delete;

    // Drops the group's stale handles, then every member that is a root (its attachment
    // component has no live root) places its tree.
    void Update(GameObjectGroup& objects);
};
} // namespace nox
