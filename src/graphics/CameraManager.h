// The game's cameras: the main camera the gameplay steers, the cinematic camera the camera
// splines drive, and cameras registered by name; one of them is active and every frame
// starts with it.
//
// Created by System::Init before the renderer, deleted by System::Shutdown.
#pragma once

#include "platform/Types.h"

#include <map>

namespace nox
{
class Camera;

class CameraManager
{
public:
    // Both cameras look down -z from (0, 0, 150) over the configured window size; the main
    // camera is active.
    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // On: the cinematic camera takes over from the main camera (only while the main one is
    // active). Off: the main camera is active again, unless another camera than the main
    // one was saved when the cinematic one took over.
    void SetCinematicCamera(bool on);

    Camera* GetActiveCamera() const { return mActiveCamera; }
    Camera* GetMainCamera() const { return mMainCamera; }
    Camera* GetCinematicCamera() const { return mCinematicCamera; }

private:
    // Named cameras by the hash of their name.
    std::map<u32, Camera*> mNamedCameras;
    Camera* mMainCamera;
    Camera* mCinematicCamera;
    Camera* mActiveCamera;
    Camera* mSavedCamera;
};
} // namespace nox
