// The game's menu buttons driven as a player drives them: the mouse moved over a panel,
// pressed and released step by step, with the whole engine on the scripted platform.
#include "audio/SoundManager.h"
#include "core/SaveManager.h"
#include "game/GameOptions.h"
#include "game/Registration.h"
#include "game/ui/ButtonChangeResolution.h"
#include "game/ui/GameButtonTypes.h"
#include "game/ui/SliderButtons.h"
#include "support/KeptOptions.h"
#include "support/UITestWorld.h"
#include "ui/TextComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class MenuButtonsTest : public uitest::UIWorld
{
protected:
    void RegisterGame() override
    {
        RegisterGameEnums();
        RegisterGameButtons();
    }

    // An instance of a panel (`width` x 40 pixels) at (x, y) whose UI component holds one
    // behaviour of `type`, bound to the left mouse button, with the settings `settings`.
    nox::GameObject* Panel(const char* type, const std::string& settings, float x = 0.0f, float y = 0.0f,
                           float width = 100.0f)
    {
        const std::string xml = "<Object><Scale>" + std::to_string(width) + R"( 40 1</Scale>
          <Component Type="NOX_CT_GRAPHICS"/>
          <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
          </Component>
          <Component Type="NOX_CT_UI"><AddButton>)" + type +
                                "<Key>NOX_INPUT_MOUSE_1</Key>" + settings + "</AddButton></Component></Object>";
        const std::string name = "MenuPanel" + std::to_string(mPanels++) + ".xml";
        DefineArchetype(name, xml.c_str());
        return Make(name, glm::vec3(x, y, 10.0f));
    }

    template <class T> static T* Button(nox::GameObject* object)
    {
        return dynamic_cast<T*>(UI(object)->mButtons.at(0));
    }

    // The cursor onto `object` and hovering it (entering takes one step).
    void HoverOn(const nox::GameObject* object)
    {
        MoveOnto(object);
        Step(2);
    }

    nox::SoundManager* Sound() const { return mSystem->mSoundManager; }

    // The buttons change the player's options: they are put back before the world goes.
    void TearDown() override
    {
        mKept.reset();
        uitest::UIWorld::TearDown();
    }

    int mPanels = 0;
    std::unique_ptr<test::KeptOptions> mKept = std::make_unique<test::KeptOptions>();
};
} // namespace

TEST_F(MenuButtonsTest, AClickIsAPressAndAReleaseBothOnTheButton)
{
    Start();
    nox::GameObject* pop = Panel("NOX_GAME_BUTTON_POP_STATE", "");
    nox::GameStateManager* states = mSystem->mStateManager;

    // Press, leave, come back, release: leaving disarmed the latch.
    HoverOn(pop);
    Press();
    Step();
    MoveTo(300.0f, 300.0f);
    Step();
    HoverOn(pop);
    Release();
    Step();
    EXPECT_EQ(nox::GameStateManager::kRunning, states->mCommand);

    // Pressed elsewhere and released on it: nothing either.
    MoveTo(300.0f, 300.0f);
    Step();
    Press();
    Step();
    HoverOn(pop);
    Release();
    Step();
    EXPECT_EQ(nox::GameStateManager::kRunning, states->mCommand);

    Click();
    EXPECT_EQ(nox::GameStateManager::kPop, states->mCommand);
}

// A click and a move off the button read in one step that ran long (a slow machine): the
// steps of the press and of the release see the pointer where they happened, so a button
// acts, on the press as on the release, and a double click is two clicks.
TEST_F(MenuButtonsTest, AClickAndAMoveOffReadTogetherStillAct)
{
    Start();
    nox::GameObject* sound = Panel("NOX_GAME_BUTTON_TOGGLE_SOUND", "", -150.0f);
    nox::GameObject* pop = Panel("NOX_GAME_BUTTON_POP_STATE", "", 150.0f);
    nox::GameStateManager* states = mSystem->mStateManager;
    const auto clickAndMoveOff = [this](int clicks)
    {
        for (int i = 0; i < clicks; ++i)
        {
            Press();
            Release();
        }
        MoveTo(300.0f, 300.0f);
    };

    HoverOn(sound);
    clickAndMoveOff(1);
    Step(3);
    EXPECT_TRUE(Sound()->IsMuted());
    HoverOn(sound);
    clickAndMoveOff(2);
    Step(5);
    EXPECT_TRUE(Sound()->IsMuted()) << "a double click toggles twice";

    HoverOn(pop);
    clickAndMoveOff(1);
    Step(2);
    EXPECT_EQ(nox::GameStateManager::kPop, states->mCommand);
}

