// Tile files: whole records become tiles (without meshes); the tiles write back to bytes
// that read back to the same tiles.
#include "FuzzSupport.h"

#include "core/BinaryIO.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"
#include "grid/GridManager.h"
#include "world/TileManager.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The tiles' text as written after reading `bytes` into a fresh grid and tile manager.
std::string ReadAndWrite(const void* data, std::size_t size)
{
    static nox::MeshManager meshes;
    nox::GridManager grid;
    nox::TileManager tiles(grid, meshes, nullptr, nullptr);
    nox::ByteReader in(data, size);
    std::size_t trailing = 0;
    u32 duplicates = 0;
    tiles.ReadTileData(in, &trailing, &duplicates);
    return tiles.WriteTileData();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string written = ReadAndWrite(data, size);
    fuzz::ExpectSame(written, ReadAndWrite(written.data(), written.size()), "tiles");
    return 0;
}
