/*
 * Moves the owner along mMovingVector from the position captured by Init. OnHover and OnIdle step
 * the shared mElapsed in opposite directions through Animate, which places the object absolutely
 * from the captured start. Anything else that moves the object after Init is therefore overwritten
 * at the next hover or idle step.
 */
#include "ui/SlidingButton.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"

#include <glm/gtc/type_ptr.hpp>

namespace nox
{
SlidingButton::SlidingButton()
    : BaseButton(NOX_BUTTON_SLIDE_ON_HOVER), mTime(1.0f), mElapsed(0.0f), mMovingVector(0.0f), mStartPosition(0.0f)
{
}

void SlidingButton::Animate(bool forward)
{
    const float f = StepAnimation(mElapsed, mTime, forward);
    GameObject* owner = mOwner.operator->();
    if (!owner)
        return;
    // With a start of (10, 0, 0), a vector of (0, 4, 0) and f at 0.25 the object stands at (10, 1,
    // 0).
    owner->mPosition = mStartPosition + mMovingVector * f;
    // The position is written directly, so the matrices derived from it have to be marked stale by
    // hand; otherwise the object could go on using its old place.
    owner->mWorldMatrixValid = 0;
    owner->mInvWorldMatrixValid = 0;
}

void SlidingButton::OnHover(const glm::vec3&)
{
    Animate(true);
}

void SlidingButton::OnEnter(const glm::vec3&)
{
}

void SlidingButton::OnLeave(const glm::vec3&)
{
}

void SlidingButton::OnIdle()
{
    Animate(false);
}

void SlidingButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Time")
        ReadFloats(text, &mTime, 1);
    else if (name == "MovingVector")
        ReadFloats(text, glm::value_ptr(mMovingVector), 3);
    else
        NOX_LOG(2) << "Invalid Sliding button parameter: " << name << std::endl;
}

void SlidingButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    AppendXMLTextElement(element, document, "Time", XMLText(mTime));
    AppendXMLTextElement(element, document, "MovingVector", XMLFloatsText(glm::value_ptr(mMovingVector), 3));
}

void SlidingButton::CopyFrom(const BaseButton* source)
{
    const auto* master = dynamic_cast<const SlidingButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    // Only the settings are shared; the start position is the object's own and is taken by Init.
    mTime = master->mTime;
    mMovingVector = master->mMovingVector;
}

void SlidingButton::Init()
{
    mElapsed = 0.0f;
    if (GameObject* owner = mOwner.operator->())
        mStartPosition = owner->mPosition;
}

void SlidingButton::Update()
{
}

void SlidingButton::Rest()
{
    GameObject* owner = mOwner.operator->();
    if (!owner)
        return;
    // The clock is left alone, so the next Animate puts the object back on its path at the point
    // it had reached.
    owner->mPosition = mStartPosition;
    owner->mWorldMatrixValid = 0;
    owner->mInvWorldMatrixValid = 0;
}
} // namespace nox
