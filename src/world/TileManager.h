// The hexagonal tiles that make a level's visible ground, and the static meshes built
// from them.
//
// Each tile sits on a cell of the hex grid (the tile manager adds and removes the cell
// under it) and has eight faces numbered as the grid numbers them: 0 to 5 the sides, 6 the
// top, 7 the bottom. A face between two tiles is hidden (0); a showing face holds a variant
// number n >= 1 that picks the part model drawing it. The visible parts are copied, turned
// and moved into place, into a few large containers of at most 65,534 vertices each so
// that 16-bit indices suffice; each container is uploaded to one mesh of the mesh manager.
//
// Files: ".NOXTile" in "assets\tile\" holds one 20-byte record per tile (column, layer,
// row as little-endian s32, then the eight face bytes), no header; the generated meshes
// are saved as model files in "assets\meshes\" and loaded back by the shipping build.
//
// One TileManager exists, owned by the System, created after the grid manager. Update runs
// once per step, last in the world update. Everything runs on the main thread.
#pragma once

#include "core/ObjectAllocator.h"
#include "graphics/MeshData.h"
#include "graphics/TileSource.h"
#include "grid/GridManager.h"

#include "platform/Types.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
class ByteReader;
class Material;
class MaterialManager;
class Mesh;
class MeshManager;
class Shader;
class ShaderManager;

struct HexTile
{
    static constexpr int kFaceCount = 8;

    HexCellKey mKey;
    // 0: hidden; n >= 1: shows part variant n.
    u8 mFace[kFaceCount];
};
static_assert(sizeof(HexTile) == 20, "a tile is one 20-byte file record");

// One vertex of a part model as the generator copies it. The colour of the model file is
// dropped: generated geometry is white.
struct HexPartVertex
{
    glm::vec3 mPosition = glm::vec3(0.0f);
    glm::vec3 mNormal = glm::vec3(0.0f);
    glm::vec3 mBiTangent = glm::vec3(0.0f);
    glm::vec3 mTangent = glm::vec3(0.0f);
    glm::vec2 mTexCoord = glm::vec2(0.0f);
};

// A part model, given around the cell centre with the cell radius as unit.
struct HexPart
{
    std::vector<HexPartVertex> mVertices;
    // Three per triangle, into mVertices.
    std::vector<u16> mIndices;
};

// One generated mesh: CPU lists and the mesh they are uploaded to.
struct HexMeshContainer
{
    // The lists changed since the last upload.
    bool mUploadPending = false;
    std::vector<MeshVertex> mVertices;
    // Three per triangle, into mVertices.
    std::vector<u16> mIndices;
    // Owned by the mesh manager, which frees it when the tile manager is cleared.
    Mesh* mMesh = nullptr;
    // The name mMesh was taken under; the mesh is unloaded by it.
    std::string mMeshName;
};

class TileManager : public TileSource
{
public:
    // Vertices a container may hold once filled by tiles.
    static constexpr u32 kMaxContainerVertices = 65534;
    static constexpr u32 kTopPartCount = 58;
    static constexpr u32 kSidePartCount = 30;
    // Containers a level may name. Real levels need a handful; the bound keeps a damaged
    // count from looping over a huge number of files and meshes.
    static constexpr s32 kMaxLevelMeshes = 1024;

    // The grid and the mesh manager must outlive the tile manager. The material
    // "HexPillars.xml" and the shader "HexMesh.xml" are loaded as kept resources when their
    // managers are given. The part models are not loaded here: call LoadPartModels.
    TileManager(GridManager& grid, MeshManager& meshes, MaterialManager* materials, ShaderManager* shaders);
    // Returns every tile to the pool and deletes any remaining containers; meshes stay
    // with the mesh manager.
    ~TileManager() override;
    TileManager(const TileManager&) = delete;
    TileManager& operator=(const TileManager&) = delete;

    // Reads the 89 part models (88 files) from the meshes folder, replacing any read before.
    // A model that cannot be read leaves an empty part (drawn as nothing) and is reported.
    void LoadPartModels();

    void Init() {}
    void UnInit() {}

    // Adds the grid cell under `key` whatever follows. False when a tile with the key's hash
    // exists. Otherwise culls the new tile's faces against its neighbours, appends its parts
    // to the meshes unless `noMesh`, and then gives every showing face its value from
    // `faces` (8 values) when given.
    bool AddTile(const HexCellKey& key, bool noMesh, const u8* faces = nullptr);
    // Removes the grid cell under `key`, then the tile; the meshes are rebuilt at the next
    // Update. False when there is no tile.
    bool RemoveTile(const HexCellKey& key);
    // Gives a showing face a new variant; hidden faces and absent tiles are left alone.
    void SetTileFace(const HexCellKey& key, int face, u8 value);

