// The fixed-size ring of bytes through which every rewind record passes.
//
// Objects and components write their state with the typed Write and read it back with the
// typed Read; values are stored as their raw little-endian bytes, with no tag or padding,
// and a value may straddle the end of the storage (its first bytes at the end, the rest
// at the beginning). Nothing here knows what a record means.
//
// Users read and assign the heads directly: the rewind keeps the write position at which
// each record begins and hands it back later as a read or write position. A position stays
// meaningful for the pool's lifetime, as long as its bytes have not been overwritten.
// Nothing compares the heads: users keep their live data below the capacity.
//
// Write and Read run for every recorded field of every object 60 times a second, so they
// only copy bytes: no allocation, no call. Fields that always go together (an object's ID
// and archetype) go in one call, which checks the end once for all of them. A write
// stores the values whole at the write position; the storage has a margin of kMargin
// bytes before the beginning and after the end, so values that reach past the end spill
// into the margin and are stored again one capacity earlier, where their tail lands at
// the beginning (and their head in the front margin). The margins hold nothing anyone
// reads. A read copies at most two pieces of each value.
//
// The storage is reserved address space: its pages become resident only as records reach
// them, so a large ring costs nothing until it fills.
#pragma once

#include "core/Assert.h"

#include "platform/Types.h"

#include <cstddef>
#include <cstring>
#include <deque>
#include <type_traits>

namespace nox
{
// True for a type the ring stores as its own bytes; false for one whose Write and Read are
// specialised beside it (a handle), which is then written and read alone, never in one
// call with other values.
template <typename T> struct RecordedAsBytes : std::true_type
{
};

class MemoryPool
{
public:
    // A handle in a record: its u32 ID then four zero bytes (the width the records had
    // with 32-bit pointers). The pointer is never stored; it is re-resolved by ID.
    static constexpr int kHandleRecordSize = 8;

    // Reserves `capacity` bytes (zero until written, resident only once touched); both
    // heads and the start mark at the beginning. A capacity below 1 fails an assertion and
    // gives a pool of 1 byte.
    explicit MemoryPool(s32 capacity);
    virtual ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Spare bytes before the beginning and after the end of the storage.
    static constexpr std::size_t kMargin = 64;

    // Appends the values' bytes at the write position, one after the other with nothing
    // between them, wrapping at the end: the same bytes as one call per value, with one
    // check of the end for all of them (a record's fields that always go together).
    template <typename... Ts> void Write(const Ts&... values)
    {
        static_assert(sizeof...(Ts) > 0, "something to write");
        static_assert((IsRecordable<Ts>() && ...), "records hold raw bytes, no pointers");
        static_assert(sizeof...(Ts) == 1 || (RecordedAsBytes<Ts>::value && ...), "a handle goes alone");
        constexpr std::size_t size = (sizeof(Ts) + ...);
        if constexpr (size <= kMargin)
            WriteValues(values...);
        else if constexpr (sizeof...(Ts) == 1)
            WriteBytes(&values..., size);
        else
            (Write(values), ...);
    }

    // Fills the values from the bytes at the read position, in order, wrapping at the end:
    // what Write wrote with the same values, in one call or one per value.
    template <typename... Ts> void Read(Ts&... values)
    {
        static_assert(sizeof...(Ts) > 0, "something to read");
        static_assert((IsRecordable<Ts>() && ...), "records hold raw bytes, no pointers");
        static_assert(sizeof...(Ts) == 1 || (RecordedAsBytes<Ts>::value && ...), "a handle goes alone");
        constexpr std::size_t size = (sizeof(Ts) + ...);
        if constexpr (size <= kMargin)
            ReadValues(values...);
        else if constexpr (sizeof...(Ts) == 1)
            ReadBytes(&values..., size);
        else
            (Read(values), ...);
    }

    // Raw bytes, wrapping at the end like any value (a run of bytes already packed).
    void WriteBytes(const void* source, std::size_t size)
    {
        u8* const at = mWritePos;
        if (__builtin_expect(static_cast<std::size_t>(mEnd - at) > size, 1))
        {
            std::memcpy(at, source, size);
            mWritePos = at + size;
            return;
        }
        WriteAcrossEnd(static_cast<const u8*>(source), size);
    }

    void ReadBytes(void* target, std::size_t size)
    {
        u8* const at = mReadPos;
        if (__builtin_expect(static_cast<std::size_t>(mEnd - at) > size, 1))
        {
            std::memcpy(target, at, size);
            mReadPos = at + size;
            return;
        }
        ReadAcrossEnd(static_cast<u8*>(target), size);
    }

