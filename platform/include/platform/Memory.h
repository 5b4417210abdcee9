// Large blocks of address space whose pages cost memory only once they are written.
//
// The rewind reserves its history rings (a few hundred MiB) before the game starts; a
// level that records little must not pay for them in resident memory or in start-up time.
#pragma once

#include <cstddef>

namespace plat
{
// Reserves `bytes` of zero-filled, readable and writable memory without committing it:
// a page becomes resident the first time it is touched. Null when the address space
// cannot be had (or `bytes` is 0).
void* ReserveMemory(std::size_t bytes);

// Gives back a block from ReserveMemory; `bytes` is the size it was reserved with.
// Nothing for null.
void ReleaseMemory(void* block, std::size_t bytes);

// The process's resident memory in bytes, 0 when it cannot be read.
std::size_t ResidentBytes();
} // namespace plat
