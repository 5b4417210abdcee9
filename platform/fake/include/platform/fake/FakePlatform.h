// Control of the scripted back end that unit tests link instead of SDL.
//
// Time stands still until a test moves it; sleeps are recorded and advance the clock by
// their length; message boxes are recorded and never shown.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace plat
{
namespace fake
{
struct MessageBoxRecord
{
    std::string caption;
    std::string text;
    bool owned;
};

// Resets every piece of fake state (clock, records, scripted events).
void Reset();

void SetNow(u64 ticks);
void AdvanceSeconds(double seconds);
const std::vector<u32>& Sleeps();

const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
} // namespace fake
} // namespace plat
