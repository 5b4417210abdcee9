// After a time explosion the hero's stream gun must not take a new target before the left
// button is released. The explosion happens in the time-rewind component; the flag belongs
// to the stream gun, which installs how it is set when the game's components are
// registered (SetStreamGunBlocker), so neither class includes the other.
#pragma once

namespace nox
{
class Component;
} // namespace nox

// Sets the blocked-until-release flag of `gun`, a component of type
// GAME_CT_TIMEREWINDSTREAMGUN.
using StreamGunBlocker = void (*)(nox::Component& gun);

// Installs the blocker (null: none; the explosion then blocks nothing).
void SetStreamGunBlocker(StreamGunBlocker blocker);

// Blocks the stream gun of the object named "Hero" when that object resolves, owns a
// GAME_CT_TIMEREWINDSTREAMGUN component and a blocker is installed.
void BlockHeroStreamGun();
