/*
 * Keeps a level's hexagonal tiles and turns them into batched meshes. Tiles sit in a map keyed by
 * their cell's hash; each holds eight face values, 0 for a face hidden by a neighbour and
 * otherwise one more than the index of the part model to draw. Adding a tile hides the touching
 * faces and can append its geometry to the current container at once. Removing or repainting one
 * only sets a flag, and the next Update rebuilds the containers and uploads those with pending
 * data. LoadPartModels has to run before tiles are meshed, or their faces add no geometry.
 */
#include "world/TileManager.h"

#include "core/Assert.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "graphics/ModelFile.h"
#include "graphics/ShaderManager.h"

#include "platform/Files.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

namespace nox
{
namespace
{
// One saved tile is three 32-bit cell coordinates and one byte per face: 3 x 4 + 8 = 20.
// WriteTileData and ReadTileData must both keep to this size.
constexpr std::size_t kRecordBytes = 20;
constexpr std::size_t kStartBuckets = 8;
constexpr u32 kTilesPerPage = 4096;

// Faces in the order their parts are appended.
constexpr int kBuildOrder[HexTile::kFaceCount] = {6, 7, 0, 5, 1, 3, 2, 4};

// Sides 0 to 5 face each other three apart (1 and 4, 2 and 5), and 6 and 7 are top and bottom. The
// pairs must agree with the directions of GridManager::GetNeighbourCell, or CullFaces would hide
// the wrong face of a neighbour.
int OppositeFace(int face)
{
    static const int kOpposite[HexTile::kFaceCount] = {3, 4, 5, 0, 1, 2, 7, 6};
    return kOpposite[face];
}

// sin 60 degrees from the 32-bit value of pi/3, computed in double, stored as a float.
float Sin60()
{
    const float thirdPi = 1.0471975803375244f;
    return static_cast<float>(std::sin(static_cast<double>(thirdPi)));
}

// glm stores matrices by column, so x, y and z are where the part's own axes end up, scale
// included, and origin is the translation.
glm::mat4 Columns(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z, const glm::vec3& origin)
{
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

// The transform that turns a part for `face` about the vertical (tops and sides are given
// for the top face and face 0), scales it by the radius and moves it to `centre`.
glm::mat4 FaceTransform(int face, float r, const glm::vec3& centre)
{
    // With r = 2, h is 1 and s about 1.73. Face 5 then sends the part's x axis to (1, 0, 1.73),
    // still of length 2 but turned by 60 degrees; the other slanted sides differ only in the
    // signs.
    const float s = Sin60() * r;
    const float h = 0.5f * r;
    const glm::vec3 up(0.0f, r, 0.0f);
    switch (face)
    {
    // The bottom is the top part given a half turn about x. Negating both y and z keeps the
    // determinant positive, so triangles keep their winding; negating y alone would mirror them.
    case 7:
        return Columns(glm::vec3(r, 0, 0), glm::vec3(0, -r, 0), glm::vec3(0, 0, -r), centre);
    case 5:
        return Columns(glm::vec3(h, 0, s), up, glm::vec3(-s, 0, h), centre);
    case 1:
        return Columns(glm::vec3(h, 0, -s), up, glm::vec3(s, 0, h), centre);
    case 3:
        return Columns(glm::vec3(-r, 0, 0), up, glm::vec3(0, 0, -r), centre);
    case 2:
        return Columns(glm::vec3(-h, 0, -s), up, glm::vec3(s, 0, -h), centre);
    case 4:
        return Columns(glm::vec3(-h, 0, s), up, glm::vec3(-s, 0, -h), centre);
    default: // 6, 0 and the complete tile
        return Columns(glm::vec3(r, 0, 0), up, glm::vec3(0, 0, r), centre);
    }
}

// A direction under the transform's 3x3 part, unit length; a zero vector stays zero
// rather than turning into NaNs on the GPU.
glm::vec3 TransformDirection(const glm::mat3& m, const glm::vec3& v)
{
    const glm::vec3 t = m * v;
    const float length = glm::length(t);
    return length > 0.0f ? t / length : t;
}

// Directions can use the plain 3x3 part, without an inverse transpose, because FaceTransform only
// rotates and scales evenly. A transform with uneven scale would bend the normals.
MeshVertex TransformPartVertex(const glm::mat4& m, const glm::mat3& basis, const HexPartVertex& v)
{
    MeshVertex out;
    out.mPosition = glm::vec3(m * glm::vec4(v.mPosition, 1.0f));
    out.mTexCoord = v.mTexCoord;
    out.mNormal = TransformDirection(basis, v.mNormal);
    out.mBiTangent = TransformDirection(basis, v.mBiTangent);
    out.mTangent = TransformDirection(basis, v.mTangent);
    out.mColor = glm::vec4(1.0f);
    return out;
}

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}
} // namespace

// Either resource manager may be null, and its pointer then stays null. No part model is loaded
// here.
TileManager::TileManager(GridManager& grid, MeshManager& meshes, MaterialManager* materials, ShaderManager* shaders)
    : mGrid(grid), mMeshes(meshes), mTiles(kStartBuckets), mTilePool(sizeof(HexTile), kTilesPerPage),
      mCurrentWorkingIndex(-1), mDirty(false), mMaterial(nullptr), mShader(nullptr), mWorldMatrix(1.0f)
{
    if (materials)
        mMaterial = materials->LoadResource("HexPillars.xml", true);
    if (shaders)
        mShader = shaders->LoadResource("HexMesh.xml", true);
}

// Frees the tiles and containers but leaves the mesh resources with the mesh manager; Clear is
// what unloads those.
TileManager::~TileManager()
{
    FreeTiles();
    ClearMeshData();
}

// The order is part of the tile file format: a face value v draws entry v - 1 of its set, so top
// value 3 is HexagonTile_002_r1. First comes the complete tile, then 58 top parts, then 30 side
// parts. Inserting or reordering names changes how saved levels look.
std::vector<std::string> TileManager::PartModelNames()
{
    std::vector<std::string> names;
    names.push_back("HexTile_Default.NOXModel");

    names.push_back("HexTile_Default_TopFace.NOXModel");
    names.push_back("HexagonTile_001.NOXModel");
    for (int design = 2; design <= 9; ++design)
        for (int turn = 1; turn <= 6; ++turn)
            names.push_back(Format("HexagonTile_%03d_r%d.NOXModel", design, turn));
    for (int turn = 1; turn <= 5; ++turn)
        names.push_back(Format("HexagonTile_%03d_r%d.NOXModel", 10, turn));
    // This name already stands at top index 7, and here it also fills index 55. Dropping it would
    // move the next two names down from 56 and 57 and change what their stored face values draw.
    names.push_back("HexagonTile_002_r6.NOXModel");
    names.push_back("HexagonTile_011.NOXModel");
    names.push_back("HexagonTile_012.NOXModel");

    names.push_back("HexTile_Default_Side01.NOXModel");
    // Families of side designs and how many variants each has.
    static const int kSideVariants[13] = {3, 3, 3, 3, 3, 4, 4, 1, 1, 1, 1, 1, 1};
    // Side index 0 is the default part, and families 1 to 5 fill 1 to 15. Family 6, variant 2 is
    // therefore index 17, chosen by face value 18.
    for (int family = 1; family <= 13; ++family)
        for (int variant = 1; variant <= kSideVariants[family - 1]; ++variant)
            names.push_back(Format("HexagonTile_SidePart%02d_%02d.NOXModel", family, variant));
    return names;
}

// The part is emptied first, so a failed load leaves one without vertices, which appends nothing.
// Vertex colours are not kept; TransformPartVertex writes white.
bool TileManager::LoadPart(const std::string& name, HexPart& part)
{
    part = HexPart();
    ModelData model;
    const ModelFileStatus status = LoadModelFile(name, model);
    if (status != NOX_MODEL_OK)
    {
        // A rejected file has been reported by the reader already.
        if (status == NOX_MODEL_MISSING)
            NOX_LOG(1) << "TileManager::LoadPart | Unable to load part model: "
                       << PathManager::Instance()->GetPath(NOX_PATH_MESHES, name) << std::endl;
        return false;
    }
    part.mVertices.reserve(model.mMesh.mAttribs.size());
    for (const MeshVertex& v : model.mMesh.mAttribs)
    {
        HexPartVertex p;
        p.mPosition = v.mPosition;
        p.mNormal = v.mNormal;
        p.mBiTangent = v.mBiTangent;
        p.mTangent = v.mTangent;
        p.mTexCoord = v.mTexCoord;
        part.mVertices.push_back(p);
    }
    part.mIndices = std::move(model.mMesh.mIndices);
    return true;
}

// Walks the name list with a single running index, so kTopPartCount and kSidePartCount must add up
// with the complete tile to the list's length. A failed part keeps its slot, so later parts do not
// shift.
void TileManager::LoadPartModels()
{
    const std::vector<std::string> names = PartModelNames();
    mTopParts.assign(kTopPartCount, HexPart());
    mSideParts.assign(kSidePartCount, HexPart());
    u32 failed = 0;
    std::size_t next = 0;
    if (!LoadPart(names[next++], mCompleteTile))
        ++failed;
    for (HexPart& part : mTopParts)
        if (!LoadPart(names[next++], part))
            ++failed;
    for (HexPart& part : mSideParts)
        if (!LoadPart(names[next++], part))
            ++failed;
    if (failed > 0)
        NOX_LOG(2) << "TileManager::LoadPartModels | " << failed << " of " << names.size()
                   << " tile part models could not be loaded; their faces draw nothing" << std::endl;
}

HexTile* TileManager::FindTileMutable(const HexCellKey& key) const
{
    auto it = mTiles.find(HexCellKeyHash(key));
    return it == mTiles.end() ? nullptr : it->second;
}

const HexTile* TileManager::FindTile(const HexCellKey& key) const
{
    return FindTileMutable(key);
}

// Sorting by hash makes the order independent of the map's buckets, so the same tiles give the
// same file bytes and the same mesh layout.
std::vector<HexTile*> TileManager::SortedTiles() const
{
    std::vector<std::pair<u32, HexTile*>> byHash(mTiles.begin(), mTiles.end());
    std::sort(byHash.begin(), byHash.end(),
              [](const std::pair<u32, HexTile*>& a, const std::pair<u32, HexTile*>& b) { return a.first < b.first; });
    std::vector<HexTile*> tiles;
    tiles.reserve(byHash.size());
    for (const auto& entry : byHash)
        tiles.push_back(entry.second);
    return tiles;
}

std::vector<const HexTile*> TileManager::GetTiles() const
{
    const std::vector<HexTile*> tiles = SortedTiles();
    return std::vector<const HexTile*>(tiles.begin(), tiles.end());
}

// The grid cell is added even when the tile already exists. For a repeated tile the result is
// false and its faces stay as they were.
bool TileManager::AddTile(const HexCellKey& key, bool noMesh, const u8* faces)
{
    mGrid.AddCell(key);
    const u32 hash = HexCellKeyHash(key);
    if (mTiles.count(hash) > 0)
        return false;

    HexTile* tile = new (mTilePool.Allocate()) HexTile();
    tile->mKey = key;
    std::fill(tile->mFace, tile->mFace + HexTile::kFaceCount, u8(0));
    CullFaces(*tile);
    mTiles.emplace(hash, tile);

    if (!noMesh)
        BuildTileMesh(*tile);
    if (faces)
    {
        // Only showing faces take the given values; one that culling has just hidden stays 0,
        // whatever was stored for it.
        for (int i = 0; i < HexTile::kFaceCount; ++i)
            if (tile->mFace[i] != 0)
                tile->mFace[i] = faces[i];
    }
    return true;
}

bool TileManager::RemoveTile(const HexCellKey& key)
{
    mGrid.RemoveCell(key);
    auto it = mTiles.find(HexCellKeyHash(key));
    if (it == mTiles.end())
        return false;
    // The geometry is baked into shared containers and cannot be cut out singly, so everything is
    // rebuilt. That rebuild also culls again, which brings back the neighbours' faces that this
    // tile had hidden.
    mDirty = true;
    mTilePool.Free(it->second);
    mTiles.erase(it);
    return true;
}

void TileManager::SetTileFace(const HexCellKey& key, int face, u8 value)
{
    if (face < 0 || face >= HexTile::kFaceCount)
        return;
    // A hidden face cannot be painted. Setting the value a face already has returns early too,
    // which spares a full rebuild.
    HexTile* tile = FindTileMutable(key);
    if (!tile || tile->mFace[face] == 0 || tile->mFace[face] == value)
        return;
    tile->mFace[face] = value;
    mDirty = true;
}

// Settles each face from the neighbours present now, and updates both sides of a shared border. It
// can run repeatedly on the same tile.
void TileManager::CullFaces(HexTile& tile)
{
    for (int i = 0; i < HexTile::kFaceCount; ++i)
    {
        HexTile* neighbour = FindTileMutable(GridManager::GetNeighbourCell(tile.mKey, i));
        if (!neighbour)
        {
            // A newly exposed face gets 1, the first part of its set, while a design painted
            // earlier survives. A design covered by a neighbour was overwritten with 0, so it
            // comes back as 1.
            if (tile.mFace[i] == 0)
                tile.mFace[i] = 1;
            else if (tile.mFace[i] != 1)
                NOX_LOG(1) << "leaving it as face number:" << static_cast<int>(tile.mFace[i])
                           << std::endl;
            continue;
        }
        neighbour->mFace[OppositeFace(i)] = 0;
        tile.mFace[i] = 0;
    }
}

void TileManager::BuildTileMesh(HexTile& tile)
{
    if (mCurrentWorkingIndex == -1)
        NewMeshContainer();
    CullFaces(tile);

    int showing = 0;
    for (u8 face : tile.mFace)
        if (face != 0)
            ++showing;
    if (showing == 0)
        return;

    const float r = mGrid.GetRadius();
    const glm::vec3 centre = mGrid.CellCenter(tile.mKey);
    // After culling, eight showing faces mean the tile has no neighbour, so one complete model
    // replaces eight separate parts.
    if (showing == HexTile::kFaceCount)
    {
        AppendPart(FaceTransform(6, r, centre), mCompleteTile);
        return;
    }
    for (int face : kBuildOrder)
    {
        const u8 value = tile.mFace[face];
        if (value == 0)
            continue;
        const std::vector<HexPart>& set = face >= 6 ? mTopParts : mSideParts;
        // Without part models (not loaded yet) there is nothing to draw.
        if (set.empty())
            continue;
        // Value 1 is index 0, and values past the end draw the last part: 200 in a set of 58 gives
        // index 57.
        const std::size_t index = std::min<std::size_t>(value - 1u, set.size() - 1);
        AppendPart(FaceTransform(face, r, centre), set[index]);
    }
}

void TileManager::AppendPart(const glm::mat4& transform, const HexPart& part)
{
    NOX_ASSERT(mCurrentWorkingIndex != -1);
    if (mCurrentWorkingIndex == -1)
        NewMeshContainer();
    HexMeshContainer* container = mMeshDataContainer[static_cast<std::size_t>(mCurrentWorkingIndex)];
    // A part is never split: if it does not fit in the space left, it goes whole into a new
    // container, because its indices can only refer to vertices of their own container.
    if (container->mVertices.size() + part.mVertices.size() > kMaxContainerVertices)
    {
        NewMeshContainer();
        container = mMeshDataContainer[static_cast<std::size_t>(mCurrentWorkingIndex)];
    }

    container->mUploadPending = true;
    // Part indices count from 0, so they are shifted past the vertices already there: with 100
    // present, index 3 becomes 103. The sums are stored in 16 bits, which kMaxContainerVertices
    // has to allow for.
    const u16 base = static_cast<u16>(container->mVertices.size());
    const glm::mat3 basis(transform);
    container->mVertices.reserve(container->mVertices.size() + part.mVertices.size());
    for (const HexPartVertex& v : part.mVertices)
        container->mVertices.push_back(TransformPartVertex(transform, basis, v));
    container->mIndices.reserve(container->mIndices.size() + part.mIndices.size());
    for (u16 index : part.mIndices)
        container->mIndices.push_back(static_cast<u16>(base + index));
}

// Keeps mCurrentWorkingIndex equal to the last position in mMeshDataContainer; AppendPart indexes
// the vector with it.
void TileManager::NewMeshContainer()
{
    ++mCurrentWorkingIndex;
    NOX_LOG(1) << "creating mesh #:" << mCurrentWorkingIndex << std::endl;
    HexMeshContainer* container = new HexMeshContainer();
    container->mMeshName = "specialHexagonMesh" + std::to_string(mCurrentWorkingIndex);
    container->mMesh = mMeshes.LoadResource(container->mMeshName, false);
    mMeshDataContainer.push_back(container);
}

// Starts again from no containers and meshes the tiles in hash order. The new data only reaches
// the meshes with the next UploadMeshes.
void TileManager::RegenerateMesh()
{
    NOX_LOG(1) << "Regenerating Mesh" << std::endl;
    ClearMeshData();
    for (HexTile* tile : SortedTiles())
        BuildTileMesh(*tile);
}

void TileManager::ClearMeshData()
{
    for (HexMeshContainer* container : mMeshDataContainer)
        delete container;
    mMeshDataContainer.clear();
    mCurrentWorkingIndex = -1;
}

void TileManager::UploadMeshes()
{
    for (HexMeshContainer* container : mMeshDataContainer)
    {
        if (!container->mUploadPending)
            continue;
        NOX_LOG(1) << "Uploading mesh data" << std::endl;
        container->mUploadPending = false;
        if (!container->mMesh)
            continue;
        // Empty lists have no data to point at, so zero counts are passed. Otherwise the last
        // count is in triangles, three indices each: 36 indices make 12.
        if (container->mVertices.empty() || container->mIndices.empty())
            container->mMesh->UploadBuffers(nullptr, nullptr, 0, 0, true);
        else
            container->mMesh->UploadBuffers(container->mVertices.data(), container->mIndices.data(),
                                            static_cast<u32>(container->mVertices.size()),
                                            static_cast<u32>(container->mIndices.size() / 3), true);
    }
}

// Rebuilding comes before uploading, so a change made since the last call shows after this one,
// and several changes cost one rebuild.
void TileManager::Update()
{
    if (mDirty)
    {
        NOX_LOG(1) << "Clearing mesh data" << std::endl;
        mDirty = false;
        RegenerateMesh();
    }
    UploadMeshes();
}

void TileManager::FreeTiles()
{
    for (auto& entry : mTiles)
        mTilePool.Free(entry.second);
    mTiles.clear();
    mTiles.rehash(kStartBuckets);
}

// Unloads the containers' meshes and drops the tiles, but leaves the grid's cells in place.
void TileManager::Clear()
{
    // Names first: two containers may share a mesh, and a mesh unloaded for one must not
    // be read through the other.
    std::vector<std::string> names;
    for (const HexMeshContainer* container : mMeshDataContainer)
        if (std::find(names.begin(), names.end(), container->mMeshName) == names.end())
            names.push_back(container->mMeshName);
    for (const std::string& name : names)
        if (mMeshes.HasResource(name))
            mMeshes.UnloadResource(name);
    ClearMeshData();
    FreeTiles();
}

std::string TileManager::WriteTileData() const
{
    std::string bytes;
    ByteWriter out(bytes);
    for (const HexTile* tile : SortedTiles())
    {
        out.WriteS32(tile->mKey.mColumn);
        out.WriteS32(tile->mKey.mLayer);
        out.WriteS32(tile->mKey.mRow);
        out.WriteBytes(tile->mFace, HexTile::kFaceCount);
    }
    return bytes;
}

// Reads whole records only: 45 bytes give two tiles and 5 trailing bytes. Of records for the same
// cell the first wins. No mesh is built here, so the caller has to regenerate once all tiles are
// in.
void TileManager::ReadTileData(ByteReader& in, std::size_t* trailingBytes, u32* duplicates)
{
    u32 repeated = 0;
    while (in.Remaining() >= kRecordBytes)
    {
        HexCellKey key;
        u8 faces[HexTile::kFaceCount];
        in.ReadS32(key.mColumn);
        in.ReadS32(key.mLayer);
        in.ReadS32(key.mRow);
        in.ReadBytes(faces, sizeof(faces));
        if (!AddTile(key, true, faces))
            ++repeated;
    }
    if (trailingBytes)
        *trailingBytes = in.Remaining();
    if (duplicates)
        *duplicates = repeated;
}

bool TileManager::SaveTileFile(const std::string& name) const
{
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_TILE, name);
    if (!plat::WriteFileAtomic(plat::ToNativePath(path), WriteTileData()))
    {
        NOX_LOG(2) << "Unable to save tile file: " << path << std::endl;
        return false;
    }
    return true;
}

