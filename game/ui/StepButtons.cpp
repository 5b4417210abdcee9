/*
 * Adds a fixed step to an option on each press and plays a sound if the option moved. OnHover
 * reads the value, hands the sum to SetValue and reads the value again, so the limits stay behind
 * SetValue and the base class needs to know none of them. The derived buttons supply the value's
 * source and the XML tag of the step.
 */
#include "game/ui/StepButtons.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/GameOptions.h"
#include "game/ui/GameButtonTypes.h"
#include "ui/UIComponent.h"

#include <algorithm>

#include <cmath>

void StepButton::OnHover(const glm::vec3&)
{
    if (!IsTriggered())
        return;
    // With the volume at 0.95 and a step of 0.1, the sum 1.05 is cut to 1 and the sound plays. The
    // next press asks for 1.1, reads back 1 again and stays silent.
    const float old = GetValue();
    const float value = old + mChange;
    if (!std::isfinite(value))
        return;
    SetValue(value);
    if (GetValue() != old)
        nox::PlayUISound(mTriggerSound);
}

void StepButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == ChangeTag())
        nox::ParseXMLText(text, mChange);
    else if (name == "TriggerSound")
        mTriggerSound = text;
    else
        LogUnrecognisedTag("Unrecognised tag in ButtonChangeVolume::ParseXMLElement: ", name);
}

void StepButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::WriteXMLElement<float>(element, document, ChangeTag(), mChange);
    nox::AppendXMLTextElement(element, document, "TriggerSound", mTriggerSound);
}

void StepButton::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const StepButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mChange = master->mChange;
    mTriggerSound = master->mTriggerSound;
}

ButtonChangeVolume::ButtonChangeVolume() : StepButton(NOX_GAME_BUTTON_CHANGE_VOLUME)
{
}

// Without a sound manager this reads 0 before and after the step, so the press is silent.
float ButtonChangeVolume::GetValue() const
{
    const nox::SoundManager* sound = nox::System::Instance()->mSoundManager;
    return sound ? sound->GetVolume() : 0.0f;
}

void ButtonChangeVolume::SetValue(float value)
{
    // The master volume runs from 0 (silent) to 1 (the sounds' own levels); the sound
    // manager takes any value, so the step stops at either end itself, and a press there
    // changes nothing and plays nothing.
    if (nox::SoundManager* sound = nox::System::Instance()->mSoundManager)
        sound->SetVolume(std::min(std::max(value, 0.0f), 1.0f));
}

ButtonChangeSensitivity::ButtonChangeSensitivity() : StepButton(NOX_GAME_BUTTON_CHANGE_SENSITIVITY)
{
}

float ButtonChangeSensitivity::GetValue() const
{
    return GetSensitivityOption();
}

void ButtonChangeSensitivity::SetValue(float value)
{
    SetSensitivityOption(value);
}
