// Grid files: whole records become cells, duplicates and trailing bytes are dropped; the
// cells write back to bytes that read back to the same cells.
#include "FuzzSupport.h"

#include "core/BinaryIO.h"
#include "grid/GridManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::GridManager grid;
    nox::ByteReader in(data, size);
    std::size_t trailing = 0;
    grid.ReadGridData(in, &trailing);
    const std::string written = grid.WriteGridData();

    nox::GridManager again;
    nox::ByteReader reread(written);
    std::size_t trailingAgain = 0;
    again.ReadGridData(reread, &trailingAgain);
    fuzz::ExpectSame(written, again.WriteGridData(), "a grid");
    if (trailingAgain != 0)
        fuzz::ExpectSame(written, std::string(), "a grid without trailing bytes");
    return 0;
}
