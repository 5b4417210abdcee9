/*
 * Ties a knob's position to an option's value along one straight line that Init works out from the
 * position and value bounds. Outside a drag the value leads: Update reads it with GetValue and
 * places the knob. During a drag the knob leads: Update moves it with the mouse and sends its
 * position through SetValueAtX to SetValue. Bars hold no value of their own; they look up the
 * slider's object and push a position into the same SetValueAtX. Settings have to be parsed or
 * copied before Init, because only Init refreshes the line, and until it has run the slider is
 * inert.
 */
#include "game/ui/SliderButtons.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/GameOptions.h"
#include "game/ui/GameButtonTypes.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "ui/UIComponent.h"
#include "ui/UISpace.h"

#include <algorithm>

#include <cmath>

namespace
{
const char* const kSliderLogText = "Unrecognised tag in ButtonSliderBar::ParseXMLElement: ";

// Below this a collected drag has not made a whole knob unit yet.
constexpr float kSubUnit = 0.0001f;

// The nearest integer, halves away from zero.
float RoundAwayFromZero(float a)
{
    // trunc cuts towards zero, so the half is added on the side of the sign: -2.5 becomes
    // trunc(-3.0) = -3, and -0.4 becomes trunc(-0.9) = 0.
    return a >= 0.0f ? std::trunc(a + 0.5f) : std::trunc(a - 0.5f);
}

void SetKnobX(nox::GameObject& knob, float x)
{
    // An unmoved knob keeps its matrices valid. After a real move both flags must be cleared, or
    // the old matrices would still count as current.
    if (knob.mPosition.x == x)
        return;
    knob.mPosition.x = x;
    knob.mWorldMatrixValid = 0;
    knob.mInvWorldMatrixValid = 0;
}
} // namespace

SliderButton::SliderButton(int type)
    : MenuButton(type), mGrabbed(false), mAccumulated(0.0f), mMinPosX(0.0f), mMaxPosX(0.0f), mValMin(0.0f),
      mValMax(1.0f), mSlope(0.0f), mIntercept(0.0f), mSensitivity(1.0f), mInert(true), mRestX(0.0f)
{
}

SliderButton::~SliderButton()
{
    if (mGrabbed)
        Release();
}

void SliderButton::Init()
{
    // With x from -100 to 100 and values 0 to 1, k is 1, the slope 200 and the intercept -100, so
    // the value 0.25 stands at x = -50. Equal value bounds divide by zero and leave a slope or
    // intercept that is not finite; equal positions give slope 0, which SetValueAtX could not
    // divide by. Both cases end in mInert.
    const float k = 1.0f / (mValMax - mValMin);
    mSlope = (mMaxPosX - mMinPosX) * k;
    mIntercept = (mMinPosX * mValMax - mMaxPosX * mValMin) * k;
    mInert = !std::isfinite(mSlope) || !std::isfinite(mIntercept) || mSlope == 0.0f;
    if (const nox::GameObject* knob = mOwner.operator->())
        mRestX = knob->mPosition.x;
    if (mInert)
        NOX_LOG(1) << "ButtonSliderBar::Init | Empty range: values " << mValMin << " to " << mValMax << " over x "
                   << mMinPosX << " to " << mMaxPosX << "; the slider does nothing" << std::endl;
}

// Relies on the x that Init recorded; before that mRestX is 0.
void SliderButton::Rest()
{
    if (nox::GameObject* knob = mOwner.operator->())
        SetKnobX(*knob, mRestX);
}

// Also runs from the destructor, so it touches only this object's flag and the input, which may be
// null.
void SliderButton::Release()
{
    mGrabbed = false;
    if (nox::Input* input = nox::System::Instance()->mInput)
    {
        input->mCursorShown = true;
        input->mCursorLocked = false;
    }
}

void SliderButton::OnHover(const glm::vec3&)
{
    nox::Input* input = nox::System::Instance()->mInput;
    if (mInert || !input || !IsTriggered())
        return;
    mGrabbed = true;
    input->LockCursor(true);
    input->mCursorShown = false;
    // Motion left over from an earlier drag must not move the knob in this one.
    mAccumulated = 0.0f;
}

void SliderButton::Update()
{
    // The release comes before the early returns, so the cursor is given back even when the knob
    // object is gone. The same step then goes on to place the knob by its value.
    if (mGrabbed && IsReleased())
        Release();
    const nox::Input* input = nox::System::Instance()->mInput;
    nox::GameObject* knob = mOwner.operator->();
    if (mInert || !knob || !input)
        return;
    if (!mGrabbed)
    {
        const float x = GetValue() * mSlope + mIntercept;
        if (std::isfinite(x))
            SetKnobX(*knob, x);
        return;
    }
    // Motion is measured from the lock point. With Sensitivity 0.25, one pixel gives a = 0.25,
    // which rounds to 0 and is kept; a second pixel brings a to 0.5, which rounds to 1 and moves
    // the knob one unit.
    const float a = mAccumulated + (input->mMousePosition.x - static_cast<float>(input->mLockX)) * mSensitivity;
    const float r = RoundAwayFromZero(a);
    if (std::fabs(r) <= kSubUnit || !std::isfinite(r))
    {
        // A sum that is not finite is reset, since it would otherwise spoil every later sum of
        // this drag.
        mAccumulated = std::isfinite(a) ? a : 0.0f;
        return;
    }
    // The fraction a - r is dropped.
    mAccumulated = 0.0f;
    float x = knob->mPosition.x + r;
    if (x > mMaxPosX)
        x = mMaxPosX;
    else if (x < mMinPosX)
        x = mMinPosX;
    // The clamped x goes to both the knob and the value, so they agree at the ends of the track
    // however far the mouse went on.
    SetKnobX(*knob, x);
    SetValueAtX(x);
}

