/*
 * Converts fixed-width fields to and from little-endian bytes with shifts, so the result does not
 * depend on the machine's byte order. Wider writes are built from WriteU8, and signed and float
 * fields travel as their 32-bit patterns. Each read asks Have first and moves mPos only on
 * success, so fields must be read in the order they were written.
 */
#include "core/BinaryIO.h"

#include <cstring>

namespace nox
{
void ByteWriter::WriteU8(u8 value)
{
    mOut.push_back(static_cast<char>(value));
}

void ByteWriter::WriteU16(u16 value)
{
    WriteU8(static_cast<u8>(value));
    WriteU8(static_cast<u8>(value >> 8));
}

void ByteWriter::WriteU32(u32 value)
{
    WriteU8(static_cast<u8>(value));
    WriteU8(static_cast<u8>(value >> 8));
    WriteU8(static_cast<u8>(value >> 16));
    WriteU8(static_cast<u8>(value >> 24));
}

void ByteWriter::WriteS32(s32 value)
{
    WriteU32(static_cast<u32>(value));
}

void ByteWriter::WriteF32(f32 value)
{
    static_assert(sizeof(f32) == sizeof(u32), "floats are 32-bit IEEE");
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(bits);
}

void ByteWriter::WriteBytes(const void* data, std::size_t size)
{
    if (size > 0)
        mOut.append(static_cast<const char*>(data), size);
}

// Null data counts as an empty buffer whatever size is given.
ByteReader::ByteReader(const void* data, std::size_t size)
    : mData(static_cast<const u8*>(data)), mSize(data ? size : 0), mPos(0), mFailed(false)
{
}

ByteReader::ByteReader(const std::string& bytes) : ByteReader(bytes.data(), bytes.size())
{
}

bool ByteReader::Have(std::size_t size)
{
    // Compares with what is left, because mPos + size could wrap for a huge size; mPos never
    // exceeds mSize, so the subtraction cannot.
    if (size <= mSize - mPos)
        return true;
    mFailed = true;
    return false;
}

bool ByteReader::ReadU8(u8& value)
{
    if (!Have(1))
        return false;
    value = mData[mPos++];
    return true;
}

bool ByteReader::ReadU16(u16& value)
{
    if (!Have(2))
        return false;
    // Low byte first: 0x34 0x12 gives 0x34 | 0x1200 = 0x1234.
    value = static_cast<u16>(mData[mPos] | (mData[mPos + 1] << 8));
    mPos += 2;
    return true;
}

bool ByteReader::ReadU32(u32& value)
{
    if (!Have(4))
        return false;
    // Widened before shifting, as a u8 would promote to int and a top byte of 0x80 or more would
    // reach its sign bit.
    value = static_cast<u32>(mData[mPos]) | (static_cast<u32>(mData[mPos + 1]) << 8) |
            (static_cast<u32>(mData[mPos + 2]) << 16) | (static_cast<u32>(mData[mPos + 3]) << 24);
    mPos += 4;
    return true;
}

bool ByteReader::ReadS32(s32& value)
{
    // Read into a local, so a failed read leaves value untouched.
    u32 bits;
    if (!ReadU32(bits))
        return false;
    value = static_cast<s32>(bits);
    return true;
}

bool ByteReader::ReadF32(f32& value)
{
    u32 bits;
    if (!ReadU32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool ByteReader::ReadBytes(void* data, std::size_t size)
{
    if (!Have(size))
        return false;
    if (size > 0)
        std::memcpy(data, mData + mPos, size);
    mPos += size;
    return true;
}

bool ByteReader::ReadString(std::string& value, std::size_t size)
{
    if (!Have(size))
        return false;
    value.assign(reinterpret_cast<const char*>(mData + mPos), size);
    mPos += size;
    return true;
}
} // namespace nox
