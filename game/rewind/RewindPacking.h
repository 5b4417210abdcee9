// The packed form of the rewind history: how one object's record in one step is stored
// as its difference from the same object's record in the step before, and how the
// records of a key step are stored whole.
//
// A section is a run of entries in ascending object ID, followed by a block table that
// lets a reader find one object without walking the whole section: for every 64th entry
// its object ID and its offset in the section (two u32 each). Entries start with the gap
// from the previous entry's ID (the first from 0) as a varint.
//
// A difference entry turns record P (the object's bytes in the older step) into record C
// (its bytes in the newer one); either may be absent (length 0: the object appears or
// disappears). After the ID gap come C's length times 2, plus 1 when P's length differs,
// then P's length in that case (varints), then the body: the bytes of P XOR C over the
// longer length (the shorter one padded with zeros) with the zero bytes packed out. The
// body is a summary (one bit per group of 8 bytes, 8 groups to a byte, set for a group
// with any non-zero byte), then for each set group in order its mask byte (one bit per
// non-zero byte), then all the non-zero bytes in order. With the masks ahead of the bytes
// a reader knows where every group's bytes start without walking them one group after
// another. XOR is its own inverse, so the same entry turns C back into P: the history is
// walked in both directions with one difference per step. A record that did not change
// between the steps has no entry.
//
// A whole entry (key steps) is the ID gap, the record's length and its bytes.
//
// Readers may read up to 8 bytes past a record's or a section's end, and writers may write
// up to 9 bytes past what they write: every buffer keeps kSlack bytes after its data.
//
// Packing a body and applying one run for every moving object at every step and load:
// RewindPacking.cpp does it 64 bytes at a time with byte compresses where the processor
// has them (AVX-512 VBMI2), else a group at a time with byte shuffles (SSSE3), else byte
// by byte; all give the same bytes.
#pragma once

#include "platform/Types.h"

#include <cstring>