    // WriteBytes for a long run that will not be read again soon: the bytes go to memory
    // without first bringing the lines they land in into the cache.
    void StreamBytes(const void* source, std::size_t size);

    // StoreAt and LoadAt put one value's bytes at `at` and take them from there, with no
    // check of the end: for record writers and readers that checked it themselves.
    // The value's own type at any address: the store is typed, so the compiler knows it
    // changes no pointer of the pool and keeps the heads in registers across writes (a
    // byte copy may alias any member, so the head would be stored again after every field).
    template <typename T> struct Unaligned
    {
        typedef T __attribute__((aligned(1))) Type;
    };

    // Scalars are stored typed; a class (a vector, a quaternion) is copied as bytes, since
    // its assignment operator may assume its own alignment.
    template <typename T> static void StoreAt(u8* at, const T& value)
    {
        if constexpr (std::is_scalar<T>::value)
            *reinterpret_cast<typename Unaligned<T>::Type*>(at) = value;
        else
            std::memcpy(at, &value, sizeof(T));
    }

    // The load mirrors StoreAt: typed for scalars, so the store into `value` is known not
    // to change the read head.
    template <typename T> static void LoadAt(const u8* at, T& value)
    {
        if constexpr (std::is_scalar<T>::value)
            value = *reinterpret_cast<const typename Unaligned<T>::Type*>(at);
        else
            std::memcpy(&value, at, sizeof(T));
    }

    // Puts the write position aside, for overwriting a record in place; nests.
    void SaveWritePosition();
    // Takes back the most recently saved write position and returns it. With nothing
    // saved it fails an assertion and leaves the write position where it is.
    u8* RestoreWritePosition();
    // Heads and start mark back to the beginning; the bytes and saved positions stay.
    void Reset();

    s32 mCapacity;
    u8* mReadPos;
    u8* mWritePos;
    u8* mStartMark;
    // True when the storage is reserved address space (else plain memory from new[]).
    // Declared before the storage, which sets it.
    bool mReserved;
    u8* const mBegin; // storage, fixed at construction (kMargin spare bytes before it)
    u8* const mEnd;   // one past the last byte (kMargin spare bytes after it)
    std::deque<u8*> mSavedWritePositions;

private:
    template <typename T> static constexpr bool IsRecordable()
    {
        // A pointer means nothing once read back.
        return std::is_trivially_copyable<T>::value && !std::is_pointer<T>::value;
    }

    template <typename T> static u8* BytesOf(T& value) { return static_cast<u8*>(static_cast<void*>(&value)); }

    template <typename... Ts> static void StoreAll(u8* at, const Ts&... values)
    {
        std::size_t offset = 0;
        ((StoreAt(at + offset, values), offset += sizeof(Ts)), ...);
    }

    template <typename... Ts> static void LoadAll(const u8* at, Ts&... values)
    {
        std::size_t offset = 0;
        ((LoadAt(at + offset, values), offset += sizeof(Ts)), ...);
    }

    // At most kMargin bytes in all.
    template <typename... Ts> void WriteValues(const Ts&... values)
    {
        u8* at = mWritePos;
        StoreAll(at, values...);
        u8* next = at + (sizeof(Ts) + ...);
        // Past the end: stored again one capacity earlier, as often as values wider than
        // the whole pool need; the last store ends at the beginning or after it.
        while (__builtin_expect(next >= mEnd, 0))
        {
            at -= mCapacity;
            next -= mCapacity;
            StoreAll(at, values...);
        }
        mWritePos = next;
    }

    // At most kMargin bytes in all.
    template <typename... Ts> void ReadValues(Ts&... values)
    {
        u8* const at = mReadPos;
        // Within the storage and its margin, so the comparison is between two pointers of
        // one block.
        u8* const next = at + (sizeof(Ts) + ...);
        if (__builtin_expect(next < mEnd, 1))
        {
            LoadAll(at, values...);
            mReadPos = next;
            return;
        }
        if constexpr (sizeof...(Ts) == 1)
            ReadAcrossEnd(BytesOf(values)..., sizeof(Ts)...);
        else
            (ReadValues(values), ...);
    }

    void WriteAcrossEnd(const u8* source, std::size_t size);
    void ReadAcrossEnd(u8* target, std::size_t size);
    static u8* Storage(s32 capacity, bool& reserved);
};

} // namespace nox
