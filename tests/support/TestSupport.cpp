#include "support/TestSupport.h"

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
} // namespace test
