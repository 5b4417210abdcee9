#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace plat
{
void* ReserveMemory(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // Private anonymous pages are zero-filled on first touch; MAP_NORESERVE keeps the
    // reservation out of the commit charge, so only touched pages count.
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void ReleaseMemory(void* block, std::size_t bytes)
{
    if (block)
        munmap(block, bytes);
}

std::size_t ResidentBytes()
{
    // statm: total pages, then resident pages.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long total = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &total, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
} // namespace plat