namespace rewindpack
{
// Room every buffer keeps after its data for the word-wise reads and writes.
constexpr u32 kSlack = 16;
// Entries between two rows of a section's block table.
constexpr u32 kBlockEntries = 64;
constexpr u32 kBlockRowBytes = 8;

inline u8* PutVarint(u8* out, u32 value)
{
    while (value >= 0x80)
    {
        *out++ = static_cast<u8>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<u8>(value);
    return out;
}

inline const u8* GetVarint(const u8* in, u32& value)
{
    if (*in < 0x80)
    {
        value = *in;
        return in + 1;
    }
    u32 result = 0;
    for (int shift = 0; shift < 35; shift += 7)
    {
        const u8 byte = *in++;
        result |= static_cast<u32>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    value = result;
    return in;
}

inline u64 LoadWord(const u8* at)
{
    u64 word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

inline void StoreWord(u8* at, u64 word)
{
    std::memcpy(at, &word, sizeof(word));
}

// Bytes `offset` to `offset` + 8 of a record of `bytes` bytes as a little-endian word, the
// bytes past its end read as 0.
inline u64 RecordWord(const u8* record, u32 bytes, u32 offset)
{
    if (offset + 8 <= bytes)
        return LoadWord(record + offset);
    if (offset >= bytes)
        return 0;
    return LoadWord(record + offset) & ((u64(1) << (8 * (bytes - offset))) - 1);
}

// One bit per byte of the 64-byte block `block` (bit 0 its first byte), set for the bytes
// that lie within a record of `bytes` bytes: the wide way loads and applies a block under
// it. Not BZHI of the bytes left: it takes only the low 8 bits of its count, so a block
// with 256 bytes or more after its start would lose bytes that changed.
inline u64 BytesInBlock(u32 bytes, u32 block)
{
    const u32 offset = block * 64;
    if (bytes <= offset)
        return 0;
    const u32 left = bytes - offset;
    return left >= 64 ? ~u64(0) : (u64(1) << left) - 1;
}

// One bit per byte of the word, set for the non-zero bytes (bit 0 the lowest byte).
inline u32 NonZeroBytes(u64 word)
{
    const u64 low7 = 0x7F7F7F7F7F7F7F7Full;
    const u64 high = (((word & low7) + low7) | word) & ~low7;
    return static_cast<u32>(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// Set bits of a byte.
inline u32 BitsOfByte(u32 byte)
{
    byte = (byte & 0x55) + (byte >> 1 & 0x55);
    byte = (byte & 0x33) + (byte >> 2 & 0x33);
    return (byte & 0x0F) + (byte >> 4);
}

inline u32 Groups(u32 bytes)
{
    return (bytes + 7) / 8;
}

inline u32 SummaryBytes(u32 bytes)
{
    return (Groups(bytes) + 7) / 8;
}

// The most bytes a difference entry of records of these lengths takes.
inline u32 DifferenceBound(u32 prevBytes, u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    return 3 * 5 + SummaryBytes(bytes) + 9 * Groups(bytes);
}

// The most bytes a whole entry of a record of that length takes.
inline u32 WholeBound(u32 bytes)
{
    return 2 * 5 + bytes;
}

// Appends the body turning `prev` into `cur` (records of those lengths) and returns its
// end; a body of nothing but its summary (all zero) says the records are equal.
u8* PackBody(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);

// Appends the head of a difference entry: the gap to the previous entry's id, the new
// length with a flag telling whether it changed, and then the old length.
inline u8* WriteDifferenceHeader(u8* out, u32 idGap, u32 prevBytes, u32 curBytes)
{
    out = PutVarint(out, idGap);
    if (prevBytes == curBytes)
        return PutVarint(out, curBytes << 1);
    out = PutVarint(out, curBytes << 1 | 1);
    return PutVarint(out, prevBytes);
}

// Appends the entry turning `prev` into `cur` and returns the end of what it wrote; returns
// `out` itself (nothing kept) when the two records are equal.
inline u8* WriteDifference(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    u8* const start = out;
    out = WriteDifferenceHeader(out, idGap, prevBytes, curBytes);
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    u8* const end = PackBody(out, prev, prevBytes, cur, curBytes);
    // Records of one length whose bytes are all equal: nothing to keep.
    return prevBytes == curBytes && end == out + SummaryBytes(bytes) ? start : end;
}

// What WriteDifference and WriteDifferenceWide are.
using EntryWriter = u8* (*)(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);

// Appends a whole entry.
inline u8* WriteWhole(u8* out, u32 idGap, const u8* record, u32 bytes)
{
    out = PutVarint(out, idGap);
    out = PutVarint(out, bytes);
    std::memcpy(out, record, bytes);
    return out + bytes;
}

struct EntryHeader
{
    u32 mIDGap;
    // A difference entry: the two lengths. A whole entry: both the record's length.
    u32 mPrevBytes;
    u32 mCurBytes;
};

inline const u8* ReadDifferenceHeader(const u8* in, EntryHeader& header)
{
    in = GetVarint(in, header.mIDGap);
    u32 lengths = 0;
    in = GetVarint(in, lengths);
    header.mCurBytes = lengths >> 1;
    header.mPrevBytes = header.mCurBytes;
    if (lengths & 1)
        in = GetVarint(in, header.mPrevBytes);
    return in;
}

inline const u8* ReadWholeHeader(const u8* in, EntryHeader& header)
{
    in = GetVarint(in, header.mIDGap);
    in = GetVarint(in, header.mCurBytes);
    header.mPrevBytes = header.mCurBytes;
    return in;
}

inline u32 BodyBytes(const EntryHeader& header)
{
    return header.mPrevBytes > header.mCurBytes ? header.mPrevBytes : header.mCurBytes;
}

// XORs a difference body over `bytes` bytes into `record` (which has room for them and
// the slack after them) and returns the end of the body.
const u8* ApplyBody(const u8* in, u8* record, u32 bytes);

inline const u8* SkipBody(const u8* in, u32 bytes)
{
    const u32 summaryBytes = SummaryBytes(bytes);
    u32 groups = 0;
    for (u32 s = 0; s < summaryBytes; ++s)
        groups += BitsOfByte(in[s]);
    const u8* masks = in + summaryBytes;
    u32 changed = 0;
    for (u32 g = 0; g < groups; ++g)
        changed += BitsOfByte(masks[g]);
    return masks + groups + changed;
}

// The ways PackBody and ApplyBody take, named for the tests that hold them to the same
// bytes: a byte at a time, with byte shuffles (only where HasShuffles says the processor
// has them) and 64 bytes at a time (only where HasWide says so).
bool HasShuffles();
bool HasWide();
u8* PackBodyBytewise(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);
const u8* ApplyBodyBytewise(const u8* in, u8* record, u32 bytes);
#if defined(__x86_64__)
u8* PackBodyShuffled(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);
const u8* ApplyBodyShuffled(const u8* in, u8* record, u32 bytes);
u8* PackBodyWide(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);
u8* WriteDifferenceWide(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes);
const u8* ApplyBodyWide(const u8* in, u8* record, u32 bytes);
#endif

// The entry of object `id` in a section of `entries` entries and `bytes` bytes (block
// table included); `whole` for a section of whole entries. Null when the section has no
// entry for it; else the start of its body, with its header.
const u8* FindEntry(const u8* section, u32 bytes, u32 entries, bool whole, u32 id, EntryHeader& header);
} // namespace rewindpack
