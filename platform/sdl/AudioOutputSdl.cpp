#include "platform/Audio.h"

namespace plat
{
// The game plays on the default audio device, or renders into memory without one.
AudioOutputType DefaultAudioOutput()
{
    return AudioOutputType::Automatic;
}
} // namespace plat
