// The game's two spawns for objects that die: a dead copy that dissolves in the object's
// place, and a glowing, distorting time explosion shaped like the object. Components that
// kill objects, spawners at their limit and the single-object rewind call them. The
// spawned archetypes carry their own dissolving and fading.
#pragma once

#include "objects/GameObjectHandle.h"

// Whether a dead copy takes the object's body over and keeps moving as it did.
enum class DeadCopyMotion
{
    kStill,
    kKeepsMoving
};

// Whether a dead copy sends up its beams of light.
enum class DeadCopyBeams
{
    kWithout,
    kWith
};

// Replaces `source` by a dead copy at its position and orientation: "DeadObject.xml" or
// "DeadObjectNoBeams.xml", for an animated source "DeadObjectAnimated.xml" or
// "DeadObjectAnimatedNoBeams.xml" (named "DeadHero" and holding the pose and clip of the
// moment of death). The copy has the source's scale and look, drawn transparent with the
// "Dissolve.xml" program ("DissolveSkeleton.xml" when animated) and no outline. The source
// is destroyed, also when no copy is made; the result is the copy, or the null handle when
// the source does not resolve or has no graphics component.
nox::GameObjectHandle SpawnDeadObject(const nox::GameObjectHandle& source, DeadCopyMotion motion, DeadCopyBeams beams);

// A time explosion at `source`'s position at the start of the step, with its orientation:
// "ExplosionTimeCube.xml" for a collider that is not a sphere, else "ExplosionTime.xml".
// With a graphics component on the source the explosion takes its scale (and, unless the
// source is animated, its mesh), draws added with a random vortex distortion, lights up in
// the source's colour with a range drawn from plat::Rand, and takes a copy of its collider.
// The source is not changed. The null handle when the source does not resolve.
nox::GameObjectHandle SpawnTimeExplosion(const nox::GameObjectHandle& source);
