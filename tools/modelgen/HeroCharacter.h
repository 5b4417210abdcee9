// "Hero.NOXModel": the player's figure, about 16 units tall (the gameplay camera looks at a
// point 32 units above its feet from 50 units away), standing on y = 0 and facing +z, with
// a time device on its back and a gauntlet on its right forearm.
//
// Fifteen bones in pre-order, each rounded part of the body bound wholly to one of them:
//   0 hips; 1, 2 left thigh and shin; 3, 4 right thigh and shin; 5 chest; 6 neck; 7 upper
//   neck; 8 head; 9, 10, 11 left upper arm, forearm and hand; 12, 13, 14 the right's.
// The controller leans bones 6 and 8 towards the camera's view; the stream gun turns 7, 9,
// 10 and 14 and starts its beam at 13.
//
// Clips: "idle02" (2 s), "run" (0.6 s, one stride of each leg; at speed 1 it matches a run
// of 70 units a second), "runFrontShoot" (the run with the gun arm pointing ahead),
// "shoot" (standing, gun arm ahead), "fall" (1 s), "push" (1 s, leaning into both hands),
// "jumpStand" and "jumpFrontShoot" (0.8 s each, played once).
#pragma once

#include "ModelBuilder.h"

namespace modelgen
{
NamedModel BuildHeroCharacter();
} // namespace modelgen
