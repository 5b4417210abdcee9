/* A library with thread-local storage of its own, for the sanitizer build's leak-check
 * probe to load at run time, as the game loads Mesa's driver (whose LLVM has such storage).
 * The C library then gives each thread that touches the variable a block of the variable's
 * size from malloc, on its first touch: 24 bytes, as LLVM's. Built plain, so that nothing
 * but that touch allocates. */
#include <stddef.h>

static __thread void* sSlots[3];

/* The calling thread's block, allocated on the first call in a thread. */
void** DynamicTlsSlots(void)
{
    return sSlots;
}