    // Hides the faces shared with neighbouring tiles (on both tiles) and shows a hidden face
    // that has no neighbour as variant 1.
    void CullFaces(HexTile& tile);
    // Culls the tile, then appends its visible parts to the current container.
    void BuildTileMesh(HexTile& tile);
    // Appends `part` under `transform` to the current container, or to a new one when the
    // current one would pass kMaxContainerVertices. Requires a current container.
    void AppendPart(const glm::mat4& transform, const HexPart& part);
    // Starts a container whose mesh is "specialHexagonMesh" + its index.
    void NewMeshContainer();

    // Deletes the containers and builds them again from every tile.
    void RegenerateMesh();
    // Deletes every container with its lists; the meshes stay with the mesh manager.
    void ClearMeshData();
    // Uploads every container whose lists changed.
    void UploadMeshes();
    // Once per step: rebuild when tiles were removed or faces changed, then upload.
    void Update();
    // Unloads the containers' meshes, deletes the containers and every tile. The grid is
    // left to the caller.
    void Clear();

    // The tile file's bytes: one record per tile, ordered by the key's hash.
    std::string WriteTileData() const;
    // Adds the tiles of complete records (without meshes); returns how many bytes were left
    // that make no whole record and how many records repeated a tile already present.
    void ReadTileData(ByteReader& in, std::size_t* trailingBytes, u32* duplicates);

    // "assets\tile\" + name, through a temporary file and a rename. False (level 2) when
    // the file cannot be written; any old file stays intact.
    bool SaveTileFile(const std::string& name) const;
    // "assets\tile\" + name replaces the tiles, then the meshes are rebuilt. A file that
    // cannot be opened is logged and the present tiles stay (and are rebuilt). False then.
    bool LoadTileFile(const std::string& name);

    // Writes every container holding vertices as the model file name + its index, after a
    // rebuild when `regenerate`. False when a file could not be written.
    bool SaveLevelMeshes(const std::string& name, bool regenerate);
    // Replaces the containers by `count` saved meshes name + 0 .. name + count - 1. A file
    // that cannot be opened leaves its container empty. Counts above kMaxLevelMeshes are
    // refused down to it.
    void LoadLevelMeshes(const std::string& name, s32 count);

    // The tile with the key's hash, or null.
    const HexTile* FindTile(const HexCellKey& key) const;
    // Every tile ordered by the key's hash: the order of the file and of every rebuild.
    std::vector<const HexTile*> GetTiles() const;
    u32 GetTileCount() const { return static_cast<u32>(mTiles.size()); }
    bool IsDirty() const { return mDirty; }
    s32 GetCurrentWorkingIndex() const { return mCurrentWorkingIndex; }

    const std::vector<HexMeshContainer*>& GetMeshContainers() const { return mMeshDataContainer; }
    Material* GetMaterial() const { return mMaterial; }
    Shader* GetShader() const { return mShader; }
    const glm::mat4& GetWorldMatrix() const { return mWorldMatrix; }

    // What the renderer draws: the containers' meshes that hold geometry, the tile
    // matrix, the tile material.
    std::vector<Mesh*> TileMeshes() const override;
    glm::mat4 TileMatrix() const override { return mWorldMatrix; }
    Material* TileMaterial() const override { return mMaterial; }

    const std::vector<HexPart>& GetTopParts() const { return mTopParts; }
    const std::vector<HexPart>& GetSideParts() const { return mSideParts; }
    const HexPart& GetCompleteTile() const { return mCompleteTile; }

    // The part model files in load order: the complete tile, the 58 top variants, the 30
    // side variants.
    static std::vector<std::string> PartModelNames();

private:
    std::vector<HexTile*> SortedTiles() const;
    HexTile* FindTileMutable(const HexCellKey& key) const;
    // False when the model file could not be read; `part` is then empty.
    bool LoadPart(const std::string& name, HexPart& part);
    void FreeTiles();

    GridManager& mGrid;
    MeshManager& mMeshes;
    std::unordered_map<u32, HexTile*> mTiles;
    ObjectAllocator mTilePool;
    std::vector<HexPart> mTopParts;
    std::vector<HexPart> mSideParts;
    HexPart mCompleteTile;
    s32 mCurrentWorkingIndex;
    std::vector<HexMeshContainer*> mMeshDataContainer;
    bool mDirty;
    Material* mMaterial;
    Shader* mShader;
    glm::mat4 mWorldMatrix;
};
} // namespace nox