TEST_F(MenuButtonsTest, SoundTogglesOnThePressFullscreenOnTheReleaseAndTheCrossedTogglesSwitchEachOther)
{
    Start();
    nox::GameObject* sound = Panel("NOX_GAME_BUTTON_TOGGLE_SOUND", "", -300.0f);
    nox::GameObject* fullscreen = Panel("NOX_GAME_BUTTON_TOGGLE_FULLSCREEN", "", -150.0f);
    nox::GameObject* id20 = Panel("NOX_GAME_BUTTON_TOGGLE_PARTICLES", "", 0.0f);
    nox::GameObject* id21 = Panel("NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING", "", 150.0f);
    const bool fullscreenBefore = mSystem->mWindow->mFullScreen;

    HoverOn(sound);
    Press();
    Step();
    EXPECT_TRUE(Sound()->IsMuted());
    Release();
    Step();
    EXPECT_TRUE(Sound()->IsMuted());
    Click();
    EXPECT_FALSE(Sound()->IsMuted());

    HoverOn(fullscreen);
    Press();
    Step();
    EXPECT_EQ(fullscreenBefore, mSystem->mWindow->mFullScreen);
    Release();
    Step();
    EXPECT_EQ(!fullscreenBefore, mSystem->mWindow->mFullScreen);

    // Id 20 works on post-processing and id 21 on particles: stored menus rely on it.
    const bool particles = GetParticlesOption();
    const bool postProcessing = GetPostProcessingOption();
    HoverOn(id20);
    Press();
    Step();
    EXPECT_EQ(!postProcessing, GetPostProcessingOption());
    EXPECT_EQ(particles, GetParticlesOption());
    Release();
    Step();
    HoverOn(id21);
    Press();
    Step();
    EXPECT_EQ(!particles, GetParticlesOption());
    EXPECT_EQ(!postProcessing, GetPostProcessingOption());
}

TEST_F(MenuButtonsTest, AStepPlaysItsSoundOnlyWhenTheValueChanged)
{
    Start();
    Sound()->SetVolume(1.0f);
    nox::GameObject* up = Panel("NOX_GAME_BUTTON_CHANGE_VOLUME",
                                "<VolumeChange>0.1</VolumeChange><TriggerSound>Tick</TriggerSound>", -150.0f);
    nox::GameObject* down = Panel("NOX_GAME_BUTTON_CHANGE_VOLUME",
                                  "<VolumeChange>-0.25</VolumeChange><TriggerSound>Tick</TriggerSound>", 150.0f);
    nox::GameObject* slower =
        Panel("NOX_GAME_BUTTON_CHANGE_SENSITIVITY",
              "<SensitivityChange>-0.5</SensitivityChange><TriggerSound>Tock</TriggerSound>", 0.0f, 200.0f);

    HoverOn(up);
    Click();
    EXPECT_FLOAT_EQ(1.0f, Sound()->GetVolume());
    EXPECT_EQ(0u, SoundsPlayed("Tick"));

    HoverOn(down);
    Click();
    EXPECT_FLOAT_EQ(0.75f, Sound()->GetVolume());
    EXPECT_EQ(1u, SoundsPlayed("Tick"));

    // The first step reaches the sensitivity's lower limit, the second changes nothing.
    HoverOn(slower);
    Click();
    EXPECT_FLOAT_EQ(kMinSensitivity, GetSensitivityOption());
    Click();
    EXPECT_EQ(1u, SoundsPlayed("Tock"));
}

