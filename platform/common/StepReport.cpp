#include "platform/StepReport.h"

#include "platform/Files.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace plat
{
namespace
{
constexpr std::chrono::milliseconds kInterval(200);

// The file named by the environment, and the last report made to it.
struct StepFile
{
    std::string path = GetEnv("NOX_STEP_FILE");
    bool reported = false;
    u64 steps = 0;
    std::chrono::steady_clock::time_point at;
};
} // namespace

void ReportSteps(u64 steps)
{
    static StepFile file;
    if (file.path.empty() || (file.reported && steps == file.steps))
        return;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (file.reported && now - file.at < kInterval)
        return;
    // A report that fails is not tried again before the next one is due.
    file.reported = true;
    file.steps = steps;
    file.at = now;
    char text[24];
    const int length = std::snprintf(text, sizeof(text), "%llu\n", static_cast<unsigned long long>(steps));
    const std::string temporary = file.path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool whole = ::write(fd, text, static_cast<size_t>(length)) == length;
    if (::close(fd) == 0 && whole)
        ::rename(temporary.c_str(), file.path.c_str());
}
} // namespace plat
