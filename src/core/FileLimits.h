// The bounds on what a file may ask of the game. Levels and archetypes name images, fonts,
// particle systems, shader descriptions, materials, sounds, AI machines and menus, so any
// of these may come from a hostile or broken level: every size and count such a file
// states is checked against a bound named here before anything is allocated for it or
// any work is done per unit of it. A value past its bound is refused or cut down to the
// bound, with one log line naming the file, by the loader that reads it.
//
// The bounds sit far above what the game's own assets need, so a designer never meets
// them by accident.
#pragma once

#include "platform/Types.h"

#include <cstddef>

namespace nox
{
namespace limits
{
// Any one asset file read whole (XML, font descriptions, shader sources, images, sounds).
constexpr std::size_t kMaxAssetFileBytes = 64u * 1024u * 1024u;

// Images: width and height each; the RGBA bytes of the largest (256 MiB) stay far from
// wrapping 32 bits.
constexpr u32 kMaxImageSide = 8192;

// Bitmap fonts: a font has exactly one page (and one page image: further "page" lines are
// not looked at); a glyph lies within the page, which is no larger than an image may be.
constexpr int kFontPages = 1;

// Resources other than meshes that one file may name, each of which is loaded: a
// material's maps, a particle system's shaders and materials. Past the bound the names are
// not looked at.
constexpr std::size_t kMaxNamedResources = 16;

// Particles alive at once in one emitter (a burst's SpawnNum; a stream's lifetime over its
// SpawnTime), and the meshes one particle system may name.
constexpr u32 kMaxParticlesPerEmitter = 10000;
constexpr std::size_t kMaxParticleMeshes = 64;

// Source files joined into one stage of a shader program, and the bytes of one source.
constexpr std::size_t kMaxShaderSourceFiles = 16;
constexpr std::size_t kMaxShaderSourceBytes = 1024u * 1024u;

// Sounds: decoded samples of one sound (all channels; ten minutes of 48 kHz stereo), the
// channels and the sample rates a sound file may have.
constexpr u64 kMaxSoundSamples = 48000ull * 2ull * 600ull;
constexpr int kMaxSoundChannels = 8;
constexpr int kMinSoundSampleRate = 1000;
constexpr int kMaxSoundSampleRate = 384000;

// AI: machines of one AI component (a rewind record counts them in one byte) and states of
// one machine.
constexpr std::size_t kMaxStateMachines = 255;
constexpr std::size_t kMaxAIStates = 256;

// Menus: button behaviours of one UI component, and the characters of one on-screen text.
constexpr std::size_t kMaxButtonBehaviours = 64;
constexpr std::size_t kMaxTextLength = 4096;
} // namespace limits
} // namespace nox
