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

template <typename MaskT> class StateWriter
{
public:
    // `delta`: write only what differs from the master's values given to Field.
    StateWriter(MemoryPool& pool, bool delta) : mPool(pool), mMaskAt(pool.mWritePos), mMask(0), mBit(1), mDelta(delta)
    {
        pool.Write(MaskT(0));
    }

    // Patches the mask over its placeholder and leaves the write position after the fields.
    ~StateWriter()
    {
        u8* const end = mPool.mWritePos;
        mPool.mWritePos = mMaskAt;
        mPool.Write(mMask);
        mPool.mWritePos = end;
    }

    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    template <typename T> void Field(const T& value, const T* master)
    {
        if (!mDelta || !master || RecordDiffers(value, *master))
        {
            mMask = static_cast<MaskT>(mMask | mBit);
            mPool.Write(value);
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
            mPool.Write(value ? HashString(value->mResourceName) : u32(0));
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }

    // A handle member: written only when its validity differs from the master's.
    template <typename Holder> void Handle(GameObjectHandle& handle, const Holder* holder, const Holder* master)
    {
        SaveHandleState(handle, holder, master, mMask, mBit, mPool, mDelta && master);
        mBit = static_cast<MaskT>(mBit << 1);
    }

    MaskT GetMask() const { return mMask; }

private:
    MemoryPool& mPool;
    u8* const mMaskAt;
    MaskT mMask;
    MaskT mBit;
    const bool mDelta;
};

template <typename MaskT> class StateReader
{
public:
    explicit StateReader(MemoryPool& pool) : mPool(pool), mMask(0), mBit(1) { pool.Read(mMask); }

    StateReader(const StateReader&) = delete;
    StateReader& operator=(const StateReader&) = delete;

    // Reads the field when its bit is set, else copies the master's value (when there is
    // a master).
    template <typename T> void Field(T& value, const T* master)
    {
        if (mMask & mBit)
            mPool.Read(value);
        else if (master)
            value = *master;
        mBit = static_cast<MaskT>(mBit << 1);
    }

    // Reads what StateWriter::Reference wrote: the resource `find` (u32 hash -> R*, null
    // when nothing is loaded under it) gives for the hash; 0 gives null. A resource no
    // longer loaded leaves the member as it is. Without the bit, the master's pointer.
    template <typename R, typename Find> void Reference(R*& value, R* const* master, Find find)
    {
        if (mMask & mBit)
        {
            u32 hash = 0;
            mPool.Read(hash);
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

    // A handle member: read when its bit is set, else the master's handle at the same
    // place (when there is a master).
    template <typename Holder> void Handle(GameObjectHandle& handle, const Holder* holder, const Holder* master)
    {
        Field(handle, master ? &CounterpartHandle(handle, holder, master) : nullptr);
    }

    MaskT GetMask() const { return mMask; }

private:
    MemoryPool& mPool;
    MaskT mMask;
    MaskT mBit;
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
template <typename MaskT, typename Self> void SaveRecord(Self& self, MemoryPool& pool, const Self* master, bool delta)
{
    StateWriter<MaskT> record(pool, delta && master);
    self.RecordFields(record, master);
}

// Reads back what SaveRecord wrote, walking the same RecordFields.
template <typename MaskT, typename Self> void LoadRecord(Self& self, MemoryPool& pool, const Self* master)
{
    StateReader<MaskT> record(pool);
    self.RecordFields(record, master);
}
} // namespace nox