// The inverse of the placement in Update: with slope 200 and intercept -100, x = -50 gives (-50 +
// 100) / 200 = 0.25. The inert test keeps a zero slope out of the division and also covers calls
// made before Init.
void SliderButton::SetValueAtX(float x)
{
    if (mInert)
        return;
    const float value = (x - mIntercept) / mSlope;
    if (std::isfinite(value))
        SetValue(value);
}

// Only stores the settings; the slope and intercept do not follow until Init. ValMin and ValMax
// are recognised even where they are ignored, so they are not logged as unknown.
void SliderButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "MinPosX")
        nox::ParseXMLText(text, mMinPosX);
    else if (name == "MaxPosX")
        nox::ParseXMLText(text, mMaxPosX);
    else if (name == "ValMin" || name == "ValMax")
    {
        // The sensitivity slider's range is its option's.
        if (HasOwnRange())
            nox::ParseXMLText(text, name == "ValMin" ? mValMin : mValMax);
    }
    else if (name == "Sensitivity")
        nox::ParseXMLText(text, mSensitivity);
    else
        LogUnrecognisedTag(kSliderLogText, name);
}

void SliderButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::WriteXMLElement<float>(element, document, "MinPosX", mMinPosX);
    nox::WriteXMLElement<float>(element, document, "MaxPosX", mMaxPosX);
    if (HasOwnRange())
    {
        nox::WriteXMLElement<float>(element, document, "ValMin", mValMin);
        nox::WriteXMLElement<float>(element, document, "ValMax", mValMax);
    }
    nox::WriteXMLElement<float>(element, document, "Sensitivity", mSensitivity);
}

void SliderButton::CopyFrom(const nox::BaseButton* source)
{
    // A null source or one of another type fails the cast and leaves this slider unchanged. Slope,
    // intercept and rest position are not copied, so the copy needs its own Init.
    const auto* master = dynamic_cast<const SliderButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mMinPosX = master->mMinPosX;
    mMaxPosX = master->mMaxPosX;
    if (HasOwnRange())
    {
        mValMin = master->mValMin;
        mValMax = master->mValMax;
    }
    mSensitivity = master->mSensitivity;
}

ButtonSliderVolume::ButtonSliderVolume() : SliderButton(NOX_GAME_BUTTON_VOLUME_SLIDER)
{
}

float ButtonSliderVolume::GetValue() const
{
    const nox::SoundManager* sound = nox::System::Instance()->mSoundManager;
    return sound ? sound->GetVolume() : 0.0f;
}

void ButtonSliderVolume::SetValue(float value)
{
    if (nox::SoundManager* sound = nox::System::Instance()->mSoundManager)
        sound->SetVolume(value);
}

ButtonSlideSensitivity::ButtonSlideSensitivity() : SliderButton(NOX_GAME_BUTTON_SENSITIVITY_SLIDER)
{
    // Set here because HasOwnRange is false, which keeps both the XML and CopyFrom from filling
    // these bounds.
    mValMin = kMinSensitivity;
    mValMax = kMaxSensitivity;
}

float ButtonSlideSensitivity::GetValue() const
{
    return GetSensitivityOption();
}

void ButtonSlideSensitivity::SetValue(float value)
{
    SetSensitivityOption(value);
}

// Acts on the press itself, without the click latch. The knob is not moved here; the slider's own
// Update places it from the new value.
void BarButton::OnHover(const glm::vec3&)
{
    if (!IsTriggered())
        return;
    // The handle is kept between presses, and the search by name runs again only when it is no
    // longer valid.
    if (!mSlider.IsValid())
    {
        const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
        if (!objects)
            return;
        mSlider = objects->FindObjectByName(mSliderName);
        if (!mSlider.IsValid())
            return;
    }
    glm::vec2 cursor(0.0f);
    if (!nox::CursorInUISpace(cursor))
        return;
    const nox::UIComponent* ui = mSlider.mObject->FindComponent<nox::UIComponent>();
    if (!ui)
        return;
    SliderButton* slider = nullptr;
    // The first button of the wanted type decides; if it is not a SliderButton the press does
    // nothing.
    for (nox::BaseButton* button : ui->mButtons)
    {
        if (button && button->mType == mSliderType)
        {
            slider = dynamic_cast<SliderButton*>(button);
            break;
        }
    }
    if (!slider)
        return;
    // The bounds are sorted so the clamp also holds when MinPosX is the larger one. With bounds
    // -100 and 100, a press at 130 counts as 100.
    const float lo = std::min(slider->mMinPosX, slider->mMaxPosX);
    const float hi = std::max(slider->mMinPosX, slider->mMaxPosX);
    float x = cursor.x;
    if (x <= lo)
        x = lo;
    else if (x >= hi)
        x = hi;
    slider->SetValueAtX(x);
}

void BarButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "SliderName")
        mSliderName = text;
    else
        LogUnrecognisedTag(kSliderLogText, name);
}

void BarButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::AppendXMLTextElement(element, document, "SliderName", mSliderName);
}

// The handle stays behind; the copy finds its slider by name on its own first press.
void BarButton::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const BarButton*>(source);
    NOX_ASSERT(master);
    if (master)
        mSliderName = master->mSliderName;
}

ButtonBarSensitivity::ButtonBarSensitivity()
    : BarButton(NOX_GAME_BUTTON_BAR_SENSITIVITY, NOX_GAME_BUTTON_SENSITIVITY_SLIDER)
{
}

ButtonBarVolume::ButtonBarVolume() : BarButton(NOX_GAME_BUTTON_BAR_VOLUME, NOX_GAME_BUTTON_VOLUME_SLIDER)
{
}
