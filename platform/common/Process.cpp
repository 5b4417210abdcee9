#include "platform/Process.h"

#include <csignal>
#include <initializer_list>

namespace plat
{
namespace
{
volatile std::sig_atomic_t sQuitRequested = 0;

void OnQuitSignal(int)
{
    sQuitRequested = 1;
}
} // namespace

void InstallQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A signal that interrupts a blocking call lets the call go on; the flag is read later.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool QuitRequested()
{
    return sQuitRequested != 0;
}

void ClearQuitRequest()
{
    sQuitRequested = 0;
}
} // namespace plat
