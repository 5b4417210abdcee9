// Places the attachment trees of the objects once per step, after the post-update pass.
//
// Created by System::Init after the UI manager, deleted by System::Shutdown.
#pragma once

namespace nox
{
class AttachmentManager
{
public:
    AttachmentManager();
    ~AttachmentManager();
    AttachmentManager(const AttachmentManager&) = delete;
    AttachmentManager& operator=(const AttachmentManager&) = delete;
};
} // namespace nox
