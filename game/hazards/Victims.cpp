/*
 * Shared helpers of the touch hazards. IsVictim decides from type bits and distance whether a
 * touching object counts, and changes nothing. SpawnChasingCopy builds a look-alike from an
 * archetype, dresses it from the victim's components and then destroys the victim.
 */
#include "game/hazards/Victims.h"

#include "core/EngineEnums.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/geometric.hpp>

const char* const kVictimTypeEnums[] = {"GAME_OBJECT_TYPES", "NOX_GAME_OBJECT_TYPES", nullptr};

bool IsVictim(const nox::GameObject& owner, const nox::GameObject& other, u32 killTypes, u32 excludeTypes,
              bool onlyOutside)
{
    // The wildcard is compared as a whole value, so it also takes an object whose type mask is
    // zero, which a bit test would refuse.
    if (killTypes != NOX_GOT_ANY && (killTypes & other.mTypeMask) == 0)
        return false;
    if (other.mTypeMask & excludeTypes)
        return false;
    // Distance is measured between centres and the boundary itself counts as inside: with an x
    // scale of 4, a centre 2 units away is spared and one 2.1 away is a victim.
    if (onlyOutside && glm::length(other.mPosition - owner.mPosition) <= 0.5f * owner.mScale.x)
        return false;
    return true;
}

nox::GameObjectHandle SpawnChasingCopy(const nox::GameObjectHandle& victim)
{
    nox::GameObjectManager* objects = Objects();
    if (!objects || !victim.IsValid())
        return nox::GameObjectHandle();
    nox::GameObject& source = *victim.mObject;
    nox::GameObjectHandle copy;
    if (const nox::GraphicsComponent* look = source.mGraphicsComponent)
    {
        // The presence of an animation component decides three things below: the archetype, the
        // dissolve program and whether the pose is copied.
        const auto* animation = source.FindComponent<nox::AnimationComponent>();
        copy = objects->MakeInstanceAt(animation ? "DeadObjectAnimated.xml" : "DeadChasingObject.xml", source.mPosition,
                                       source.mOrientation);
        if (copy.IsValid())
        {
            nox::GameObject& dead = *copy.mObject;
            if (animation)
                dead.SetName("DeadHero");
            dead.SetScale(source.mScale);
            nox::GraphicsComponent* graphics = dead.GetGraphicsComponent();
            if (graphics)
            {
                // The look is copied first because the outline and program set afterwards are
                // meant to replace the copied ones.
                graphics->CopyFrom(look);
                graphics->SetOutlineColor(nox::Color());
                // Program changes need the shader manager; a world without a renderer keeps
                // the copied program.
                if (nox::System::Instance()->mShaderManager)
                    graphics->SetShader(animation ? "DissolveSkeleton.xml" : "Dissolve.xml");
            }
            if (animation)
                if (nox::Component* deadAnimation = dead.AddComponent(NOX_CT_ANIMATION))
                    deadAnimation->CopyFrom(animation);
        }
    }
    // Destroyed last, since source, look and animation all point into the victim until the copy is
    // finished.
    objects->DestroyObject(victim);
    return copy;
}
