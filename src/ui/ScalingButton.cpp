/*
 * Scales the owner's x and y between the scale captured by Init and that scale times mTargetScale.
 * OnHover and OnIdle both go through Animate, which moves the shared mElapsed and computes from
 * the captured start, not from the current scale, so nothing accumulates from step to step. Init
 * must come first; enter and leave steps change nothing.
 */
#include "ui/ScalingButton.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"

#include <glm/gtc/type_ptr.hpp>

namespace nox
{
ScalingButton::ScalingButton()
    : BaseButton(NOX_BUTTON_SCALE_ON_HOVER), mTime(1.0f), mElapsed(0.0f), mTargetScale(0.0f), mStartScale(0.0f),
      mStartDepth(0.0f)
{
}

void ScalingButton::Animate(bool forward)
{
    const float f = StepAnimation(mElapsed, mTime, forward);
    GameObject* owner = mOwner.operator->();
    if (!owner)
        return;
    const float ox = mStartScale.x;
    const float oy = mStartScale.y;
    // With a start x of 2, a target factor of 1.5 and f at 0.5 this gives 2 + 0.5 * (3 - 2) = 2.5.
    // A factor of 1 keeps the size, and the default of 0 shrinks the object to nothing.
    owner->SetScale(glm::vec3(ox + f * (mTargetScale.x * ox - ox), oy + f * (mTargetScale.y * oy - oy), 0.0f));
}

void ScalingButton::OnHover(const glm::vec3&)
{
    Animate(true);
}

void ScalingButton::OnEnter(const glm::vec3&)
{
}

void ScalingButton::OnLeave(const glm::vec3&)
{
}

void ScalingButton::OnIdle()
{
    Animate(false);
}

void ScalingButton::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Time")
        ReadFloats(text, &mTime, 1);
    else if (name == "TargetScale")
        ReadFloats(text, glm::value_ptr(mTargetScale), 2);
    else
        NOX_LOG(2) << "Invalid ScalingButton button parameter: " << name << std::endl;
}

void ScalingButton::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    AppendXMLTextElement(element, document, "Time", XMLText(mTime));
    AppendXMLTextElement(element, document, "TargetScale", XMLFloatsText(glm::value_ptr(mTargetScale), 2));
}

void ScalingButton::CopyFrom(const BaseButton* source)
{
    const auto* master = dynamic_cast<const ScalingButton*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    // The start scale and the clock are not copied: each object captures its own in Init.
    mTime = master->mTime;
    mTargetScale = master->mTargetScale;
}

void ScalingButton::Init()
{
    mElapsed = 0.0f;
    if (GameObject* owner = mOwner.operator->())
    {
        // Whatever scale the owner has now becomes the start, so a call in the middle of an
        // animation would make the scale reached so far the new base.
        mStartScale = glm::vec2(owner->mScale.x, owner->mScale.y);
        mStartDepth = owner->mScale.z;
    }
}

void ScalingButton::Update()
{
}

void ScalingButton::Rest()
{
    // mElapsed stays as it is, so the next Animate resumes from the same point of the path.
    if (GameObject* owner = mOwner.operator->())
        owner->SetScale(glm::vec3(mStartScale.x, mStartScale.y, mStartDepth));
}
} // namespace nox
