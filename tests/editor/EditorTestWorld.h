// The editor-enabled game on its start level, on the scripted platform with the scripted
// tweak bars: the gameplay state makes its level editor as the program does (through the
// installed hooks) and updates it first in every step. Tests press keys and buttons and
// move the pointer between steps.
#pragma once

#include "core/Input.h"
#include "core/PathManager.h"
#include "core/Window.h"
#include "editor/core/LevelEditor.h"
#include "game/EditorMode.h"
#include "game/LevelEditorHooks.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "support/StartLevelWorld.h"

#include "platform/TweakBars.h"
#include "platform/fake/FakeTweakBars.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <string>

namespace test
{
class EditorTestWorld : public StartLevelWorld
{
protected:
    static constexpr int kBacktick = 192;
    static constexpr int kF1 = 112;
    static constexpr int kF2 = 113;
    static constexpr int kShift = 16;
    static constexpr int kCtrl = 17;

    void SetUp() override
    {
        StartLevelWorld::SetUp();
        // The timeline strip's objects carry the game's button behaviours.
        RegisterGameButtons();
        // "Editor.cfg" stays in this test's own folder, out of the asset tree, and no test
        // sees what an earlier one in the same process left there.
        nox::PathManager::Instance()->SetFolder(NOX_PATH_CONFIG, test::ScratchFolder() + "/config/");
        std::error_code ignored;
        std::filesystem::remove(test::ScratchFolder() + "/config/Editor.cfg", ignored);
        InstallLevelEditor();
        ASSERT_TRUE(plat::InitTweakBars());
        // The first step loads the level and makes the editor; its first update enters
        // Game mode.
        Step();
        ASSERT_NE(nullptr, LevelEditor::sInstance);
    }

    void TearDown() override
    {
        StartLevelWorld::TearDown();
        plat::TerminateTweakBars();
        SetLevelEditorHooks(nullptr);
        SetEditorMode(EDITOR_MODE_GAME);
        LevelEditor::sSaveFileName.clear();
    }

    LevelEditor& Editor() const { return *LevelEditor::sInstance; }
    nox::Camera& EditorCamera() const { return *Editor().GetCamera(); }

    // A key pressed for one step and released at the next.
    void Tap(int key)
    {
        plat::fake::PushKey(key, true);
        Step();
        plat::fake::PushKey(key, false);
        Step();
    }

    void Hold(int key, bool down)
    {
        plat::fake::PushKey(key, down);
        Step();
    }

    // Into an editing mode from Game; Stop asks first and is answered OK.
    void EnterMode(int mode)
    {
        if (mode == LevelEditor::kStopMode)
            plat::fake::QueueAnswer(plat::Answer::Ok);
        Editor().ChangeMode(mode);
        Step();
        ASSERT_EQ(mode, LevelEditor::CurrentMode());
    }

    // A left click at a window point: the press in one step, the release in the next.
    void ClickAt(int x, int y)
    {
        plat::fake::MoveCursor(x, y);
        plat::fake::PushMouseButton(0, true);
        Step();
        plat::fake::PushMouseButton(0, false);
        Step();
    }

    // The editor camera looking down -Z at `target` from `distance` away.
    void LookAt(const glm::vec3& target, float distance)
    {
        nox::Camera& camera = EditorCamera();
        camera.mPosition = target + glm::vec3(0.0f, 0.0f, distance);
        camera.mTarget = target;
        camera.UpdateOrbit();
        camera.mOrientationValid = false;
    }

    int ClientWidth() const { return mSystem->mWindow->mClientWidth; }
    int ClientHeight() const { return mSystem->mWindow->mClientHeight; }
};
} // namespace test
