/*
 * Moves the owner's colour along a path of two legs, from the colour Init captured through
 * mMidColor to mEndColor, and back again. mElapsed is the position on that path, so a reversal
 * midway retraces it from where it stands. The three subclasses share Animate and differ in what
 * drives it: the hover and idle calls, every Update, or a grab that hands the work from the hover
 * calls to Update. Init must run before Animate, which needs the start colour.
 */
#include "ui/ColorButtons.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace nox
{
ColorButton::ColorButton(int type)
    : BaseButton(type), mElapsed(0.0f), mStartColor(0.0f), mTime(1.0f), mMidColor(0.0f), mEndColor(0.0f)
{
}

void ColorButton::Animate(bool forward)
{
    if (!(mTime > 0.0f) || !std::isfinite(mTime))
    {
        // No duration: straight to the end of the path.
        mElapsed = 0.0f;
        EaseObjectColor(forward ? mEndColor : mStartColor, mStartColor, 1.0f, mOwner);
        return;
    }
    const float dt = StepSeconds();
    // Each leg takes half of mTime. With mTime 2, an elapsed 0.5 is 2 * 0.5 / 2 = 0.5 of the way
    // from start to middle, and 1.5 is 2 * 1.5 / 2 - 1 = 0.5 of the way from middle to end. At
    // exactly 1 both formulas give the middle colour.
    const float half = mTime / 2.0f;
    if (forward)
    {
        mElapsed += dt;
        if (mElapsed <= half)
            EaseObjectColor(mMidColor, mStartColor, 2.0f * mElapsed / mTime, mOwner);
        else
        {
            // Time beyond the end is not stored, or a later reversal would first have to unwind
            // it.
            mElapsed = std::fmin(mElapsed, mTime);
            EaseObjectColor(mEndColor, mMidColor, 2.0f * mElapsed / mTime - 1.0f, mOwner);
        }
    }
    else
    {
        mElapsed -= dt;
        if (mElapsed >= half)
            EaseObjectColor(mEndColor, mMidColor, 2.0f * mElapsed / mTime - 1.0f, mOwner);
        else
        {
            mElapsed = std::fmax(mElapsed, 0.0f);
            EaseObjectColor(mMidColor, mStartColor, 2.0f * mElapsed / mTime, mOwner);
        }
    }
}

void ColorButton::OnEnter(const glm::vec3&)
{
}

void ColorButton::OnLeave(const glm::vec3&)
{
}

void ColorButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Time")
        ReadFloats(text, &mTime, 1);
    else if (name == "MidColor")
        ReadFloats(text, glm::value_ptr(mMidColor), 4);
    else if (name == "EndColor")
        ReadFloats(text, glm::value_ptr(mEndColor), 4);
    else
        NOX_LOG(2) << "Invalid Sliding button parameter: " << name << std::endl;
}

void ColorButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    AppendXMLTextElement(element, document, "Time", XMLText(mTime));
    AppendXMLTextElement(element, document, "MidColor", XMLFloatsText(glm::value_ptr(mMidColor), 4));
    AppendXMLTextElement(element, document, "EndColor", XMLFloatsText(glm::value_ptr(mEndColor), 4));
}

void ColorButton::CopyFrom(const BaseButton* source)
{
    // The cast accepts any of the colour behaviours; a null or other source leaves the settings as
    // they were.
    const auto* master = dynamic_cast<const ColorButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mTime = master->mTime;
    mMidColor = master->mMidColor;
    mEndColor = master->mEndColor;
}

void ColorButton::Init()
{
    mElapsed = 0.0f;
    GameObject* owner = mOwner.operator->();
    if (!owner)
        return;
    if (!owner->mGraphicsComponent)
    {
        NOX_ASSERT(0);
        // Adds the missing component so that there is a colour to capture and animate.
        owner->AddComponent(NOX_CT_GRAPHICS);
        if (!owner->mGraphicsComponent)
            return;
    }
    const Color& color = owner->mGraphicsComponent->mColor;
    mStartColor = glm::vec4(color.r, color.g, color.b, color.a);
}

void ColorButton::Rest()
{
    GameObject* owner = mOwner.operator->();
    // Start and target are the same colour, so the captured one is back at once, whatever the
    // progress.
    if (owner && owner->mGraphicsComponent)
        EaseObjectColor(mStartColor, mStartColor, 1.0f, mOwner);
}

ColorButtonOnHover::ColorButtonOnHover() : ColorButton(NOX_BUTTON_COLOR_ON_HOVER)
{
}

void ColorButtonOnHover::OnHover(const glm::vec3&)
{
    Animate(true);
}

void ColorButtonOnHover::OnIdle()
{
    Animate(false);
}

void ColorButtonOnHover::Update()
{
}

ColorButtonOnUpdate::ColorButtonOnUpdate() : ColorButton(NOX_BUTTON_COLOR_ON_UPDATE)
{
}

void ColorButtonOnUpdate::OnHover(const glm::vec3&)
{
}

void ColorButtonOnUpdate::OnIdle()
{
}

void ColorButtonOnUpdate::Update()
{
    // Runs forwards only, with or without a pointer, and then holds the end colour.
    Animate(true);
}

ColorButtonOnGrab::ColorButtonOnGrab() : ColorButton(NOX_BUTTON_COLOR_ON_GRAB), mGrabbed(false)
{
}

void ColorButtonOnGrab::OnHover(const glm::vec3&)
{
    // A grab starts only here, with the pointer on the object. The Update of the same step then
    // advances the colour, so returning below keeps it from moving twice in one step.
    if (IsTriggered())
        mGrabbed = true;
    // Held: Update advances the colour. Pressed without a grab here (the press began
    // elsewhere): nothing.
    if (mGrabbed || IsPressed())
        return;
    Animate(true);
}

void ColorButtonOnGrab::OnIdle()
{
    // A grab outlasts the pointer leaving the object, so the colour must not run back yet.
    if (!mGrabbed)
        Animate(false);
}

void ColorButtonOnGrab::Update()
{
    if (!mGrabbed)
        return;
    // Asked in Update because the release may come while the pointer is elsewhere. The colour
    // rests for this step; hover or idle calls take over afterwards.
    if (IsReleased())
    {
        mGrabbed = false;
        return;
    }
    Animate(true);
}
} // namespace nox
