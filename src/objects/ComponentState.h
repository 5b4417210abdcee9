// The change-masked record every component with state writes into the rewind ring.
//
// A class describes its recorded fields once, in one fixed order, in a RecordFields
// template that saving and loading both walk, so a field can never be saved but not
// loaded or read back in another order:
//
//     template <class Record>
//     void SpinComponent::RecordFields(Record& record, const SpinComponent* m)
//     {
//         record.Field(mSpeed, m ? &m->mSpeed : nullptr);
//         record.Field(mAxis, m ? &m->mAxis : nullptr);
//     }
//     void SpinComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
//     {
//         SaveRecord<RecordMask<2>>(*this, *pool, static_cast<const SpinComponent*>(master), delta);
//     }
//     void SpinComponent::LoadState(MemoryPool* pool, const Component* master)
//     {
//         LoadRecord<RecordMask<2>>(*this, *pool, static_cast<const SpinComponent*>(master));
//     }
//
// The Record is a StateWriter when saving and a StateReader when loading.
// The mask is 8, 16 or 32 bits wide, the narrowest with one bit per field (bit 1 for the
// first field). It is written as a placeholder and patched in place at the end, so the
// record is made in one pass with no temporary buffer, and the patch wraps round the end
// of the ring like any other value. With delta on, a field is written only when it
// differs from the master's (floats by IEEE inequality, so a NaN is always written);
// without a master everything is written, and loading then keeps the component's own
// value for an unset bit instead of copying the master's.
//
// A resource the component points at (a mesh, a material) is a Reference: compared by
// identity, stored as the HashString of its name, and found again on loading through the
// lookup the class passes (its manager's FindResource), so the record stays 4 bytes wide
// and still names a resource that was unloaded and loaded again in between.
#pragma once

#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "core/NOXMath.h"
#include "core/Resource.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <type_traits>

