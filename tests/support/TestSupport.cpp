#include "support/TestSupport.h"

#include "core/Logger.h"
#include "platform/AudioFile.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test
{
Recorded& Caught()
{
    static Recorded recorded;
    return recorded;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string SourcePath(const std::string& relative)
{
    return std::string(NOX_SOURCE_DIR) + "/" + relative;
}
std::string LogFile()
{
    return ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath());
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string WriteWav(const std::string& path, int sampleRate, int channels, int frames)
{
    std::vector<s16> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<s16>((i / static_cast<size_t>(channels)) % 40 < 20 ? 1000 : -1000);
    std::string bytes;
    std::string error;
    EXPECT_TRUE(plat::EncodeWav(sampleRate, channels, samples, bytes, &error)) << error;
    EXPECT_TRUE(plat::WriteFileAtomic(path, bytes, &error)) << path << ": " << error;
    return path;
}
} // namespace test
