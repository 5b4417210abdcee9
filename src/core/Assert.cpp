/*
 * Sends a failed condition to the installed hook or, with none installed, to a message box and
 * debugger break; nullptr uninstalls the hook.
 */
#include "core/Assert.h"

#include "platform/Dialog.h"

namespace nox
{
namespace
{
AssertHook sHook = nullptr;
}

void SetAssertHook(AssertHook hook)
{
    sHook = hook;
}

AssertHook GetAssertHook()
{
    return sHook;
}

void AssertFailed(const char* condition, const char* file, int line)
{
    if (sHook)
    {
        sHook(condition, file, line);
        return;
    }
    plat::ShowMessageBox("Error", condition, false);
    plat::BreakIfDebuggerAttached();
}
} // namespace nox
