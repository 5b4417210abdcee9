// A window, input state and sound manager on the fake platform, owned by the System as
// System::Init would leave them, for the tests of the window and the input state.
#pragma once

#include "audio/SoundManager.h"
#include "core/Input.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        Caught().Clear();
        mSystem = nox::System::Instance();
    }

    void TearDown() override
    {
        delete mSystem->mSoundManager;
        delete mSystem->mInput;
        delete mSystem->mWindow;
        nox::System::DeleteInstance();
        if (nox::SaveManager::Exists())
            nox::SaveManager::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // Stores a setting as "Save.xml" would have it.
    static void Setting(const std::string& name, const std::string& value)
    {
        nox::SaveManager::Instance()->mSettings[name] = value;
    }

    static std::string StoredSetting(const std::string& name)
    {
        auto& settings = nox::SaveManager::Instance()->mSettings;
        auto found = settings.find(name);
        return found == settings.end() ? "<missing>" : found->second;
    }

    // The managers in System::Init's order: window, input, later the sound manager.
    nox::Window& Open()
    {
        mSystem->mWindow = new nox::Window();
        mSystem->mInput = new nox::Input();
        mSystem->mSoundManager = new nox::SoundManager();
        plat::fake::ClearCalls();
        return *mSystem->mWindow;
    }

    nox::Window& OpenWindowed(int width, int height)
    {
        Setting("Width", std::to_string(width));
        Setting("Height", std::to_string(height));
        Setting("FullScreen", "0");
        return Open();
    }

    // The start of one logic step as the main loop runs it: input first, then the pump.
    void Step()
    {
        mSystem->mInput->Update();
        mSystem->mWindow->Update();
    }

    nox::Input& In() { return *mSystem->mInput; }

    nox::System* mSystem = nullptr;
};
} // namespace test
