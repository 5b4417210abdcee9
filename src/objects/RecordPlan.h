// Where a class's recorded fields lie in its objects, so that a record at a plain position
// (SaveRecordAt, LoadRecordAt) can be made with a few wide instructions instead of one
// test, one branch and one store per field.
//
// A plan is found once per class, from the first object that records, by walking the
// class's RecordFields with a probe that notes each field's place, size and kind
// (ComponentState.h). It holds the fields' bytes as up to four windows of the object
// (16, 32 or 64 bytes each, inside the object and apart) and, for each byte, where it goes
// in the record (fields back to back in RecordFields order, as the walk writes them).
// Saving loads the windows of the object and of its master, compares them (bytes for
// integers, enumerations, colours and resource pointers; "not equal or unordered" for
// floats, the walk's !=, so a NaN always differs and -0 equals 0), turns the differing
// bytes into the record's mask, permutes the windows into record order and keeps the bytes
// of the differing fields with one compress. Loading expands the recorded bytes over the
// master's (or the object's own) in record order, permutes them back and writes the
// windows whole, the other members' bytes as they were.
//
// The bytes are those of the walk, which stays the reference: a processor without
// AVX-512 (F, BW, DQ, VL, VBMI, VBMI2) and BMI2 uses it, and so does a record the plan does
// not take (a resource pointer that differs from the master's or is written, since the
// record holds the hash of its name, not the pointer). A class whose fields do not fit
// (more than 32, a record longer than 128 bytes, fields spread beyond four windows, a type
// the plan does not know) has no plan and always walks.
//
// The plans are off unless UseWideRecords turns them on (see WideRecordsOn).
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <typeinfo>

namespace nox
{
struct RecordPlan;

// Writes a record at `at` and returns its end. `master` is null for a complete record (no
// delta, or no master).
using RecordSaveFn = u8* (*)(const RecordPlan& plan, const u8* self, const u8* master, u8* at);
// Reads a record from `at` into `self` and returns its end.
using RecordLoadFn = const u8* (*)(const RecordPlan& plan, u8* self, const u8* master, const u8* at);

struct alignas(64) RecordPlan
{
    static constexpr int kWindows = 4;
    static constexpr int kWindowBytes = 64;
    static constexpr int kRecordBytes = 128;
    static constexpr int kFields = 32;

    // Per window: each field's bytes in it (bit b: byte b of the window), 8 fields to a
    // 64-byte row.
    u64 mFieldBytes[kWindows][kFields];
    // Per window byte: the record byte it goes to (bit 6: the second half of the record).
    u8 mToRecordByte[kWindows][kWindowBytes];
    // Per record byte, by halves: the window byte it comes from (window w, byte b:
    // w << 6 | b).
    u8 mFromWindowByte[2][kWindowBytes];

    // Offset of each window in the object.
    u32 mWindowAt[kWindows];
    // The window bytes that belong to a field: the only ones loaded, compared or stored.
    u64 mFieldBytesIn[kWindows];
    // The window's width: 16, 32 or 64 bytes, all inside the object.
    u8 mWindowReach[kWindows];
    // The window's 4-byte lanes holding a float (bit j: bytes 4j to 4j + 3), and the same
    // as bytes.
    u16 mFloatLanes[kWindows];
    u64 mFloatBytes[kWindows];
    // The field bytes compared as they are (all but the floats').
    u64 mWholeBytes[kWindows];
    // The window bytes of resource pointers.
    u64 mReferenceBytes[kWindows];
    // Per record half: a bit at the first byte of each of its fields and at the byte after
    // each (none at the half's end), and the first field in it.
    u64 mFieldStarts[2];
    u64 mFieldEnds[2];
    u8 mFirstFieldOfHalf[2];
    // For a record of one half: its bytes, and the last byte of each field.
    u64 mFieldBytesOfRecord;
    u64 mFieldLastBytes;
    // Bit i for every field, and for the fields that are resource pointers.
    u32 mAllFields;
    u32 mReferences;
    int mWindowCount;
    int mRecordHalves;
    // The wide operations, or the walk when the class has no plan or the processor lacks
    // the instructions; and the walk, which the wide operations leave a record to.
    RecordSaveFn mSave;
    RecordLoadFn mLoad;
    RecordSaveFn mWalkSave;
    RecordLoadFn mWalkLoad;
};

// One field as the probe saw it: where it lies in the object, its size there and in the
// record (a resource pointer is written as a 4-byte hash), how many floats it holds from
// its start (0 for bytes compared as they are, -1 for a type the plan does not know).
struct RecordPlanField
{
    std::size_t mOffset;
    std::size_t mBytes;
    std::size_t mRecordBytes;
    int mFloats;
    bool mReference;
};

// Makes the plan of `type` from its fields in RecordFields order, for records whose mask
// is `maskBytes` wide. A plan without functions when the fields do not fit or the
// processor lacks the instructions.
RecordPlan MakeRecordPlan(const std::type_info& type, const RecordPlanField* fields, int count, bool known,
                          std::size_t objectBytes, int maskBytes, RecordSaveFn walkSave, RecordLoadFn walkLoad);

// Whether the class's records, once one has been made, take the wide path: false for a
// class with no plan, or none made yet. Tests ask it, so that a class whose fields stopped
// fitting does not quietly fall back to the walk.
bool HasWidePlan(const std::type_info& type);

// Whether this processor has what the wide records need (asked once).
bool WideRecordsSupported();

namespace detail
{
extern bool gWideRecords;
}

// Whether records take their plans. Off until UseWideRecords turns them on: for the
// records of the game's objects (a few fields each, objects much alike, so the walk's
// branches are foreseen) the walk has been measured as quick as the plans or quicker;
// the benchmark ComponentRecordSave/Load times the two side by side.
inline bool WideRecordsOn()
{
    return detail::gWideRecords;
}

// Turns the plans on (where the processor has the instructions) or off, so that every
// record is walked field by field; returns the previous setting.
bool UseWideRecords(bool on);
} // namespace nox
