// The rewind's writes and reads (a record in one call, and field by field) against plain
// copies of the same bytes, and the paged allocator against the system heap for objects
// of one size.
#include "core/MemoryPool.h"
#include "core/ObjectAllocator.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstring>
#include <vector>

#include "SideBySide.h"

namespace
{
// One object's record as the rewind writes it: mask, flags, count, a float, position and
// orientation.
struct Record
{
    // The fields add up to 39 bytes, but alignment puts a padding byte between flags and mask. The
    // benchmarks therefore pass or copy the fields one by one; a copy of the whole struct would
    // move a different number of bytes.
    u8 flags = 3;
    u16 mask = 0x1F;
    u32 id = 1234;
    float speed = 1.5f;
    glm::vec3 position = glm::vec3(1.0f, 2.0f, 3.0f);
    glm::quat orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
};
// The packed size, 39 bytes, in the order flags, mask, id, speed, position, orientation. The plain
// copies' offsets (0, 1, 3, 7, 11, 23) are the running sums of these terms, so a changed field
// means changing both.
constexpr int kRecordBytes = 1 + 2 + 4 + 4 + 12 + 16;
constexpr int kRecordsPerIteration = 1000;
// Not a multiple of the record, so records straddle the end as in the game.
constexpr int kPoolBytes = 1 << 20;

// The record in one call, as fields that always go together are written.
void WriteMemoryPool(benchmark::State& state)
{
    nox::MemoryPool pool(kPoolBytes);
    Record r;
    for (auto _ : state)
    {
        // The pool outlives the iterations, so each batch of 39,000 bytes carries on where the
        // last one stopped. The 1,048,576 bytes hold 26,886 whole records and 22 bytes more, so
        // the end is met about every 27 iterations.
        for (int i = 0; i < kRecordsPerIteration; ++i)
            pool.Write(r.flags, r.mask, r.id, r.speed, r.position, r.orientation);
        // Makes the compiler treat the stored bytes as read by someone; otherwise it could drop
        // stores that nothing in the benchmark looks at.
        benchmark::ClobberMemory();
    }
    // Counts the packed bytes, not sizeof(Record), so that the byte rates of all the read and
    // write benchmarks compare directly.
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(WriteMemoryPool);

// One call per field, as a record whose fields are each written only when they changed.
void WriteMemoryPoolFieldByField(benchmark::State& state)
{
    nox::MemoryPool pool(kPoolBytes);
    Record r;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            pool.Write(r.flags);
            pool.Write(r.mask);
            pool.Write(r.id);
            pool.Write(r.speed);
            pool.Write(r.position);
            pool.Write(r.orientation);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(WriteMemoryPoolFieldByField);

// The same fields copied one after the other into a linear buffer, restarting at its end.
void WriteMemcpy(benchmark::State& state)
{
    std::vector<u8> buffer(kPoolBytes);
    u8* const begin = buffer.data();
    // The last start at which a whole record still fits, itself allowed, hence the test with >
    // below. After 26,886 records the offset is 1,048,554, past the limit of 1,048,537, so the
    // copy restarts and the last 22 bytes stay unused: no record is split here.
    u8* const last = begin + kPoolBytes - kRecordBytes;
    u8* at = begin;
    Record r;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            if (at > last)
                at = begin;
            std::memcpy(at, &r.flags, 1);
            std::memcpy(at + 1, &r.mask, 2);
            std::memcpy(at + 3, &r.id, 4);
            std::memcpy(at + 7, &r.speed, 4);
            std::memcpy(at + 11, &r.position, 12);
            std::memcpy(at + 23, &r.orientation, 16);
            at += kRecordBytes;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(WriteMemcpy);

void ReadMemoryPool(benchmark::State& state)
{
    nox::MemoryPool pool(kPoolBytes);
    // Nothing is written before the reads, so the fill gives them defined bytes. It also touches
    // the memory before the timing starts.
    std::memset(pool.mBegin, 1, kPoolBytes);
    Record r;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            pool.Read(r.flags, r.mask, r.id, r.speed, r.position, r.orientation);
            // Needed for each record: the next read overwrites r, and without this the compiler
            // could discard all but the last.
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(ReadMemoryPool);

void ReadMemoryPoolFieldByField(benchmark::State& state)
{
    nox::MemoryPool pool(kPoolBytes);
    std::memset(pool.mBegin, 1, kPoolBytes);
    Record r;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            // The fields must be read in the order and widths of the one-call form, since the
            // records carry no markers between fields in this layout.
            pool.Read(r.flags);
            pool.Read(r.mask);
            pool.Read(r.id);
            pool.Read(r.speed);
            pool.Read(r.position);
            pool.Read(r.orientation);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(ReadMemoryPoolFieldByField);

void ReadMemcpy(benchmark::State& state)
{
    // Filled with the same byte as the pool in the ring's read benchmarks, so both sides read
    // equal data.
    std::vector<u8> buffer(kPoolBytes, 1);
    const u8* const begin = buffer.data();
    const u8* const last = begin + kPoolBytes - kRecordBytes;
    const u8* at = begin;
    Record r;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            if (at > last)
                at = begin;
            std::memcpy(&r.flags, at, 1);
            std::memcpy(&r.mask, at + 1, 2);
            std::memcpy(&r.id, at + 3, 4);
            std::memcpy(&r.speed, at + 7, 4);
            std::memcpy(&r.position, at + 11, 12);
            std::memcpy(&r.orientation, at + 23, 16);
            at += kRecordBytes;
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetBytesProcessed(state.iterations() * kRecordsPerIteration * kRecordBytes);
}
BENCHMARK(ReadMemcpy);

// The ring's writes and reads against the plain copies, one batch of each in turn (see
// SideBySide.h): the ratio is the ring's time over the copies'.
void RingVersusCopies(benchmark::State& state, bool writing)
{
    // One function serves both directions. The pool, the buffer, the position and r are shared by
    // reference with the two lambdas, so each side continues from its own last position from batch
    // to batch.
    nox::MemoryPool pool(kPoolBytes);
    std::memset(pool.mBegin, 1, kPoolBytes);
    std::vector<u8> buffer(kPoolBytes, 1);
    u8* const begin = buffer.data();
    u8* const last = begin + kPoolBytes - kRecordBytes;
    u8* at = begin;
    Record r;
    const auto ring = [&]
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            if (writing)
            {
                pool.Write(r.flags, r.mask, r.id, r.speed, r.position, r.orientation);
            }
            else
            {
                pool.Read(r.flags, r.mask, r.id, r.speed, r.position, r.orientation);
                benchmark::DoNotOptimize(r);
            }
        }
        // Both lambdas end with the same barrier, in either direction, so its cost falls equally
        // on the two sides of the ratio.
        benchmark::ClobberMemory();
    };
    const auto copies = [&]
    {
        for (int i = 0; i < kRecordsPerIteration; ++i)
        {
            if (at > last)
                at = begin;
            if (writing)
            {
                std::memcpy(at, &r.flags, 1);
                std::memcpy(at + 1, &r.mask, 2);
                std::memcpy(at + 3, &r.id, 4);
                std::memcpy(at + 7, &r.speed, 4);
                std::memcpy(at + 11, &r.position, 12);
                std::memcpy(at + 23, &r.orientation, 16);
            }
            else
            {
                std::memcpy(&r.flags, at, 1);
                std::memcpy(&r.mask, at + 1, 2);
                std::memcpy(&r.id, at + 3, 4);
                std::memcpy(&r.speed, at + 7, 4);
                std::memcpy(&r.position, at + 11, 12);
                std::memcpy(&r.orientation, at + 23, 16);
                benchmark::DoNotOptimize(r);
            }
            at += kRecordBytes;
        }
        benchmark::ClobberMemory();
    };
    bench::RunSideBySide(state, kRecordsPerIteration, 500, ring, copies);
    // These must follow the run, so that nothing it stored under the two names is reported.
    // Erasing a name that is absent does nothing.
    state.counters.erase("bullet_us");
    state.counters.erase("us");
}
void RingWritesVsCopies(benchmark::State& state)
{
    RingVersusCopies(state, true);
}
// With manual time the library reports the time handed to it for each iteration, not the time of
// the whole loop, which here covers both sides.
BENCHMARK(RingWritesVsCopies)->UseManualTime();
void RingReadsVsCopies(benchmark::State& state)
{
    RingVersusCopies(state, false);
}
BENCHMARK(RingReadsVsCopies)->UseManualTime();

// A step's worth of objects made and returned, as components and contacts are.
constexpr int kObjectBytes = 96;
// All 64 objects are live together before the first is returned, so one block freed and handed out
// again cannot serve the batch.
constexpr int kBatch = 64;

void AllocateFreeObjectAllocator(benchmark::State& state)
{
    // Made once outside the timed loop, so its construction and destruction are not measured. Each
    // iteration returns all it took.
    nox::ObjectAllocator allocator(kObjectBytes, 128);
    void* objects[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            objects[i] = allocator.Allocate();
            benchmark::DoNotOptimize(objects[i]);
        }
        // Freed in the order they were made, as in the new/delete benchmark, so both allocators
        // meet the same pattern.
        for (int i = 0; i < kBatch; ++i)
            allocator.Free(objects[i]);
        benchmark::ClobberMemory();
    }
    // One item is an allocation together with its free.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(AllocateFreeObjectAllocator);

void AllocateFreeNewDelete(benchmark::State& state)
{
    struct Object
    {
        u8 bytes[kObjectBytes];
    };
    Object* objects[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            // Without parentheses the bytes stay uninitialized; new Object() would add the
            // clearing of 96 bytes to the time.
            objects[i] = new Object;
            // Lets the pointer escape, since a compiler may otherwise remove a matching new and
            // delete altogether.
            benchmark::DoNotOptimize(objects[i]);
        }
        for (int i = 0; i < kBatch; ++i)
            delete objects[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(AllocateFreeNewDelete);
} // namespace
