// The game's cameras: the main camera the gameplay steers, the cinematic camera the camera
// splines drive, and cameras registered by name (the level editor registers "editor").
// One of them is active and every frame starts with it.
//
// Created by System::Init after the input and before the renderer, deleted by
// System::Shutdown after the physics. Cameras are not rewound.
#pragma once

#include "platform/Types.h"

#include <map>
#include <string>

namespace nox
{
class Camera;

class CameraManager
{
public:
    // Both cameras see the configured window size ("Width", "Height") from (0, 0, 150)
    // towards (0, 0, 149), field of view 75, planes 0.1 and 1400; the main camera is
    // active.
    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // On: the cinematic camera takes over from the main camera, which is remembered; only
    // while the main camera is active. Off: the main camera comes back when the cinematic
    // camera is active; only while nothing or the main camera is remembered, so a tool
    // that switched to a camera of its own keeps it.
    void SetCinematicCamera(bool on);

    // Stores a copy of `camera` under the hash of `name`; a second camera under one name
    // replaces the first one's values.
    void AddCamera(const std::string& name, const Camera& camera);
    // The camera stored under the hash of `name`, or null.
    Camera* GetCamera(const std::string& name) const;

    Camera* GetActiveCamera() const { return mActiveCamera; }
    Camera* GetMainCamera() const { return mMainCamera; }
    Camera* GetCinematicCamera() const { return mCinematicCamera; }
    Camera* GetSavedCamera() const { return mSavedCamera; }
    // Points the renderer at any camera this manager owns (tools switch between their own
    // camera and the main or cinematic one); null is ignored.
    void SetActiveCamera(Camera* camera);

private:
    // Named cameras by the hash of their name, owned.
    std::map<u32, Camera*> mNamedCameras;
    Camera* mMainCamera;
    Camera* mCinematicCamera;
    Camera* mActiveCamera;
    Camera* mSavedCamera;
};
} // namespace nox
