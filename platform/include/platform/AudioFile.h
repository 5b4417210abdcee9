// Writing audio files, for the asset generator and the tests that need sounds of a known
// length. The game itself only reads audio (through AudioSystem).
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace plat
{
// The bytes of a 16-bit PCM WAV file of interleaved `samples`. False with a reason when
// the arguments make no file (no channels, a rate of 0, samples not whole frames).
bool EncodeWav(int sampleRate, int channels, const std::vector<s16>& samples, std::string& bytes,
               std::string* error = nullptr);
} // namespace plat