bool TileManager::LoadTileFile(const std::string& name)
{
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_TILE, name);
    std::string bytes;
    const bool opened = plat::ReadFile(plat::ToNativePath(path), bytes);
    if (!opened)
    {
        NOX_LOG(1) << "Unable to load tile file: " << path << std::endl;
    }
    else
    {
        // The old tiles go only once the file has been read, so a missing file leaves them in
        // place.
        Clear();
        ByteReader in(bytes);
        std::size_t trailing = 0;
        u32 duplicates = 0;
        ReadTileData(in, &trailing, &duplicates);
        if (trailing > 0)
            NOX_LOG(1) << "TileManager::LoadTileFile | Ignored " << trailing
                       << " trailing bytes that make no whole tile record in " << path << std::endl;
        if (duplicates > 0)
            NOX_LOG(1) << "TileManager::LoadTileFile | Ignored " << duplicates << " repeated tiles in " << path
                       << std::endl;
    }
    RegenerateMesh();
    return opened;
}

// File numbers follow container positions, so an empty container leaves a gap in the numbering.
// Writing goes on after a failure, and the result is true only if every write succeeded.
bool TileManager::SaveLevelMeshes(const std::string& name, bool regenerate)
{
    if (regenerate)
        RegenerateMesh();
    bool allWritten = true;
    for (std::size_t i = 0; i < mMeshDataContainer.size(); ++i)
    {
        const HexMeshContainer* container = mMeshDataContainer[i];
        if (container->mVertices.empty())
            continue;
        MeshData data;
        data.mAttribs = container->mVertices;
        data.mIndices = container->mIndices;
        data.mVersion = 1;
        data.mSkinned = 0;
        ComputeMeshBounds(data);
        if (!WriteMeshData(name + std::to_string(i), data))
            allWritten = false;
    }
    return allWritten;
}

