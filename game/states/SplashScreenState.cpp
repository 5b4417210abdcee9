/*
 * Runs a two-logo intro as a small timed sequence and then asks the state manager for the main
 * menu. Init resets the clock and looks the logos up by name in the loaded level, so it must run
 * before Update. Update either advances the timed fades or, once a skip is seen, steps both alphas
 * down to zero. The logos' own graphics colours hold the fade state, and the skip path reads them
 * back to know when it is done. Draw then shows the UI group without a scene.
 */
#include "game/states/SplashScreenState.h"

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/states/MainMenuState.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"

#include <algorithm>

namespace
{
// A logo's alpha; a missing logo (or one without graphics) counts as clear.
int AlphaOf(const nox::GameObjectHandle& logo)
{
    // A missing logo has to read as 0, because the skip path waits until both alphas are 0 and
    // would otherwise never end.
    if (!logo.IsValid() || !logo->mGraphicsComponent)
        return 0;
    return logo->mGraphicsComponent->GetColor().a;
}

void SetAlpha(const nox::GameObjectHandle& logo, int alpha)
{
    if (!logo.IsValid() || !logo->mGraphicsComponent)
        return;
    // The colour is read, changed and written back, so red, green and blue stay as the level set
    // them. The clamp comes before the cast because a u8 would wrap: 256 would become 0.
    nox::Color color = logo->mGraphicsComponent->GetColor();
    color.a = static_cast<u8>(std::clamp(alpha, 0, 255));
    logo->mGraphicsComponent->SetColor(color);
}

// fraction x 255, clamped to 0..255 and truncated.
int AlphaAt(float fraction)
{
    // Half a fade gives 127.5, which becomes 127. The clamp also covers fractions outside 0 to 1,
    // so callers need not check them.
    return static_cast<int>(std::clamp(fraction * 255.0f, 0.0f, 255.0f));
}

nox::GameObjectHandle FindLogo(const char* name)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return nox::GameObjectHandle();
    const nox::GameObjectHandle logo = objects->FindObjectByNameHash(HashString(name));
    if (!logo.IsValid())
        NOX_LOG(1) << "SplashScreenState::Init | The level has no " << name << "; it counts as faded out" << std::endl;
    return logo;
}
} // namespace

SplashScreenState::SplashScreenState(const std::string& levelName)
    : nox::GameState(levelName, kSplashScreen), mElapsed(0.0f), mPhase(0), mFadeTime(1.0f), mCrossFadeTime(1.0f),
      mHoldTime(2.0f), mSkipping(false)
{
    NOX_LOG(0) << "SplashScreenState::SplashScreenState | Constructing SplashScreenState" << std::endl;
    mLevelLoader->mShowLoadingScreen = 0;
}

void SplashScreenState::Init()
{
    // The base Init runs before the logos are looked up and the UI objects sorted. Everything
    // below returns to its starting value, so entering the state again plays the sequence from the
    // first logo.
    nox::GameState::Init();
    if (nox::Input* input = nox::System::Instance()->mInput)
    {
        input->mCursorShown = true;
        input->mCursorLocked = false;
    }
    SortUIObjects();
    mElapsed = 0.0f;
    mPhase = 0;
    mFadeTime = 1.0f;
    mCrossFadeTime = 1.0f;
    mHoldTime = 2.0f;
    mSkipping = false;
    mFirstLogo = FindLogo("OrlithLogo");
    mSecondLogo = FindLogo("Pelzo4Logo");
}

bool SplashScreenState::IsSkipTriggered()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    if (!input)
        return false;
    return input->IsKeyTriggered(NOX_KEY_SPACE) || input->IsKeyTriggered(NOX_KEY_ENTER) ||
           input->IsKeyTriggered(NOX_KEY_ESC) || input->IsMouseTriggered(NOX_INPUT_MOUSE_1) ||
           input->IsMouseTriggered(NOX_INPUT_MOUSE_2);
}

