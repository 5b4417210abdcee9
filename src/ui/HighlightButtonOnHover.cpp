/*
 * Fades the alpha byte of the owner's colour between the value Init captured and 255. OnHover and
 * OnIdle move one shared clock, mElapsed, up or down by a step, and Animate works the alpha out
 * afresh from that clock and the captured opacity. Init therefore has to run before the first
 * step. The enter and leave steps and Update leave the fade where it stands.
 */
#include "ui/HighlightButtonOnHover.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"

#include <algorithm>

#include <cmath>

namespace nox
{
namespace
{
// The owner's graphics component; an owner without one fails the assertion and gets one.
GraphicsComponent* OwnerGraphics(const GameObjectHandle& owner)
{
    GameObject* object = owner.operator->();
    if (!object)
        return nullptr;
    // The component pointer is read again after AddComponent, and callers test the result, since
    // an unresolved owner gives null.
    if (!object->mGraphicsComponent)
    {
        NOX_ASSERT(0);
        object->AddComponent(NOX_CT_GRAPHICS);
    }
    return object->mGraphicsComponent;
}
} // namespace

HighlightButtonOnHover::HighlightButtonOnHover()
    : BaseButton(NOX_BUTTON_HIGHLIGHT_ON_HOVER), mElapsed(0.0f), mBaseOpacity(0.0f), mBaseAlpha(0), mTime(1.0f)
{
}

void HighlightButtonOnHover::Animate(bool forward)
{
    // Without a duration the opacity jumps to the end of its path.
    float opacity = forward ? 1.0f : mBaseOpacity;
    // Keeps the division by mTime below away from a zero, negative or infinite duration.
    if (mTime > 0.0f && std::isfinite(mTime))
    {
        mElapsed += forward ? StepSeconds() : -StepSeconds();
        // The clamp holds the opacity between mBaseOpacity and 1, so the product with 255 fits the
        // byte. It also lets a change of direction take effect at once, with no overshoot to
        // unwind.
        mElapsed = std::min(std::max(mElapsed, 0.0f), mTime);
        // With a base of 0.5, a Time of 2 and 1 second elapsed this is 0.25 * 1 + 0.5 = 0.75,
        // stored as alpha 191 because the cast drops the fraction.
        opacity = (1.0f - mBaseOpacity) / mTime * mElapsed + mTime * mBaseOpacity / mTime;
    }
    else
        mElapsed = 0.0f;
    if (GraphicsComponent* graphics = OwnerGraphics(mOwner))
        graphics->mColor.a = static_cast<u8>(static_cast<int>(opacity * 255.0f));
}

void HighlightButtonOnHover::OnHover(const glm::vec3&)
{
    Animate(true);
}

void HighlightButtonOnHover::OnEnter(const glm::vec3&)
{
}

void HighlightButtonOnHover::OnLeave(const glm::vec3&)
{
}

void HighlightButtonOnHover::OnIdle()
{
    Animate(false);
}

void HighlightButtonOnHover::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    if (name == "Time")
        ReadFloats(text, &mTime, 1);
    else
        NOX_LOG(2) << "Invalid Sliding button parameter: " << name << std::endl;
}

void HighlightButtonOnHover::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    AppendXMLTextElement(element, document, "Time", XMLText(mTime));
}

void HighlightButtonOnHover::CopyFrom(const BaseButton* source)
{
    // Only the setting is taken; the clock and the base alpha belong to each object and come from
    // its own Init.
    const auto* master = dynamic_cast<const HighlightButtonOnHover*>(source);
    NOX_ASSERT(master);
    if (master)
        mTime = master->mTime;
}

void HighlightButtonOnHover::Init()
{
    mElapsed = 0.0f;
    if (GraphicsComponent* graphics = OwnerGraphics(mOwner))
    {
        // The byte is kept beside the float so that Rest can restore it exactly, without the
        // truncating conversion.
        mBaseAlpha = graphics->mColor.a;
        mBaseOpacity = graphics->mColor.a * 0.003921569f;
    }
}

void HighlightButtonOnHover::Rest()
{
    // Unlike Animate, this adds no component to an owner without one, and it leaves mElapsed
    // alone.
    GameObject* object = mOwner.operator->();
    if (object && object->mGraphicsComponent)
        object->mGraphicsComponent->mColor.a = mBaseAlpha;
}

void HighlightButtonOnHover::Update()
{
}
} // namespace nox