void TileManager::LoadLevelMeshes(const std::string& name, s32 count)
{
    ClearMeshData();
    if (count < 0 || count > kMaxLevelMeshes)
    {
        NOX_LOG(2) << "TileManager::LoadLevelMeshes | Mesh count " << count << " of " << name
                   << " is out of range; loading at most " << kMaxLevelMeshes << std::endl;
        count = count < 0 ? 0 : kMaxLevelMeshes;
    }
    for (s32 i = 0; i < count; ++i)
    {
        NewMeshContainer();
        HexMeshContainer* container = mMeshDataContainer.back();
        const std::string meshName = name + std::to_string(i);
        // The file may have been written since the mesh was loaded: read it afresh.
        if (mMeshes.HasResource(meshName))
            mMeshes.UnloadResource(meshName);
        // Replaces the generated mesh and name that NewMeshContainer set, so that Clear later
        // unloads the level's own mesh.
        container->mMesh = mMeshes.GetResource(meshName);
        container->mMeshName = meshName;

        ModelData model;
        const ModelFileStatus status = LoadModelFile(meshName, model);
        if (status == NOX_MODEL_MISSING)
            NOX_LOG(2) << "Unable to load mesh file: "
                       << PathManager::Instance()->GetPath(NOX_PATH_MESHES, meshName) << std::endl;
        // A failed file leaves its container in place with empty lists, which keeps positions in
        // step with file numbers.
        if (status != NOX_MODEL_OK)
            continue;
        // The mesh holds the data already; the lists are kept for saving and editing.
        container->mVertices = std::move(model.mMesh.mAttribs);
        container->mIndices = std::move(model.mMesh.mIndices);
    }
}

// Meshes without indices are left out, so the caller gets only those with something to draw; the
// pointers are not the caller's to delete.
std::vector<Mesh*> TileManager::TileMeshes() const
{
    std::vector<Mesh*> meshes;
    meshes.reserve(mMeshDataContainer.size());
    for (const HexMeshContainer* container : mMeshDataContainer)
    {
        if (container && container->mMesh && container->mMesh->GetIndexCount() > 0)
            meshes.push_back(container->mMesh);
    }
    return meshes;
}
} // namespace nox