TEST_F(MenuButtonsTest, ADraggedKnobCollectsSubPixelMotionAndClampsAtItsEnd)
{
    Start();
    SetSensitivityOption(0.14f);
    nox::GameObject* knob =
        Panel("NOX_GAME_BUTTON_SENSITIVITY_SLIDER",
              "<MinPosX>-100</MinPosX><MaxPosX>100</MaxPosX><ValMin>5</ValMin><Sensitivity>0.3</Sensitivity>", 0.0f,
              0.0f, 20.0f);
    auto* slider = Button<ButtonSlideSensitivity>(knob);
    ASSERT_NE(nullptr, slider);
    // The option's range, whatever the file says.
    EXPECT_FLOAT_EQ(200.0f / 0.19f, slider->mSlope);
    EXPECT_FLOAT_EQ(-100.0f - 0.01f * slider->mSlope, slider->mIntercept);
    Step();
    EXPECT_NEAR(36.842f, knob->mPosition.x, 1e-2f);

    HoverOn(knob);
    Press();
    Step();
    ASSERT_TRUE(slider->mGrabbed);
    EXPECT_TRUE(mSystem->mInput->mCursorLocked);
    const float start = knob->mPosition.x;
    const int lockX = mSystem->mInput->mLockX;
    const int lockY = mSystem->mInput->mLockY;

    // One pixel to the right per step: 0.3 stays collected, 0.6 rounds to one unit.
    plat::fake::MoveCursor(lockX + 1, lockY);
    Step();
    EXPECT_FLOAT_EQ(start, knob->mPosition.x);
    EXPECT_FLOAT_EQ(0.3f, slider->mAccumulated);
    plat::fake::MoveCursor(lockX + 1, lockY);
    Step();
    EXPECT_FLOAT_EQ(start + 1.0f, knob->mPosition.x);
    EXPECT_FLOAT_EQ(0.0f, slider->mAccumulated);
    EXPECT_NEAR((start + 1.0f - slider->mIntercept) / slider->mSlope, GetSensitivityOption(), 1e-6f);

    // Far past the end: the knob stops at MaxPosX and the option at its upper limit.
    plat::fake::MoveCursor(lockX + 900, lockY);
    Step();
    EXPECT_FLOAT_EQ(100.0f, knob->mPosition.x);
    EXPECT_NEAR(kMaxSensitivity, GetSensitivityOption(), 1e-5f);

    // Releasing anywhere gives the cursor back.
    MoveTo(400.0f, 400.0f);
    Release();
    Step();
    EXPECT_FALSE(slider->mGrabbed);
    EXPECT_FALSE(mSystem->mInput->mCursorLocked);
    EXPECT_TRUE(mSystem->mInput->mCursorShown);
}

TEST_F(MenuButtonsTest, ABarJumpsTheSliderToThePressedPointWithinItsRange)
{
    Start();
    Sound()->SetVolume(0.5f);
    nox::GameObject* knob =
        Panel("NOX_GAME_BUTTON_VOLUME_SLIDER",
              "<MinPosX>-100</MinPosX><MaxPosX>100</MaxPosX><ValMin>0.25</ValMin><ValMax>1</ValMax>", 0.0f, 100.0f,
              20.0f);
    knob->SetName("Knob");
    nox::GameObject* bar = Panel("NOX_GAME_BUTTON_BAR_VOLUME", "<SliderName>Knob</SliderName>", 0.0f, 0.0f, 600.0f);

    struct Case
    {
        float x;
        float volume;
    };
    const Case cases[] = {{-250.0f, 0.25f}, {250.0f, 1.0f}, {-100.0f, 0.25f}, {0.0f, 0.625f}};
    for (const Case& c : cases)
    {
        MoveTo(c.x, 0.0f);
        Step(2);
        Click();
        EXPECT_NEAR(c.volume, Sound()->GetVolume(), 1e-4f) << "pressed at x " << c.x;
    }
    // The knob follows through its own update.
    EXPECT_NEAR(0.0f, knob->mPosition.x, 1e-3f);
    (void)bar;
}

TEST_F(MenuButtonsTest, ASliderWithAnEmptyRangeSaysSoAndStaysInert)
{
    Start();
    Sound()->SetVolume(0.5f);
    nox::GameObject* knob = Panel("NOX_GAME_BUTTON_VOLUME_SLIDER",
                                  "<MinPosX>-100</MinPosX><MaxPosX>100</MaxPosX><ValMin>1</ValMin><ValMax>1</ValMax>");
    knob->SetName("Knob");
    nox::GameObject* bar =
        Panel("NOX_GAME_BUTTON_BAR_VOLUME", "<SliderName>Knob</SliderName>", 0.0f, -200.0f, 600.0f);
    auto* slider = Button<ButtonSliderVolume>(knob);
    ASSERT_NE(nullptr, slider);
    EXPECT_TRUE(slider->IsInert());
    EXPECT_NE(std::string::npos, test::LogFile().find("ButtonSliderBar::Init | Empty range"));

    HoverOn(knob);
    Press();
    Step();
    EXPECT_FALSE(slider->mGrabbed);
    plat::fake::MoveCursor(900, 500);
    Release();
    Step();
    MoveOnto(bar);
    Step(2);
    Click();
    EXPECT_FLOAT_EQ(0.5f, Sound()->GetVolume());
    EXPECT_FLOAT_EQ(0.0f, knob->mPosition.x);
}