void SplashScreenState::Update()
{
    nox::GameState::Update();
    if (IsSkipTriggered())
        mSkipping = true;
    // The flag stays set until the next Init, so one press is enough and the timed sequence never
    // resumes after it.
    if (mSkipping)
    {
        for (const nox::GameObjectHandle* logo : {&mFirstLogo, &mSecondLogo})
        {
            const int alpha = AlphaOf(*logo);
            // The comparison keeps the result from going below 0. From 255, ten steps lead to 5
            // and the eleventh to 0. Both logos are lowered from whatever alpha they had, so a
            // skip during the cross-fade continues without a jump.
            SetAlpha(*logo, alpha <= kSkipFadeStep ? 0 : alpha - kSkipFadeStep);
        }
        if (AlphaOf(mFirstLogo) == 0 && AlphaOf(mSecondLogo) == 0)
            ChangeToMenu();
        return;
    }

    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    // Without a frame rate controller a step counts as one sixtieth of a second, so the sequence
    // still ends.
    mElapsed += frc ? frc->mStep : 1.0f / 60.0f;
    const float f = mFadeTime;
    const float x = mCrossFadeTime;
    const float h = mHoldTime;
    const float e = mElapsed;
    if (mPhase == 0)
    {
        // With the default times the first logo fades in until 1 s, holds until 3 s and
        // cross-fades until 4 s. At 0.5 s its alpha is 127. At 3.25 s, t is 0.25, the first logo
        // is at 191 and the second at 63.
        if (e < f)
            SetAlpha(mFirstLogo, AlphaAt(e / f));
        else if (e < f + h)
            SetAlpha(mFirstLogo, 255);
        else if (e < f + h + x)
        {
            const float t = e - h - f;
            SetAlpha(mFirstLogo, AlphaAt(1.0f - t / x));
            SetAlpha(mSecondLogo, AlphaAt(t / f));
        }
        else
        {
            // The last cross-fade step can fall short of the end, so the first logo is cleared
            // explicitly here. The second gets its full 255 in the next step, when phase 1 starts
            // counting from 0.
            SetAlpha(mFirstLogo, 0);
            mElapsed = 0.0f;
            mPhase = 1;
        }
        return;
    }
    if (e < h)
        SetAlpha(mSecondLogo, 255);
    else if (e < h + x)
        SetAlpha(mSecondLogo, AlphaAt(1.0f - (e - h) / x));
    else
    {
        SetAlpha(mSecondLogo, 0);
        if (e > h + x + kTrailingPause)
            ChangeToMenu();
    }
}

void SplashScreenState::ChangeToMenu()
{
    if (nox::GameStateManager* states = nox::System::Instance()->mStateManager)
        states->ChangeState<MainMenuState>(MainMenuState::kTitleMenuLevel);
}

void SplashScreenState::Draw()
{
    nox::System* system = nox::System::Instance();
    nox::GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics)
        return;
    // No scene: the logos over the camera's clear colour.
    nox::CameraManager* cameras = system->mCameraManager;
    // The bit is or-ed in, so the camera's other clear bits stay as they are, and setting it again
    // on later draws changes nothing.
    if (cameras && cameras->GetActiveCamera())
        cameras->GetActiveCamera()->mClearMask |= nox::Camera::kColorBufferBit;
    mUIObjects.Purge();
    nox::GameObjectGroup noTexts;
    graphics->DrawUI(mUIObjects, noTexts);
}

void SplashScreenState::UnInit()
{
    nox::System* system = nox::System::Instance();
    nox::GameState::UnInit();
    if (system->mPhysicsManager)
        system->mPhysicsManager->ClearContacts();
    // The cursor and the UI input are left switched on for whichever state follows.
    if (system->mInput)
        system->mInput->mCursorShown = true;
    if (system->mUIManager)
        system->mUIManager->mInputEnabled = true;
}

void SplashScreenState::OnLevelComplete(const std::string&)
{
}
