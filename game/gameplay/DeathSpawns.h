// The game's two spawns for objects that die: a dead copy that dissolves in the object's
// place, and a glowing, distorting time explosion shaped like the object. Components that
// kill objects and the single-object rewind call them. The spawned archetypes carry their
// own fading: their particle bursts end and take the objects with them.
#pragma once

#include "objects/GameObjectHandle.h"

// Replaces `source` by a dead copy ("DeadObject.xml" with beams, "DeadObjectNoBeams.xml"
// without) at its position and orientation, with its scale and look, drawn transparent
// with the "Dissolve.xml" program and no outline. With `copyPhysics` the copy takes the
// source's physics state and keeps moving as it did. The source is destroyed, also when
// no copy is made; the result is the copy, or the null handle when the source does not
// resolve or has no graphics component.
nox::GameObjectHandle SpawnDeadObject(const nox::GameObjectHandle& source, bool copyPhysics, bool withBeams);

// A time explosion at `source`'s position at the start of the step, with its orientation:
// "ExplosionTimeCube.xml" for a box-shaped collider, else "ExplosionTime.xml". With a
// graphics component on the source the explosion takes its mesh and scale, draws added
// with a random vortex distortion and lights up in the source's colour. The source is not
// changed. The null handle when the source does not resolve.
nox::GameObjectHandle SpawnTimeExplosion(const nox::GameObjectHandle& source);
