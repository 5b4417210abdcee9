#include "support/TestSupport.h"

#include "core/Logger.h"
#include "nox/Config.h"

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

int BoxesContaining(const std::string& text)
{
    int count = 0;
    for (const std::string& box : Caught().errorBoxes)
        count += box.find(text) != std::string::npos;
    return count;
}

std::size_t Boxes(std::size_t editorBoxes)
{
    return NOX_EDITOR ? editorBoxes : 0;
}
} // namespace test