TEST(ResolutionStepTest, StepsThroughTheListedModesAndStopsAtEitherEnd)
{
    const ButtonChangeResolution::ModeList modes = {{1152, {864, 960}}, {1280, {960, 1024}}};
    struct Case
    {
        bool increase;
        unsigned int width, height;
        ButtonChangeResolution::StepResult result;
        unsigned int nextWidth, nextHeight;
    };
    const Case cases[] = {
        {false, 1280, 1024, ButtonChangeResolution::kStepped, 1280, 960},
        // Before a width's smallest height comes the smallest height of the smaller width.
        {false, 1280, 960, ButtonChangeResolution::kStepped, 1152, 864},
        {false, 1152, 960, ButtonChangeResolution::kStepped, 1152, 864},
        {false, 1152, 864, ButtonChangeResolution::kAtEnd, 1152, 864},
        {true, 1152, 864, ButtonChangeResolution::kStepped, 1152, 960},
        {true, 1152, 960, ButtonChangeResolution::kStepped, 1280, 960},
        {true, 1280, 1024, ButtonChangeResolution::kAtEnd, 1280, 1024},
        {true, 1280, 720, ButtonChangeResolution::kUnlisted, 1280, 720},
        {false, 1024, 768, ButtonChangeResolution::kUnlisted, 1024, 768},
    };
    for (const Case& c : cases)
    {
        unsigned int width = c.width;
        unsigned int height = c.height;
        EXPECT_EQ(c.result, ButtonChangeResolution::StepMode(modes, c.increase, width, height))
            << c.width << "x" << c.height << (c.increase ? " up" : " down");
        EXPECT_EQ(c.nextWidth, width);
        EXPECT_EQ(c.nextHeight, height);
    }
}

TEST_F(MenuButtonsTest, TheResolutionButtonStoresAndShowsTheNextModeOrOnlyPlaysItsSound)
{
    plat::fake::SetDisplayModes(
        {{1152, 864, 32}, {1152, 960, 32}, {1280, 720, 32}, {1280, 960, 32}, {1280, 1024, 32}});
    Start();
    nox::SaveManager::Instance()->SetValue("Width", 1280u);
    nox::SaveManager::Instance()->SetValue("Height", 1024u);
    DefineArchetype("Label.xml", R"(<Object><Component Type="NOX_CT_TEXT"><Text>-</Text></Component></Object>)");
    nox::GameObject* label = Make("Label.xml", glm::vec3(0.0f, 200.0f, 0.0f));
    label->SetName("ResolutionLabel");
    const std::string settings = "<TriggerSound>Click</TriggerSound><TextName>ResolutionLabel</TextName>";
    nox::GameObject* down = Panel("NOX_GAME_BUTTON_CHANGE_RESOLUTION", "<Increase>0</Increase>" + settings, -150.0f);
    nox::GameObject* up = Panel("NOX_GAME_BUTTON_CHANGE_RESOLUTION", "<Increase>1</Increase>" + settings, 150.0f);
    const nox::TextComponent* text = label->FindComponent<nox::TextComponent>();
    ASSERT_NE(nullptr, text);

    const auto stored = [this]() {
        return std::to_string(nox::SaveManager::Instance()->GetValue("Width", 0u)) + "x" +
               std::to_string(nox::SaveManager::Instance()->GetValue("Height", 0u));
    };
    HoverOn(up);
    Click();
    EXPECT_EQ("1280x1024", stored());
    EXPECT_EQ(0u, SoundsPlayed("Click"));

    HoverOn(down);
    Click();
    EXPECT_EQ("1280x960", stored());
    EXPECT_EQ("1280x960", text->GetText());
    Click();
    EXPECT_EQ("1152x864", stored());
    EXPECT_EQ("1152x864", text->GetText());
    EXPECT_EQ(2u, SoundsPlayed("Click"));

    // 720 lines are never listed: only the sound.
    nox::SaveManager::Instance()->SetValue("Width", 1280u);
    nox::SaveManager::Instance()->SetValue("Height", 720u);
    Click();
    EXPECT_EQ("1280x720", stored());
    EXPECT_EQ("1152x864", text->GetText());
    EXPECT_EQ(3u, SoundsPlayed("Click"));
    // The running display mode stays.
    EXPECT_NE(1152, mSystem->mWindow->mModeWidth);
}
