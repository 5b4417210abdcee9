// Audio files through libsndfile: WAV, OGG, FLAC and the rest it reads.
#include "platform/AudioFile.h"
#include "AudioInternal.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace plat
{
namespace
{
// Opens the file; FileNotFound when it cannot be read at all, FileBad when it is not
// audio or holds no frames.
AudioResult Open(const char* path, SNDFILE*& file, SF_INFO& sf)
{
    sf = SF_INFO();
    file = sf_open(path, SFM_READ, &sf);
    if (!file)
    {
        std::FILE* probe = std::fopen(path, "rb");
        if (!probe)
            return AudioResult::FileNotFound;
        std::fclose(probe);
        return AudioResult::FileBad;
    }
    if (sf.frames <= 0 || sf.channels <= 0 || sf.samplerate <= 0)
    {
        sf_close(file);
        file = nullptr;
        return AudioResult::FileBad;
    }
    return AudioResult::Ok;
}
} // namespace

int PlayedChannelCount(int fileChannels, bool mono)
{
    return mono || fileChannels > 2 ? 1 : fileChannels;
}

AudioResult ReadSoundFileInfo(const char* path, SoundFileInfo& info)
{
    SNDFILE* file = nullptr;
    SF_INFO sf;
    const AudioResult result = Open(path, file, sf);
    if (result != AudioResult::Ok)
        return result;
    info.sampleRate = sf.samplerate;
    info.channels = sf.channels;
    info.frames = static_cast<u64>(sf.frames);
    sf_close(file);
    return AudioResult::Ok;
}

AudioResult DecodeSoundFile(const char* path, bool mono, SoundFileInfo& info, std::vector<s16>& samples)
{
    SNDFILE* file = nullptr;
    SF_INFO sf;
    const AudioResult result = Open(path, file, sf);
    if (result != AudioResult::Ok)
        return result;
    const int fileChannels = sf.channels;
    const int played = PlayedChannelCount(fileChannels, mono);
    std::vector<s16> chunk(static_cast<size_t>(4096 * fileChannels));
    samples.clear();
    samples.reserve(static_cast<size_t>(sf.frames) * static_cast<size_t>(played));
    // The header's frame count is a hint: some formats only know it after decoding.
    for (;;)
    {
        const sf_count_t got = sf_readf_short(file, chunk.data(), 4096);
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f)
        {
            const s16* frame = &chunk[static_cast<size_t>(f * fileChannels)];
            if (played == fileChannels)
            {
                samples.insert(samples.end(), frame, frame + fileChannels);
                continue;
            }
            int sum = 0;
            for (int c = 0; c < fileChannels; ++c)
                sum += frame[c];
            samples.push_back(static_cast<s16>(sum / fileChannels));
        }
    }
    sf_close(file);
    if (samples.empty())
        return AudioResult::FileBad;
    info.sampleRate = sf.samplerate;
    info.channels = played;
    info.frames = samples.size() / static_cast<size_t>(played);
    return AudioResult::Ok;
}
} // namespace plat

namespace plat
{
namespace
{
// libsndfile writes through these into a string, so the caller decides how the file is
// stored (through a temporary file, or not at all when nothing changed).
struct MemoryFile
{
    std::string* bytes;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = MemoryLength(user);
    file->position = base + offset;
    return file->position;
}

sf_count_t MemoryRead(void* data, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    const sf_count_t available = std::max<sf_count_t>(0, MemoryLength(user) - file->position);
    const sf_count_t n = std::min(count, available);
    if (n > 0)
        file->bytes->copy(static_cast<char*>(data), static_cast<size_t>(n), static_cast<size_t>(file->position));
    file->position += n;
    return n;
}

sf_count_t MemoryWrite(const void* data, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(file->position + count);
    if (file->bytes->size() < end)
        file->bytes->resize(end);
    file->bytes->replace(static_cast<size_t>(file->position), static_cast<size_t>(count),
                         static_cast<const char*>(data), static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}
} // namespace

bool EncodeWav(int sampleRate, int channels, const std::vector<s16>& samples, std::string& bytes,
               std::string* error)
{
    bytes.clear();
    if (sampleRate <= 0 || channels <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
    {
        if (error)
            *error = "no sample rate, no channels, or samples that are not whole frames";
        return false;
    }
    SF_VIRTUAL_IO io = {&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    MemoryFile file = {&bytes, 0};
    SF_INFO info = SF_INFO();
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out)
    {
        if (error)
            *error = sf_strerror(nullptr);
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const bool written = sf_writef_short(out, samples.data(), frames) == frames;
    sf_close(out);
    if (!written && error)
        *error = "libsndfile wrote fewer frames than given";
    return written;
}
} // namespace plat
