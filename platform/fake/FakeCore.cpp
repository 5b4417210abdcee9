#include "platform/Dialog.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "platform/fake/FakePlatform.h"

#include "FakeInternal.h"

namespace plat
{
namespace fake
{
namespace
{
u64 sNow = 0;
std::vector<u32> sSleeps;
std::vector<MessageBoxRecord> sBoxes;
} // namespace

void Reset()
{
    sNow = 0;
    sSleeps.clear();
    sBoxes.clear();
    ResetWindowState();
    ClearQuitRequest();
}

void SetNow(u64 ticks)
{
    sNow = ticks;
}

void AdvanceSeconds(double seconds)
{
    sNow += static_cast<u64>(seconds * 1e9 + 0.5);
}

const std::vector<u32>& Sleeps()
{
    return sSleeps;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return sBoxes;
}

void ClearMessageBoxes()
{
    sBoxes.clear();
}
} // namespace fake

u64 Now()
{
    return fake::sNow;
}

u64 TickFrequency()
{
    return 1000000000ull;
}

void SleepMs(u32 milliseconds)
{
    fake::sSleeps.push_back(milliseconds);
    fake::sNow += static_cast<u64>(milliseconds) * 1000000ull;
}

void ShowMessageBox(const char* caption, const char* text, bool owned)
{
    fake::sBoxes.push_back({caption, text, owned});
}

bool IsNonInteractive()
{
    return true;
}

bool IsShowingMessageBox()
{
    return false;
}
} // namespace plat
