/*
 * Keeps the main camera at a fixed distance from the hero and turns it by mouse movement. Update
 * works in two parts: following needs a camera and a hero, turning also needs input and a known
 * earlier cursor position. The turn therefore changes yaw and pitch after the orbit has been
 * settled for this step. Start forgets the cursor, so a new level does not turn by movement made
 * before it.
 */
#include "game/states/GameplayCamera.h"

#include "core/Input.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "core/Window.h"
#include "game/EditorMode.h"
#include "game/GameOptions.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

void GameplayCamera::Start()
{
    mMouseKnown = false;
}

void GameplayCamera::Update()
{
    nox::System* system = nox::System::Instance();
    nox::CameraManager* cameras = system->mCameraManager;
    nox::Camera* camera = cameras ? cameras->GetMainCamera() : nullptr;
    if (!camera || !system->mObjectManager || !IsEditorGameMode())
        return;
    const nox::GameObjectHandle hero = system->mObjectManager->FindObjectByName("Hero");
    if (!hero.IsValid())
        return;

    // The camera moves with the hero, keeping its heading, then settles at its distance.
    const glm::vec3 target = hero->GetPosition() + mOffset;
    camera->mPosition += target - camera->mTarget;
    camera->mTarget = target;
    camera->mDistance = kDistance;
    camera->mPosition = camera->mTarget - camera->GetForward() * kDistance;
    camera->UpdateOrbit();

    const nox::Input* input = system->mInput;
    const nox::Window* window = system->mWindow;
    if (!input)
        return;
    // Where the cursor was a step ago, or the centre it is held at.
    const glm::vec3 from = input->mCursorLocked ? glm::vec3(static_cast<float>(input->mLockX),
                                                            static_cast<float>(input->mLockY), 0.0f)
                                                : mLastMouse;
    const bool known = input->mCursorLocked || mMouseKnown;
    // Stored before the returns below, so movement made under a cinematic camera or in a
    // background window is dropped and does not turn the camera in one jump later.
    mLastMouse = input->mMousePosition;
    mMouseKnown = true;
    if (!known || cameras->GetActiveCamera() == cameras->GetCinematicCamera() || (window && !window->mActive))
        return;
    const float dx = from.x - input->mMousePosition.x;
    const float dy = from.y - input->mMousePosition.y;
    if (dx == 0.0f && dy == 0.0f)
        return;
    const float sensitivity = GetSensitivityOption();
    // Angles are in radians: 50 units of cursor movement to the left at sensitivity 1 add 50 *
    // 0.01 = 0.5.
    camera->SetYaw(camera->mYaw + dx * 0.01f * sensitivity);
    camera->SetPitch(nox::Clamp(camera->mPitch + dy * 0.01f * sensitivity, kPitchDown, kPitchUp));
}
