// Ends through the sanitizer build's leak check as the game does (it links the same leak
// checker settings), after giving the check what it met at the game's exits: a library
// loaded at run time whose thread-local block, a heap block of the C library's, starts 16
// bytes past a page. This runtime's hook on __tls_get_addr takes such a block for an older
// C library's and reads the allocator's own header in front of it as the block's range,
// which the check's thread tracer then scans and crashes on; the settings turn the hook off.
//
//   nox_leak_check_probe LIBRARY [plain|held|leak]
//
// LIBRARY is the test library with thread-local storage. "plain" only ends; "held" leaves a
// block of our own reachable only from that library's thread-local block, which the check
// must count as reachable; "leak" leaks a block of our own, which the check must report.
// The probe says on standard output where the thread-local block lies; it ends with status
// 2 when it could not put it there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
constexpr std::uintptr_t kPage = 4096;
// The size of the library's thread-local block, which the C library asks malloc for.
constexpr std::size_t kTlsBlockSize = 3 * sizeof(void*);
// How many heap blocks of that size the probe takes at most before one starts where it
// must: the allocator hands out such blocks one after another, 256 to a page cycle.
constexpr int kMaxTries = 8192;

void* volatile sLastLeaked = nullptr;

// A block of our own, of a size the allocator keeps apart from the thread-local block's.
__attribute__((noinline)) void* MakeOwnBlock()
{
    return std::malloc(1000);
}

// Leaks a block from a thread of its own: once the thread has ended, no stack or register
// that the check scans can still hold the block's address.
__attribute__((noinline)) void* LeakAProbeBlock(void*)
{
    sLastLeaked = MakeOwnBlock();
    sLastLeaked = nullptr;
    return nullptr;
}

__attribute__((noinline)) void* HoldAProbeBlock(void* slots)
{
    static_cast<void**>(slots)[0] = MakeOwnBlock();
    return nullptr;
}

void RunOnAThread(void* (*body)(void*), void* argument)
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, body, argument) == 0)
        pthread_join(thread, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s LIBRARY [plain|held|leak]\n", argv[0]);
        return 2;
    }
    const char* mode = argc > 2 ? argv[2] : "";
    void* library = dlopen(argv[1], RTLD_NOW);
    using Slots = void** (*)();
    const Slots slots = library ? reinterpret_cast<Slots>(dlsym(library, "DynamicTlsSlots")) : nullptr;
    if (!slots)
    {
        std::fprintf(stderr, "LeakCheckProbe: cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }

    // With the quarantines off (the test's environment sets quarantine_size_mb and
    // thread_local_quarantine_size_kb to 0) a freed block is the next one of its size that
    // this thread is given: take blocks of the thread-local block's size until one starts
    // 16 bytes past a page, free that one and touch the library's variable, whose block the
    // C library then allocates in its place.
    static void* taken[kMaxTries];
    int count = 0;
    void* placed = nullptr;
    while (count < kMaxTries && !placed)
    {
        void* block = std::malloc(kTlsBlockSize);
        if (reinterpret_cast<std::uintptr_t>(block) % kPage == 16)
            placed = block;
        else
            taken[count++] = block;
    }
    std::free(placed);
    void** const tls = slots();
    for (int i = 0; i < count; ++i)
        std::free(taken[i]);
    if (!placed || static_cast<void*>(tls) != placed)
    {
        std::printf("LeakCheckProbe: the thread-local block lies at %p, not 16 bytes past a page\n",
                    static_cast<void*>(tls));
        return 2;
    }
    std::printf("LeakCheckProbe: the thread-local block lies at %p, 16 bytes past a page\n", static_cast<void*>(tls));

    if (std::strcmp(mode, "held") == 0)
        HoldAProbeBlock(tls);
    else if (std::strcmp(mode, "leak") == 0)
        RunOnAThread(LeakAProbeBlock, nullptr);
    return 0;
}
