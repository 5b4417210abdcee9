// Little-endian binary reading and writing, shared by the game, the editor and the tools.
//
// Every binary file the program knows (grids, tiles, models) is a sequence of fixed-width
// little-endian fields with no padding. ByteWriter appends such fields to a string that the
// file layer then writes in one piece; ByteReader walks a byte buffer that the file layer
// read in one piece. Neither opens files: parsers take bytes, so tests and tools can feed
// them from memory.
//
// A read that would pass the end of the buffer fails: it returns false, leaves its
// destination untouched, consumes nothing and marks the reader failed. Callers may check
// each read or check Failed() once after a group of reads.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>

namespace nox
{
class ByteWriter
{
public:
    // Appends to `out`; the writer does not own it.
    explicit ByteWriter(std::string& out) : mOut(out) {}

    void WriteU8(u8 value);
    void WriteU16(u16 value);
    void WriteU32(u32 value);
    void WriteS32(s32 value);
    // The IEEE bit pattern of the float, little-endian.
    void WriteF32(f32 value);
    void WriteBytes(const void* data, std::size_t size);

    std::size_t Size() const { return mOut.size(); }

private:
    std::string& mOut;
};

class ByteReader
{
public:
    // Reads from `size` bytes at `data`; the buffer must outlive the reader.
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(const std::string& bytes);

    bool ReadU8(u8& value);
    bool ReadU16(u16& value);
    bool ReadU32(u32& value);
    bool ReadS32(s32& value);
    bool ReadF32(f32& value);
    bool ReadBytes(void* data, std::size_t size);
    // Reads `size` bytes as a string (no terminator in the data).
    bool ReadString(std::string& value, std::size_t size);

    std::size_t Position() const { return mPos; }
    std::size_t Size() const { return mSize; }
    std::size_t Remaining() const { return mSize - mPos; }
    bool AtEnd() const { return mPos == mSize; }
    // True once any read has run past the end.
    bool Failed() const { return mFailed; }

private:
    // True when `size` more bytes are available; marks the reader failed otherwise.
    bool Have(std::size_t size);

    const u8* mData;
    std::size_t mSize;
    std::size_t mPos;
    bool mFailed;
};
} // namespace nox
