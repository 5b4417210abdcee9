// The byte reader under any sequence of reads: the first byte of each step picks the read,
// nothing is read past the end, a failed read consumes nothing, and what was read writes
// back to exactly the bytes it came from.
#include "FuzzSupport.h"

#include "core/BinaryIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first half of the input steers, the second is read.
    const std::size_t steer = size / 2;
    nox::ByteReader in(data + steer, size - steer);
    std::string written;
    nox::ByteWriter out(written);
    for (std::size_t i = 0; i < steer; ++i)
    {
        const std::size_t before = in.Position();
        bool ok = false;
        switch (data[i] % 7)
        {
        case 0: { u8 v = 0; if ((ok = in.ReadU8(v))) out.WriteU8(v); break; }
        case 1: { u16 v = 0; if ((ok = in.ReadU16(v))) out.WriteU16(v); break; }
        case 2: { u32 v = 0; if ((ok = in.ReadU32(v))) out.WriteU32(v); break; }
        case 3: { s32 v = 0; if ((ok = in.ReadS32(v))) out.WriteS32(v); break; }
        case 4: { float v = 0.0f; if ((ok = in.ReadF32(v))) out.WriteF32(v); break; }
        case 5:
        {
            char buffer[64];
            const std::size_t n = data[i] % sizeof(buffer);
            if ((ok = in.ReadBytes(buffer, n)))
                out.WriteBytes(buffer, n);
            break;
        }
        default:
        {
            std::string text;
            if ((ok = in.ReadString(text, data[i] % 97)))
                out.WriteBytes(text.data(), text.size());
            break;
        }
        }
        if (!ok && (in.Position() != before || !in.Failed()))
            std::abort();
        if (in.Position() > in.Size() || in.Remaining() != in.Size() - in.Position())
            std::abort();
    }
    fuzz::ExpectSame(std::string(reinterpret_cast<const char*>(data + steer), in.Position()), written,
                     "the bytes read");
    return 0;
}
