#include "platform/Audio.h"

namespace plat
{
// Unit tests hear nothing and step every sound themselves.
AudioOutputType DefaultAudioOutput()
{
    return AudioOutputType::Null;
}
} // namespace plat
