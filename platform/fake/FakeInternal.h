// Shared state of the fake back end; only platform/fake includes this.
#pragma once

namespace plat
{
namespace fake
{
void ResetWindowState();
} // namespace fake
} // namespace plat
