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
#include "core/Resource.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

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

// SaveRecord and LoadRecord at a plain position: each returns where the record ends.
template <typename MaskT, typename Self>
__attribute__((flatten)) u8* SaveRecordAt(Self& self, u8* at, const Self* master, bool delta)
{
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
