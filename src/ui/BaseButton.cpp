/*
 * Ties a button behaviour to one keyboard key or mouse button, moves that binding to and from XML,
 * and works out how far a hover animation has run. Load and CopyInput both create the binding
 * through MakeBinding, and only while mInput is null; Save turns its code back into a name.
 * StepAnimation takes its time step from StepSeconds, so progress counts logic steps, not drawn
 * frames.
 */
#include "ui/BaseButton.h"

#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/KeyInput.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"

#include <tinyxml2.h>

#include <cmath>

namespace nox
{
BaseButton::~BaseButton()
{
    delete mInput;
}

// Overwrites mInput without deleting it, so a caller must first check that it is null. An unknown
// kind leaves the behaviour unbound.
void BaseButton::MakeBinding(int kind, int code)
{
    if (kind == NOX_KEY_INPUT_KEYBOARD)
        mInput = new KeyboardInput();
    else if (kind == NOX_KEY_INPUT_MOUSE)
        mInput = new MouseInput();
    else
    {
        NOX_ASSERT(false);
        return;
    }
    mInput->SetCode(code);
}

void BaseButton::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element)
{
    if (name != "Key")
    {
        ParseXMLElement(name, text, element);
        return;
    }
    int kind = -1;
    if (text.find("NOX_KEY_") != std::string::npos)
        kind = NOX_KEY_INPUT_KEYBOARD;
    else if (text.find("NOX_INPUT_MOUSE_") != std::string::npos)
        kind = NOX_KEY_INPUT_MOUSE;
    else
        return;
    if (mInput)
    {
        NOX_LOG(2) << "Duplicate input key detected" << std::endl;
        return;
    }
    const StringToEnum* names = System::Instance()->mStringToEnum;
    // Without the name table the input is still bound, with code 0.
    MakeBinding(kind, names ? names->GetValue(FirstWord(text)) : 0);
}

void BaseButton::Save(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    if (mInput)
    {
        const char* enumeration = nullptr;
        if (mInput->GetKind() == NOX_KEY_INPUT_KEYBOARD)
            enumeration = "NOX_KEY_TYPE";
        else if (mInput->GetKind() == NOX_KEY_INPUT_MOUSE)
            enumeration = "NOX_MOUSE_TYPE";
        if (!enumeration)
            NOX_ASSERT(false);
        const StringToEnum* names = System::Instance()->mStringToEnum;
        if (enumeration && names)
            AppendXMLTextElement(element, document, "Key", names->GetString(enumeration, mInput->GetCode()));
    }
    SaveXML(element, document);
}

void BaseButton::CopyInput(const BaseButton* source)
{
    NOX_ASSERT(source);
    if (!source)
        return;
    if (source->mInput)
    {
        NOX_ASSERT(!mInput);
        if (!mInput)
            MakeBinding(source->mInput->GetKind(), source->mInput->GetCode());
    }
    CopyFrom(source);
}

bool BaseButton::IsTriggered() const
{
    return mInput && mInput->IsTriggered();
}

bool BaseButton::IsPressed() const
{
    return mInput && mInput->IsPressed();
}

bool BaseButton::IsReleased() const
{
    return mInput && mInput->IsReleased();
}

float BaseButton::StepSeconds()
{
    const FrameRateController* frc = System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

float StepAnimation(float& elapsed, float time, bool forward)
{
    // The negated comparison also catches NaN; an infinite time would otherwise hold the progress
    // at 0.
    if (!(time > 0.0f) || !std::isfinite(time))
    {
        elapsed = 0.0f;
        return forward ? 1.0f : 0.0f;
    }
    const float dt = BaseButton::StepSeconds();
    // With a time of 0.5 and a step of 1/60, the first forward call returns about 0.033 and the
    // 30th about 1. The clamp lets a reversal take effect at once.
    elapsed = forward ? std::fmin(elapsed + dt, time) : std::fmax(elapsed - dt, 0.0f);
    return elapsed / time;
}
} // namespace nox
