#include "platform/StepReport.h"

#include "nox/Config.h"

#if NOX_TEST_HOOKS
#include "platform/Files.h"

#include <chrono>
#include <string>
#endif

namespace plat
{
#if NOX_TEST_HOOKS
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
    WriteFileAtomic(file.path, std::to_string(steps) + "\n", nullptr, false);
}
#else
void ReportSteps(u64)
{
}
#endif
} // namespace plat
