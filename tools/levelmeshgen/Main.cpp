// levelmeshgen: builds the ground meshes of every tile file in "assets/tile/" and writes
// them as model files in "assets/meshes/", the files a level's "HexMesh" element names, and
// the tiles' cells as a grid file in "assets/grids/", the file its "HexGrid" element names.
//
//     levelmeshgen [root]
//
// `root` is the folder that holds "assets" (default: the current folder). The shipping build
// neither reads tile files nor builds meshes from them: it draws a level's floor from these
// files alone, and its bodies stand on the cells of the grid file. The tile manager builds them from the tile part models exactly as the level
// editor does when it saves a level, so both builds show the same floor. A tile file
// "name.NOXTile" gives "name.NOXModel0", "name.NOXModel1", ... (one per mesh container).
//
// Afterwards every level file that names a tile file in "HexTile" is checked: its "HexMesh"
// element must name the matching models with the count just written, or the floor would be
// missing or cut short in the shipping build. Exit status 1 on any error.
#include "core/Singleton.h"
#include "graphics/MeshManager.h"
#include "grid/GridManager.h"
#include "world/TileManager.h"

#include "platform/Files.h"

#include "../common/ToolErrors.h"

#include <tinyxml2.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
const char kTileSuffix[] = ".NOXTile";

// "level0.NOXTile" -> "level0.NOXModel".
std::string ModelBaseName(const std::string& tileFile)
{
    return tileFile.substr(0, tileFile.size() - (sizeof(kTileSuffix) - 1)) + ".NOXModel";
}

// "level0.NOXTile" -> "level0.NOXGrid".
std::string GridName(const std::string& tileFile)
{
    return tileFile.substr(0, tileFile.size() - (sizeof(kTileSuffix) - 1)) + ".NOXGrid";
}

// The grid file of the tiles' cells, written only when its bytes change.
bool WriteGrid(const nox::GridManager& grid, const std::string& tileFile)
{
    const std::string name = GridName(tileFile);
    std::string existing;
    if (plat::ReadFile("assets/grids/" + name, existing) && existing == grid.WriteGridData())
        return true;
    plat::CreateFolder("assets/grids");
    return grid.SaveGridFile(name);
}

// Builds and writes the meshes of one tile file; the number of meshes, or -1.
int WriteLevelMeshes(const std::string& tileFile)
{
    nox::GridManager grid;
    nox::MeshManager meshes;
    nox::TileManager tiles(grid, meshes, nullptr, nullptr);
    tiles.LoadPartModels();
    if (!tiles.LoadTileFile(tileFile))
        return -1;
    const std::string base = ModelBaseName(tileFile);
    if (!tiles.SaveLevelMeshes(base, true) || !WriteGrid(grid, tileFile))
        return -1;
    // The level names every container, as the level writer counts them.
    const int written = static_cast<int>(tiles.GetMeshContainers().size());
    std::printf("levelmeshgen: %s: %u tiles, %d meshes %s0..\n", tileFile.c_str(), tiles.GetTileCount(), written,
                base.c_str());
    tiles.Clear();
    return written;
}

// Checks a level's "HexMesh" against the meshes written for its "HexTile".
void CheckLevel(const std::string& levelFile, const std::map<std::string, int>& counts)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(("assets/levels/" + levelFile).c_str()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* tile = root ? root->FirstChildElement("HexTile") : nullptr;
    if (!tile || !tile->GetText())
        return;
    const auto written = counts.find(tile->GetText());
    if (written == counts.end())
    {
        std::fprintf(stderr, "levelmeshgen: %s names the missing tile file %s\n", levelFile.c_str(), tile->GetText());
        ++tools::ErrorCount();
        return;
    }
    const tinyxml2::XMLElement* mesh = root->FirstChildElement("HexMesh");
    const std::string base = ModelBaseName(written->first);
    const int count = mesh ? mesh->IntAttribute("Count", -1) : -1;
    if (!mesh || !mesh->GetText() || base != mesh->GetText() || count != written->second)
    {
        std::fprintf(stderr, "levelmeshgen: %s should read <HexMesh Count=\"%d\">%s</HexMesh>\n", levelFile.c_str(),
                     written->second, base.c_str());
        ++tools::ErrorCount();
    }
}
} // namespace

int main(int argc, char** argv)
{
    tools::CountEngineErrors();
    if (argc > 1 && chdir(argv[1]) != 0)
    {
        std::fprintf(stderr, "levelmeshgen: cannot enter %s\n", argv[1]);
        return 1;
    }
    std::map<std::string, int> counts;
    for (const std::string& tileFile : plat::ListFolder("assets/tile", std::string("*") + kTileSuffix))
    {
        const int written = WriteLevelMeshes(tileFile);
        if (written < 0)
        {
            std::fprintf(stderr, "levelmeshgen: %s: the meshes could not be built or written\n", tileFile.c_str());
            ++tools::ErrorCount();
            continue;
        }
        counts[tileFile] = written;
    }
    for (const std::string& level : plat::ListFolder("assets/levels", "*.xml"))
        CheckLevel(level, counts);
    nox::NOXDeleteSingletons();
    return tools::ErrorCount() == 0 ? 0 : 1;
}
