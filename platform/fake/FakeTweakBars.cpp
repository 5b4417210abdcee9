// The scripted back end has no bars; it only remembers whether they were started.
#include "platform/TweakBars.h"

namespace plat
{
namespace
{
bool sStarted = false;
}

bool InitTweakBars(const char**)
{
    sStarted = true;
    return true;
}

void TerminateTweakBars()
{
    sStarted = false;
}

bool TweakBarsStarted()
{
    return sStarted;
}
} // namespace plat
