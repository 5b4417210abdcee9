// The game's original sounds: effects, interface sounds and the music loops, each as a
// file name in "assets/sounds/" and its 16-bit mono samples at 22050 Hz.
//
// Loops (music, beams, orbs, rolling) are built to join their end to their start
// without a click: their tones and tremolos complete whole cycles over the loop, and
// noise is cross-faded over the seam.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace soundgen
{
struct NamedSound
{
    std::string mName;
    std::vector<s16> mSamples;
};

std::vector<NamedSound> BuildGameSounds();
} // namespace soundgen