namespace nox
{
template <int FieldCount> struct RecordMaskOf
{
    static_assert(FieldCount > 0 && FieldCount <= 32, "a record holds 1 to 32 fields");
    using type = typename std::conditional<FieldCount <= 8, u8,
                                           typename std::conditional<FieldCount <= 16, u16, u32>::type>::type;
};

// The mask type of a class with FieldCount recorded fields.
template <int FieldCount> using RecordMask = typename RecordMaskOf<FieldCount>::type;

template <typename T> inline bool RecordDiffers(const T& value, const T& master)
{
    return value != master;
}
inline bool RecordDiffers(const glm::vec3& a, const glm::vec3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}
inline bool RecordDiffers(const glm::vec4& a, const glm::vec4& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}
inline bool RecordDiffers(const glm::quat& a, const glm::quat& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

// What every record writer does per field: the decision, the mask bit and the next bit.
// Writer supplies Put (a value's bytes at its position); StateWriter puts them into the
// ring, RecordWriter at a plain position, and both make the same bytes from the same
// RecordFields.
template <typename Writer, typename MaskT> class RecordWriting
{
public:
    template <typename T> void Field(const T& value, const T* master)
    {
        if (!mDelta || !master || RecordDiffers(value, *master))
        {
            mMask = static_cast<MaskT>(mMask | mBit);
            static_cast<Writer*>(this)->Put(value);
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }

    // A resource member (a pointer to a Resource the component does not own): compared
    // by identity, written as the u32 HashString of its name (0 for null). `find` is the
    // reader's lookup and is not called here.
    template <typename R, typename Find> void Reference(R* const& value, R* const* master, Find)
    {
        if (!mDelta || !master || value != *master)
        {
            mMask = static_cast<MaskT>(mMask | mBit);
            static_cast<Writer*>(this)->Put(value ? HashString(value->mResourceName) : u32(0));
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }

    MaskT GetMask() const { return mMask; }

protected:
    explicit RecordWriting(bool delta) : mMask(0), mBit(1), mDelta(delta) {}

    MaskT mMask;
    MaskT mBit;
    const bool mDelta;
};

// What every record reader does per field: a field with its bit set is taken from the
// record, else the master's value is copied (when there is a master). Reader supplies
// Take (a value's bytes from its position).
template <typename Reader, typename MaskT> class RecordReading
{
public:
    template <typename T> void Field(T& value, const T* master)
    {
        if (mMask & mBit)
            static_cast<Reader*>(this)->Take(value);
        else if (master)
            value = *master;
        mBit = static_cast<MaskT>(mBit << 1);
    }

    // Reads what Reference wrote: the resource `find` (u32 hash -> R*, null when nothing
    // is loaded under it) gives for the hash; 0 gives null. A resource no longer loaded
    // leaves the member as it is. Without the bit, the master's pointer.
    template <typename R, typename Find> void Reference(R*& value, R* const* master, Find find)
    {
        if (mMask & mBit)
        {
            u32 hash = 0;
            static_cast<Reader*>(this)->Take(hash);
            R* const found = hash != 0 ? find(hash) : nullptr;
            if (found || hash == 0)
                value = found;
        }
        else if (master)
        {
            value = *master;
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }

    MaskT GetMask() const { return mMask; }

protected:
    RecordReading() : mMask(0), mBit(1) {}

    MaskT mMask;
    MaskT mBit;
};

template <typename MaskT> class StateWriter : public RecordWriting<StateWriter<MaskT>, MaskT>
{
    using Base = RecordWriting<StateWriter<MaskT>, MaskT>;
    friend Base;

public:
    // `delta`: write only what differs from the master's values given to Field.
    StateWriter(MemoryPool& pool, bool delta)
        : Base(delta), mPool(pool), mAt(pool.mWritePos), mEnd(pool.mEnd), mMaskAt(pool.mWritePos)
    {
        Put(MaskT(0));
    }

    // Patches the mask over its placeholder and leaves the write position after the fields.
    ~StateWriter()
    {
        if (mEnd - mMaskAt > static_cast<std::ptrdiff_t>(sizeof(MaskT)))
        {
            MemoryPool::StoreAt(mMaskAt, this->mMask);
        }
        else
        {
            mPool.mWritePos = mMaskAt;
            mPool.Write(this->mMask);
        }
        mPool.mWritePos = mAt;
    }

    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    // A handle member: written only when its validity differs from the master's.
    template <typename Holder> void Handle(GameObjectHandle& handle, const Holder* holder, const Holder* master)
    {
        mPool.mWritePos = mAt;
        SaveHandleState(handle, holder, master, this->mMask, this->mBit, mPool, this->mDelta && master);
        mAt = mPool.mWritePos;
        this->mBit = static_cast<MaskT>(this->mBit << 1);
    }

private:
    // The writer keeps its own copy of the write position, so that a store of a field
    // never makes it read the pool's again; the pool's is set at the end of the record.
    // Values go straight to it, and only one that would reach the end of the ring, or a
    // handle, goes through the pool.
    template <typename T> void Put(const T& value)
    {
        if constexpr (RecordedAsBytes<T>::value)
        {
            if (__builtin_expect(mEnd - mAt > static_cast<std::ptrdiff_t>(sizeof(T)), 1))
            {
                MemoryPool::StoreAt(mAt, value);
                mAt += sizeof(T);
                return;
            }
        }
        mPool.mWritePos = mAt;
        mPool.Write(value);
        mAt = mPool.mWritePos;
    }

    MemoryPool& mPool;
    u8* mAt;
    u8* const mEnd;
    u8* const mMaskAt;
};

template <typename MaskT> class StateReader : public RecordReading<StateReader<MaskT>, MaskT>
{
    using Base = RecordReading<StateReader<MaskT>, MaskT>;
    friend Base;

public:
    explicit StateReader(MemoryPool& pool) : mPool(pool), mAt(pool.mReadPos), mEnd(pool.mEnd) { Take(this->mMask); }

    StateReader(const StateReader&) = delete;
    StateReader& operator=(const StateReader&) = delete;

    // A handle member: read when its bit is set, else the master's handle at the same
    // place (when there is a master).
    template <typename Holder> void Handle(GameObjectHandle& handle, const Holder* holder, const Holder* master)
    {
        this->Field(handle, master ? &CounterpartHandle(handle, holder, master) : nullptr);
    }

private:
    // The reader keeps its own copy of the read position, as the writer does, and the
    // pool's follows after every field.
    template <typename T> void Take(T& value)
    {
        if constexpr (RecordedAsBytes<T>::value)
        {
            if (__builtin_expect(mEnd - mAt > static_cast<std::ptrdiff_t>(sizeof(T)), 1))
            {
                MemoryPool::LoadAt(mAt, value);
                mAt += sizeof(T);
                mPool.mReadPos = mAt;
                return;
            }
        }
        mPool.mReadPos = mAt;
        mPool.Read(value);
        mAt = mPool.mReadPos;
    }

    MemoryPool& mPool;
    u8* mAt;
    u8* const mEnd;
};

// A vector recorded as three fields, x, y then z, each with a bit of its own (not as one
// 12-byte field), by a StateWriter or a StateReader.
template <class Record> void RecordEachAxis(Record& record, glm::vec3& value, const glm::vec3* master)
{
    record.Field(value.x, master ? &master->x : nullptr);
    record.Field(value.y, master ? &master->y : nullptr);
    record.Field(value.z, master ? &master->z : nullptr);
}

// Writes `self`'s record: the mask, then the fields its RecordFields lists that differ
// from `master`'s (all of them without delta or without a master).
// Both are flattened: the record's fields are then written or read with the writer's or
// reader's position, mask and bit in registers.
template <typename MaskT, typename Self>
__attribute__((flatten)) void SaveRecord(Self& self, MemoryPool& pool, const Self* master, bool delta)
{
    StateWriter<MaskT> record(pool, delta && master);
    self.RecordFields(record, master);
}

// Reads back what SaveRecord wrote, walking the same RecordFields.
template <typename MaskT, typename Self>
__attribute__((flatten)) void LoadRecord(Self& self, MemoryPool& pool, const Self* master)
{
    StateReader<MaskT> record(pool);
    self.RecordFields(record, master);
}

// The rewind's walk over a step writes and reads its records in linear memory whose room
// it has checked, so a record needs no ring around it: RecordWriter and RecordReader are
// StateWriter and StateReader over a plain position that the caller hands in and gets
// back, in a register rather than through a pool's head, with no check of an end. They
// walk the same RecordFields with the same tests, so the bytes are the same. Handles go
// through the ring only.
template <typename MaskT> class RecordWriter : public RecordWriting<RecordWriter<MaskT>, MaskT>
{
    using Base = RecordWriting<RecordWriter<MaskT>, MaskT>;
    friend Base;

public:
    RecordWriter(u8* at, bool delta) : Base(delta), mAt(at + sizeof(MaskT)), mMaskAt(at) {}

    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Puts the mask before the fields; returns where the record ends.
    u8* Finish()
    {
        MemoryPool::StoreAt(mMaskAt, this->mMask);
        return mAt;
    }

private:
    template <typename T> void Put(const T& value)
    {
        static_assert(RecordedAsBytes<T>::value, "a handle is written through the ring");
        MemoryPool::StoreAt(mAt, value);
        mAt += sizeof(T);
    }

    u8* mAt;
    u8* const mMaskAt;
};

template <typename MaskT> class RecordReader : public RecordReading<RecordReader<MaskT>, MaskT>
{
    using Base = RecordReading<RecordReader<MaskT>, MaskT>;
    friend Base;

public:
    explicit RecordReader(const u8* at) : mAt(at + sizeof(MaskT)) { MemoryPool::LoadAt(at, this->mMask); }

    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Where the record ends.
    const u8* End() const { return mAt; }

private:
    template <typename T> void Take(T& value)
    {
        static_assert(RecordedAsBytes<T>::value, "a handle is read through the ring");
        MemoryPool::LoadAt(mAt, value);
        mAt += sizeof(T);
    }

    const u8* mAt;
};

// Where a class's recorded fields lie in its objects, found once by walking its
// RecordFields, so that the commonest record of all, a component whose every field equals
// its archetype's, is told and written with a few wide compares instead of one per field.
// (Reading such a record field by field is as quick as any copy of the span.)
// The fields must lie within 128 bytes of one another and be of types whose comparison is
// that of their bytes (integers, enumerations, resource pointers, colours) or of floats
// (float and glm vectors of them); otherwise the span is not usable and records are made
// field by field.
struct RecordSpan
{
    static constexpr int kMaxParts = 8;
    static constexpr int kPartBytes = 16;

    // Offset in the object of the first byte compared, and how many 16-byte parts from
    // there are compared (all inside the object).
    u32 mStart;
    int mParts;
    // Per part, the recorded bytes (bit i: byte i of the part) and the 4-byte lanes that
    // hold a float (bit j: bytes 4j to 4j + 3).
    u16 mBytes[kMaxParts];
    u8 mFloatLanes[kMaxParts];
    bool mUsable;
};

template <typename T> struct RecordFloatLanes
{
    // -1: a type whose comparison the span does not know.
    static constexpr int value =
        std::is_same<T, float>::value
            ? 1
            : (std::is_integral<T>::value || std::is_enum<T>::value || std::is_same<T, Color>::value) ? 0 : -1;
};
template <> struct RecordFloatLanes<glm::vec3>
{
    static constexpr int value = 3;
};
template <> struct RecordFloatLanes<glm::vec4>
{
    static constexpr int value = 4;
};
template <> struct RecordFloatLanes<glm::quat>
{
    static constexpr int value = 4;
};

// The Record that finds a class's RecordSpan: it notes where each field lies.
class RecordSpanProbe
{
public:
    RecordSpanProbe(const void* self, std::size_t objectBytes)
        : mSelf(static_cast<const u8*>(self)), mObjectBytes(objectBytes), mCount(0), mKnown(true)
    {
    }

    template <typename T> void Field(const T& value, const T*)
    {
        Add(&value, sizeof(T), RecordFloatLanes<T>::value);
    }
    template <typename R, typename Find> void Reference(R* const& value, R* const*, Find)
    {
        Add(&value, sizeof(R*), 0);
    }

    RecordSpan Finish() const
    {
        RecordSpan span{};
        if (!mKnown || mCount == 0)
            return span;
        std::size_t first = mOffsets[0];
        std::size_t last = 0;
        for (int i = 0; i < mCount; ++i)
        {
            first = mOffsets[i] < first ? mOffsets[i] : first;
            last = mOffsets[i] + mSizes[i] > last ? mOffsets[i] + mSizes[i] : last;
        }
        constexpr std::size_t part = RecordSpan::kPartBytes;
        const std::size_t parts = (last - (first & ~std::size_t(3)) + part - 1) / part;
        if (parts > RecordSpan::kMaxParts || parts * part > mObjectBytes)
            return span;
        // The bytes compared stay inside the object; floats fall on whole lanes.
        std::size_t start = first & ~std::size_t(3);
        if (start + parts * part > mObjectBytes)
            start = (mObjectBytes - parts * part) & ~std::size_t(3);
        if (start > first || last > start + parts * part)
            return span;
        for (int i = 0; i < mCount; ++i)
        {
            const std::size_t at = mOffsets[i] - start;
            for (std::size_t byte = at; byte < at + mSizes[i]; ++byte)
            {
                span.mBytes[byte / part] = static_cast<u16>(span.mBytes[byte / part] | (1u << (byte % part)));
            }
            if (mFloats[i] > 0 && at % 4 != 0)
                return span;
            for (int lane = 0; lane < mFloats[i]; ++lane)
            {
                const std::size_t byte = at + 4 * static_cast<std::size_t>(lane);
                span.mFloatLanes[byte / part] = static_cast<u8>(span.mFloatLanes[byte / part] | (1u << (byte % part / 4)));
            }
        }
        span.mStart = static_cast<u32>(start);
        span.mParts = static_cast<int>(parts);
        span.mUsable = true;
        return span;
    }

private:
    void Add(const void* at, std::size_t bytes, int floats)
    {
        const u8* const field = static_cast<const u8*>(at);
        if (floats < 0 || mCount == kMaxFields || field < mSelf || field + bytes > mSelf + mObjectBytes)
        {
            mKnown = false;
            return;
        }
        mOffsets[mCount] = static_cast<std::size_t>(field - mSelf);
        mSizes[mCount] = bytes;
        mFloats[mCount] = floats;
        ++mCount;
    }

    static constexpr int kMaxFields = 32;
    const u8* mSelf;
    std::size_t mObjectBytes;
    std::size_t mOffsets[kMaxFields];
    std::size_t mSizes[kMaxFields];
    int mFloats[kMaxFields];
    int mCount;
    bool mKnown;
};

// The class's span, found from the first object of the class that asks. Only for classes
// whose RecordFields lists the same fields for every object.
template <typename Self> __attribute__((noinline, cold)) RecordSpan FindSpan(Self& self)
{
    RecordSpanProbe probe(&self, sizeof(Self));
    self.RecordFields(probe, static_cast<const Self*>(nullptr));
    return probe.Finish();
}

template <typename Self> const RecordSpan& SpanOf(Self& self)
{
    static const RecordSpan span = FindSpan(self);
    return span;
}

#if defined(__SSE2__)
// Each recorded byte of `a` equals `b`'s and no recorded float of `a` is a NaN (a NaN
// differs from everything, itself included): then no field differs.
inline bool RecordSpanEqual(const RecordSpan& span, const void* a, const void* b)
{
    const u8* const x = static_cast<const u8*>(a) + span.mStart;
    const u8* const y = static_cast<const u8*>(b) + span.mStart;
    u32 differs = 0;
    for (int part = 0; part < span.mParts; ++part)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + RecordSpan::kPartBytes * part));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + RecordSpan::kPartBytes * part));
        const __m128 f = _mm_castsi128_ps(p);
        differs |= (~static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q))) & span.mBytes[part]) |
                   (static_cast<u32>(_mm_movemask_ps(_mm_cmpunord_ps(f, f))) & span.mFloatLanes[part]);
    }
    return differs == 0;
}

#endif

// SaveRecord and LoadRecord at a plain position: each returns where the record ends.
// SaveRecordAt tells a record of fields all equal to the master's from the class's
// RecordSpan: `self` must be exactly of class Self (the walk's check), and Self's
// RecordFields must list the same fields for every object, never some of them only.
template <typename MaskT, typename Self>
__attribute__((flatten)) u8* SaveRecordAt(Self& self, u8* at, const Self* master, bool delta)
{
#if defined(__SSE2__)
    // Every field as the master's: the record is an empty mask.
    if (delta && master)
    {
        const RecordSpan& span = SpanOf(self);
        if (span.mUsable && RecordSpanEqual(span, &self, master))
        {
            MemoryPool::StoreAt(at, MaskT(0));
            return at + sizeof(MaskT);
        }
    }
#endif
    RecordWriter<MaskT> record(at, delta && master);
    self.RecordFields(record, master);
    return record.Finish();
}

template <typename MaskT, typename Self>
__attribute__((flatten)) const u8* LoadRecordAt(Self& self, const u8* at, const Self* master)
{
    RecordReader<MaskT> record(at);
    self.RecordFields(record, master);
    return record.End();
}
} // namespace nox
