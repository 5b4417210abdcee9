/*
 * Flips options and shows their state as a material on the owner. The buttons keep no on or off
 * flag: OnHover changes the option at its source and Update asks IsOn anew, so the two cannot
 * drift apart. The base class handles the materials and their settings, while each derived button
 * supplies its trigger and its IsOn.
 */
#include "game/ui/ToggleButtons.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/System.h"
#include "core/Window.h"
#include "core/XMLHelpers.h"
#include "game/GameOptions.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"

namespace
{
const char* const kToggleLogText = "Unrecognised tag in ButtonChangeMainMenuState::ParseXMLElement: ";
} // namespace

void ToggleButton::Update()
{
    // An empty name leaves the owner's material alone. If only ActiveMaterial is set, the owner
    // therefore keeps that material after the option goes off.
    const std::string& material = IsOn() ? mActiveMaterial : mInActiveMaterial;
    if (material.empty())
        return;
    nox::GameObject* owner = mOwner.operator->();
    nox::GraphicsComponent* graphics = owner ? owner->GetGraphicsComponent() : nullptr;
    if (graphics)
        graphics->SetMaterial(material);
}

void ToggleButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "ActiveMaterial")
        mActiveMaterial = text;
    else if (name == "InActiveMaterial")
        mInActiveMaterial = text;
    else
        LogUnrecognisedTag(kToggleLogText, name);
}

void ToggleButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::AppendXMLTextElement(element, document, "ActiveMaterial", mActiveMaterial);
    nox::AppendXMLTextElement(element, document, "InActiveMaterial", mInActiveMaterial);
}

void ToggleButton::CopyFrom(const nox::BaseButton* source)
{
    // A source that is null or not a ToggleButton leaves both materials as they are.
    const auto* master = dynamic_cast<const ToggleButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mActiveMaterial = master->mActiveMaterial;
    mInActiveMaterial = master->mInActiveMaterial;
}

ButtonToggleFullscreen::ButtonToggleFullscreen() : ToggleButton(NOX_GAME_BUTTON_TOGGLE_FULLSCREEN)
{
}

void ButtonToggleFullscreen::OnHover(const glm::vec3&)
{
    nox::Window* window = nox::System::Instance()->mWindow;
    // Clicked is called before the window is tested, so the latch follows the cursor and trigger
    // even without a window.
    if (Clicked() && window)
        window->SwitchFullScreen(!window->mFullScreen);
}

// Without a window the button counts as off and shows the inactive material.
bool ButtonToggleFullscreen::IsOn() const
{
    const nox::Window* window = nox::System::Instance()->mWindow;
    return window && window->mFullScreen;
}

ButtonToggleSound::ButtonToggleSound() : ToggleButton(NOX_GAME_BUTTON_TOGGLE_SOUND)
{
}

void ButtonToggleSound::OnHover(const glm::vec3&)
{
    nox::SoundManager* sound = nox::System::Instance()->mSoundManager;
    // Pressed comes first so that the latch is armed whether or not there is a sound manager.
    if (!Pressed() || !sound)
        return;
    if (sound->IsMuted())
        sound->Unmute();
    else
        sound->Mute();
}

bool ButtonToggleSound::IsOn() const
{
    const nox::SoundManager* sound = nox::System::Instance()->mSoundManager;
    return sound && !sound->IsMuted();
}

ButtonToggleParticles::ButtonToggleParticles() : ToggleButton(NOX_GAME_BUTTON_TOGGLE_PARTICLES)
{
}

// OnHover and IsOn must use the same option, or the material would show something other than what
// the press switches.
void ButtonToggleParticles::OnHover(const glm::vec3&)
{
    if (IsTriggered())
        SetPostProcessingOption(!GetPostProcessingOption());
}

bool ButtonToggleParticles::IsOn() const
{
    return GetPostProcessingOption();
}

ButtonTogglePostProcessing::ButtonTogglePostProcessing() : ToggleButton(NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING)
{
}

// Paired with its IsOn in the same way: change the option in both or in neither.
void ButtonTogglePostProcessing::OnHover(const glm::vec3&)
{
    if (IsTriggered())
        SetParticlesOption(!GetParticlesOption());
}

bool ButtonTogglePostProcessing::IsOn() const
{
    return GetParticlesOption();
}
