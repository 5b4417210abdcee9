/*
 * Builds what is left behind by an object that dies or explodes. Both functions create an instance
 * from an archetype, chosen by the source's animation or collision shape, then copy parts of the
 * source onto it and override selected graphics values. SpawnDeadObject destroys the source once
 * everything has been copied, while SpawnTimeExplosion leaves it alive. An invalid handle comes
 * back when the source is invalid or there is no object manager.
 */
#include "game/gameplay/DeathSpawns.h"

#include "core/EngineEnums.h"
#include "core/System.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>

namespace
{
constexpr float kExplosionDistortion = 3.0f;
constexpr float kExplosionLightIntensity = 5.0f;

nox::GameObjectManager* Objects()
{
    return nox::System::Instance()->mObjectManager;
}

// Program and material changes need their managers; without them (a world without a
// renderer) the copied ones stay.
void UseShader(nox::GraphicsComponent& graphics, const char* name)
{
    if (nox::System::Instance()->mShaderManager)
        graphics.SetShader(name);
}

void UseMaterial(nox::GraphicsComponent& graphics, const char* name)
{
    if (nox::System::Instance()->mMaterialManager)
        graphics.SetMaterial(name);
}

nox::GraphicsComponent* GraphicsOf(nox::GameObject& object, bool add)
{
    // Read again from the object after adding, so the result can still be null and callers have to
    // check it.
    if (object.mGraphicsComponent || !add)
        return object.mGraphicsComponent;
    object.AddComponent(NOX_CT_GRAPHICS);
    return object.mGraphicsComponent;
}
} // namespace

// A valid source is destroyed in every case, even if it has no graphics or the copy could not be
// made; the returned handle is then invalid.
nox::GameObjectHandle SpawnDeadObject(const nox::GameObjectHandle& source, DeadCopyMotion motion, DeadCopyBeams beams)
{
    nox::GameObjectManager* objects = Objects();
    if (!source.IsValid() || !objects)
        return nox::GameObjectHandle();
    nox::GameObject& victim = *source.mObject;
    nox::GameObjectHandle copy;
    if (nox::GraphicsComponent* look = victim.mGraphicsComponent)
    {
        const nox::Component* pose = victim.FindComponentByType(NOX_CT_ANIMATION);
        const bool withBeams = beams == DeadCopyBeams::kWith;
        // Two independent choices pick one of four archetypes: an animated victim without beams,
        // for example, gets "DeadObjectAnimatedNoBeams.xml".
        const char* archetype = pose ? (withBeams ? "DeadObjectAnimated.xml" : "DeadObjectAnimatedNoBeams.xml")
                                     : (withBeams ? "DeadObject.xml" : "DeadObjectNoBeams.xml");
        copy = objects->MakeInstanceAt(archetype, victim.mPosition, victim.mOrientation);
        if (copy.IsValid())
        {
            nox::GameObject& dead = *copy.mObject;
            if (pose)
                dead.SetName("DeadHero");
            // Also sets the largest scale from the three.
            dead.SetScale(victim.mScale);
            if (nox::GraphicsComponent* graphics = GraphicsOf(dead, true))
            {
                // The whole look is copied first and adjusted afterwards; in the other order the
                // copy could overwrite the transparency, outline and shader set below.
                graphics->CopyFrom(look);
                graphics->SetTransparent(true);
                graphics->SetOutlineColor(nox::Color());
                UseShader(*graphics, pose ? "DissolveSkeleton.xml" : "Dissolve.xml");
            }
            // The copy holds the pose and clip of the moment of death.
            if (pose)
                if (nox::Component* animation = dead.AddComponent(NOX_CT_ANIMATION))
                    animation->CopyFrom(pose);
            // Motion is carried over only on request and only from a victim that has a physics
            // component; otherwise the copy keeps what its archetype gave it.
            if (motion == DeadCopyMotion::kKeepsMoving && victim.mPhysicsComponent)
            {
                if (!dead.mPhysicsComponent)
                    dead.AddComponent(NOX_CT_PHYSICS);
                if (dead.mPhysicsComponent)
                    dead.mPhysicsComponent->CopyFrom(victim.mPhysicsComponent);
            }
        }
    }
    // Has to come last, because look, pose and the victim reference all point into the object
    // being destroyed.
    objects->DestroyObject(source);
    return copy;
}

nox::GameObjectHandle SpawnTimeExplosion(const nox::GameObjectHandle& source)
{
    nox::GameObjectManager* objects = Objects();
    if (!source.IsValid() || !objects)
        return nox::GameObjectHandle();
    nox::GameObject& object = *source.mObject;
    const nox::CollisionDetComponent* collider = object.mCollisionDetComponent;
    // A missing collider or primitive counts as round. Only a primitive of another type than a
    // sphere selects the cube explosion.
    const bool round = !collider || !collider->GetPrimitive() || collider->GetPrimitive()->GetType() == NOX_PR_SPHERE;
    nox::GameObjectHandle explosion = objects->MakeInstanceAt(round ? "ExplosionTime.xml" : "ExplosionTimeCube.xml",
                                                              object.mPrevPosition, object.mOrientation);
    const nox::GraphicsComponent* look = object.mGraphicsComponent;
    // Without graphics on the source the explosion is returned as its archetype made it, with
    // neither scale nor collider taken over.
    if (!explosion.IsValid() || !look)
        return explosion;

    nox::GameObject& blast = *explosion.mObject;
    nox::GraphicsComponent* graphics = GraphicsOf(blast, true);
    if (!graphics)
        return explosion;
    // Both colours are saved before the source's look is copied over them and put back below, so
    // the explosion keeps its own colours on the borrowed look.
    const nox::Color color = graphics->GetColor();
    const nox::Color rim = graphics->GetRimColor();
    // An animated source does not lend its look; the explosion then keeps the graphics of its
    // archetype, and only the settings below are applied.
    if (!object.FindComponentByType(NOX_CT_ANIMATION))
    {
        graphics->CopyFrom(look);
        UseShader(*graphics, "Default.xml");
        UseMaterial(*graphics, "Explosion.xml");
    }
    blast.SetScale(object.mScale);
    graphics->SetColor(color);
    graphics->SetRimColor(rim);
    graphics->SetBlendingMode(NOX_BM_ADD);
    graphics->SetDistortionType(NOX_DT_VORTEX_RANDOM);
    graphics->SetDistortionScale(kExplosionDistortion);
    graphics->SetOutlineColor(nox::Color());
    // The light takes the colour of the source, not the explosion's own. Its reach follows the
    // scale set above: for a scale of 1, 1, 1 the length is about 1.73, so a random value of 0
    // gives about 6.9.
    if (nox::LightComponent* light = blast.FindComponent<nox::LightComponent>())
    {
        light->mDiffuse = look->GetColor();
        light->mIntensityMultiplier = kExplosionLightIntensity;
        // Between four and eight times the size of the object.
        light->mLightFar = (static_cast<float>(plat::Rand()) / 32767.0f + 1.0f) * 4.0f * glm::length(blast.mScale);
    }
    // With a collider on the source, the explosion takes over its settings, adding a component if
    // needed; without one it keeps whatever the archetype has.
    if (collider)
    {
        if (!blast.mCollisionDetComponent)
            blast.AddComponent(NOX_CT_COLLISION);
        if (blast.mCollisionDetComponent)
            blast.mCollisionDetComponent->CopyFrom(collider);
    }
    return explosion;
}
