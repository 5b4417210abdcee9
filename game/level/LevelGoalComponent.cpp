/*
 * Reports the end of a level to the top game state and animates the exit while that state is
 * leaving. OnCollision fires once, guarded by mArmed, and passes on the target level read from
 * XML. Update polls the state independently of that flag, so the swirl follows the state and not
 * the touch.
 */
#include "game/level/LevelGoalComponent.h"

#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/audio/GameSoundManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

namespace
{
nox::GameState* TopState()
{
    // Null when there is no state manager, so both callers test the answer before using it.
    const nox::GameStateManager* states = nox::System::Instance()->mStateManager;
    return states ? states->GetCurrentState() : nullptr;
}
} // namespace

LevelGoalComponent::LevelGoalComponent() : nox::Component(kComponentType), mArmed(true)
{
}

void LevelGoalComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "TargetLevel")
        mTargetLevel = text;
}

void LevelGoalComponent::CopyFrom(const nox::Component* source)
{
    const auto* other = static_cast<const LevelGoalComponent*>(source);
    mTargetLevel = other->mTargetLevel;
    // The armed flag is copied too: a copy taken from a goal that has fired will not fire again.
    mArmed = other->mArmed;
}

void LevelGoalComponent::Init()
{
    if (mOwner)
        mOwner->SetName("LevelGoal");
}

void LevelGoalComponent::Update()
{
    nox::GameState* state = TopState();
    if (!state || !state->IsLeavingLevel() || !mOwner || !mOwner->mGraphicsComponent)
        return;
    nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent;
    // The added 0.01 gets the growth going, as a factor alone would leave a scale of 0 at 0. From
    // 0 the steps give 0.01, 0.0201, 0.0303, and later the 1 percent factor makes it accelerate.
    graphics->SetDistortionScale(graphics->GetDistortionScale() * 1.01f + 0.01f);
}

void LevelGoalComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!other || other->GetID() == 0 || !other->IsValid())
        return;
    // Other objects leave the goal armed, so a crate touching it first does not use it up.
    if (((*other)->mTypeMask & GAME_GOT_PLAYER) == 0 || !mArmed)
        return;
    if (nox::GameState* state = TopState())
        state->OnLevelComplete(mTargetLevel);
    // Contact can be reported again while the player stays on the goal; disarming keeps the
    // completion and the jingle from repeating. It happens even when there was no state to tell.
    mArmed = false;
    // A menu level has no game sounds: its goal stays silent.
    if (auto* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
        sounds->Play("Win.xml", nox::GameObjectHandle(), 1.0f, false, false, 0);
}

bool LevelGoalComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                 nox::GameObject* master)
{
    const LevelGoalComponent* own = master ? master->FindComponent<LevelGoalComponent>() : nullptr;
    // With no archetype goal to compare against, nothing is written and the element is not kept.
    if (!own)
        return false;
    nox::WriteXMLElementIfChanged<std::string>(element, document, "TargetLevel", &LevelGoalComponent::GetTargetLevel,
                                               own, this);
    // An instance answers false even if its TargetLevel was just written; the comparison is by
    // address, not by value.
    return own == this;
}
