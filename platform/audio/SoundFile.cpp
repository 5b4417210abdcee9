// Audio files through libsndfile: WAV, OGG, FLAC and the rest it reads.
#include "platform/AudioFile.h"
#include "platform/Files.h"
#include "AudioInternal.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace plat
{
namespace
{
// libsndfile reads the file from memory: it was read whole, within its bound, and a name
// of something that is no regular file (a device, a pipe) never reaches the decoder.
struct MemorySource
{
    const std::string* bytes;
    sf_count_t position;
};

sf_count_t SourceLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemorySource*>(user)->bytes->size());
}

sf_count_t SourceSeek(sf_count_t offset, int whence, void* user)
{
    MemorySource* source = static_cast<MemorySource*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = source->position;
    else if (whence == SEEK_END)
        base = SourceLength(user);
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : SourceLength(user);
    // Kept within the file, so no read starts outside it.
    source->position = std::min(std::max<sf_count_t>(0, target), SourceLength(user));
    return source->position;
}

sf_count_t SourceRead(void* data, sf_count_t count, void* user)
{
    MemorySource* source = static_cast<MemorySource*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, SourceLength(user) - source->position));
    if (n > 0)
        source->bytes->copy(static_cast<char*>(data), static_cast<size_t>(n), static_cast<size_t>(source->position));
    source->position += n;
    return n;
}

sf_count_t SourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SourceTell(void* user)
{
    return static_cast<MemorySource*>(user)->position;
}

bool Within(u64 value, u64 bound)
{
    return bound == 0 || value <= bound;
}

// An open file and what it is read from; closed on every way out.
class SoundFile
{
public:
    SoundFile() = default;
    ~SoundFile()
    {
        if (mFile)
            sf_close(mFile);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // FileNotFound when the file cannot be read at all; FileRefused when it is no regular
    // file, is larger than the limits allow, or its header states channels, a sample rate
    // or a length past them; FileBad when it is not audio or holds no frames.
    AudioResult Open(const char* path, const AudioFileLimits& limits)
    {
        const std::size_t maxBytes =
            limits.maxFileBytes == 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(limits.maxFileBytes);
        switch (ReadFileBounded(path, mBytes, maxBytes))
        {
        case ReadStatus::Ok:
            break;
        case ReadStatus::NotAFile:
        case ReadStatus::TooLarge:
            return AudioResult::FileRefused;
        default:
            return AudioResult::FileNotFound;
        }
        SF_VIRTUAL_IO io = {&SourceLength, &SourceSeek, &SourceRead, &SourceWrite, &SourceTell};
        mSource = {&mBytes, 0};
        mInfo = SF_INFO();
        mFile = sf_open_virtual(&io, SFM_READ, &mInfo, &mSource);
        if (!mFile || mInfo.frames <= 0 || mInfo.channels <= 0 || mInfo.samplerate <= 0)
            return AudioResult::FileBad;
        if ((limits.maxChannels > 0 && mInfo.channels > limits.maxChannels) ||
            (limits.minSampleRate > 0 && mInfo.samplerate < limits.minSampleRate) ||
            (limits.maxSampleRate > 0 && mInfo.samplerate > limits.maxSampleRate))
            return AudioResult::FileRefused;
        // A header that does not know its length says so with the largest count.
        mLengthKnown = mInfo.frames != SF_COUNT_MAX;
        if (mLengthKnown && limits.maxSamples > 0 &&
            static_cast<u64>(mInfo.frames) > limits.maxSamples / static_cast<u64>(mInfo.channels))
            return AudioResult::FileRefused;
        return AudioResult::Ok;
    }

    SNDFILE* File() const { return mFile; }
    const SF_INFO& Info() const { return mInfo; }
    bool LengthKnown() const { return mLengthKnown; }

private:
    std::string mBytes;
    MemorySource mSource = {nullptr, 0};
    SF_INFO mInfo = SF_INFO();
    SNDFILE* mFile = nullptr;
    bool mLengthKnown = false;
};

const sf_count_t kChunkFrames = 4096;
} // namespace

int PlayedChannelCount(int fileChannels, bool mono)
{
    return mono || fileChannels > 2 ? 1 : fileChannels;
}

AudioResult ReadSoundFileInfo(const char* path, const AudioFileLimits& limits, SoundFileInfo& info)
{
    SoundFile file;
    const AudioResult result = file.Open(path, limits);
    if (result != AudioResult::Ok)
        return result;
    const SF_INFO& sf = file.Info();
    u64 frames = static_cast<u64>(sf.frames);
    if (!file.LengthKnown())
    {
        // Counted through, within the same bound as a decoded sound.
        std::vector<s16> chunk(static_cast<size_t>(kChunkFrames * sf.channels));
        frames = 0;
        for (sf_count_t got; (got = sf_readf_short(file.File(), chunk.data(), kChunkFrames)) > 0;)
        {
            frames += static_cast<u64>(got);
            if (!Within(frames * static_cast<u64>(sf.channels), limits.maxSamples))
                return AudioResult::FileRefused;
        }
        if (frames == 0)
            return AudioResult::FileBad;
    }
    info.sampleRate = sf.samplerate;
    info.channels = sf.channels;
    info.frames = frames;
    return AudioResult::Ok;
}

AudioResult DecodeSoundFile(const char* path, bool mono, const AudioFileLimits& limits, SoundFileInfo& info,
                            std::vector<s16>& samples)
{
    samples.clear();
    SoundFile file;
    const AudioResult result = file.Open(path, limits);
    if (result != AudioResult::Ok)
        return result;
    const SF_INFO& sf = file.Info();
    const int fileChannels = sf.channels;
    const int played = PlayedChannelCount(fileChannels, mono);
    std::vector<s16> chunk(static_cast<size_t>(kChunkFrames * fileChannels));
    // The header's frame count is a hint: some formats only know it after decoding, and
    // a file may hold fewer frames than it claims.
    if (file.LengthKnown())
    {
        // Never more than a sound may hold, nor an unbounded claim up front.
        const u64 claimed = static_cast<u64>(sf.frames) * static_cast<u64>(played);
        samples.reserve(
            static_cast<size_t>(std::min<u64>(claimed, limits.maxSamples > 0 ? limits.maxSamples : 1u << 24)));
    }
    for (;;)
    {
        const sf_count_t got = sf_readf_short(file.File(), chunk.data(), kChunkFrames);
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
        if (!Within(samples.size() / static_cast<u64>(played) * static_cast<u64>(fileChannels), limits.maxSamples))
        {
            samples.clear();
            samples.shrink_to_fit();
            return AudioResult::FileRefused;
        }
    }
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
