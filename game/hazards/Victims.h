// What the touch hazards share: which touching objects are their victims, and the dead copy
// that rolls after whoever ate or picked up the victim.
#pragma once

#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

namespace nox
{
class GameObject;
} // namespace nox

// The enumerations whose names a hazard's type settings are written with: the game's bits
// first, then the engine's (NOX_GOT_NONE, NOX_GOT_ANY). Null-terminated.
extern const char* const kVictimTypeEnums[];

// Whether `other` is a victim of a hazard on `owner`: its type bits meet `killTypes` (or
// `killTypes` is NOX_GOT_ANY, which takes every object), meet none of `excludeTypes`, and
// with `onlyOutside` its centre lies farther from the owner's than half the owner's x scale.
bool IsVictim(const nox::GameObject& owner, const nox::GameObject& other, u32 killTypes, u32 excludeTypes,
              bool onlyOutside);

// Replaces `victim` by a copy that can chase: "DeadObjectAnimated.xml" named "DeadHero" for
// an animated victim (dissolving with the skeleton program, in the victim's pose), else
// "DeadChasingObject.xml" (the "Dissolve.xml" program); at the victim's place, with its
// scale and look, without outline. Unlike SpawnDeadObject the copy keeps the victim's
// transparency and takes no physics. The victim is destroyed whether or not a copy was made;
// the answer is the copy, or the null handle when the victim does not resolve or has no
// graphics component.
nox::GameObjectHandle SpawnChasingCopy(const nox::GameObjectHandle& victim);
