// "Tinker.NOXModel": a small jointed tin figure, the project's own skinned test
// character, with the clips "Idle" (2 s), "Walk" (1 s) and "Wave" (1.5 s, played once).
//
// Fifteen bones in pre-order, each box of the body bound wholly to one of them:
//   0 hips; 1, 2 left thigh and shin; 3, 4 right thigh and shin; 5 spine; 6 chest;
//   7 neck; 8 head; 9, 10, 11 left upper arm, forearm and hand; 12, 13, 14 the right's.
// The figure stands on y = 0, about 1.8 units tall, facing +z.
#pragma once

#include "ModelBuilder.h"

namespace modelgen
{
NamedModel BuildCharacter();
} // namespace modelgen
