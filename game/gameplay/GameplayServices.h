// What the gameplay components reach in almost every step, in one place: the fixed step
// and the level clock of the frame-rate controller, the object manager, the hero (the one
// object named "Hero"), the game sounds, and the random fraction every random setting is
// drawn with. Each answers with a safe value when the manager it reads is missing (a unit
// test's world, a menu level without game sounds).
#pragma once

#include "objects/GameObjectHandle.h"

#include "platform/Audio.h"

#include <string>

namespace nox
{
class GameObject;
class GameObjectManager;
class GravityForceGenerator;
} // namespace nox

// Seconds per step (1/60 without a frame-rate controller).
float StepSeconds();
// Seconds of level time (0 without a frame-rate controller).
float LevelClock();
// The object manager, or null.
nox::GameObjectManager* Objects();
// The object named "Hero", or the null handle.
nox::GameObjectHandle FindHero();
// Plays a game sound at volume 1 (the descriptor's own), not paused, following `attached`
// (the null handle: none), with the channel kept for replays when `keep` and `reuse`
// offered for reuse; 0 when nothing plays or no game sound manager is registered.
plat::ChannelHandle PlayGameSound(const std::string& name, const nox::GameObjectHandle& attached, bool keep = false,
                                  plat::ChannelHandle reuse = 0);
// Whether the channel still plays (false for 0, an ended channel or without sound).
bool IsChannelPlaying(plat::ChannelHandle channel);
// Stops the channel; nothing for 0 or an ended channel.
void StopChannel(plat::ChannelHandle channel);
// Sets the channel's volume (0 to 1); nothing for 0 or an ended channel.
void SetChannelVolume(plat::ChannelHandle channel, float volume);
// Sets the channel's 3D distances: full volume up to `minDistance`, no more fading beyond
// `maxDistance`; nothing for 0 or an ended channel.
void SetChannel3DMinMaxDistance(plat::ChannelHandle channel, float minDistance, float maxDistance);
// One draw of the process-wide generator as a fraction: Rand() / 32767, in [0, 1].
float RandomFraction();
// The gravity generator of the object's body, or null (no body, or a body without one);
// never adds one.
nox::GravityForceGenerator* FindGravity(const nox::GameObject& object);
// After a write to the object's position, orientation or scale: its cached matrices are
// rebuilt when next read.
void MarkTransformChanged(nox::GameObject& object);
