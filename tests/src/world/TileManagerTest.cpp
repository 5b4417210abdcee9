/*
 * Drives a tile manager against a scratch folder and checks the faces, mesh containers, files and
 * log text that result. A typical test puts part models in place, calls Start to build the grid
 * and resource managers with the tile manager on top, then adds tiles by cell key. Adding a tile
 * settles which faces of it and its neighbours show. Drawing appends either one complete model,
 * when no face is hidden, or a part for each showing face to the current container, and Update
 * later uploads it. Some tests build a second tile manager on the same grid and mesh manager to
 * read back what the first one saved.
 */
#include "world/TileManager.h"

#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "graphics/ModelFile.h"
#include "graphics/ShaderManager.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>

namespace
{
using nox::GridManager;
using nox::HexCellKey;
using nox::HexMeshContainer;
using nox::HexTile;
using nox::TileManager;

// The arguments run column, layer, row, so the height sits in the middle: Key(0, 1, 0) is the cell
// directly above Key(0, 0, 0).
HexCellKey Key(s32 c, s32 l, s32 r)
{
    HexCellKey k;
    k.mColumn = c;
    k.mLayer = l;
    k.mRow = r;
    return k;
}

// Widens the faces to int so they compare with plain int vectors and print as numbers on failure.
// The tile is dereferenced unchecked, so the key given to FindTile must belong to a tile that
// exists.
std::vector<int> Faces(const HexTile* tile)
{
    return std::vector<int>(tile->mFace, tile->mFace + HexTile::kFaceCount);
}

using test::Count;
using test::LogFile;

// Sums over the containers, so an expected total holds however the parts were spread among them.
std::size_t TotalVertices(const TileManager& tiles)
{
    std::size_t n = 0;
    for (const HexMeshContainer* c : tiles.GetMeshContainers())
        n += c->mVertices.size();
    return n;
}

std::size_t TotalIndices(const TileManager& tiles)
{
    std::size_t n = 0;
    for (const HexMeshContainer* c : tiles.GetMeshContainers())
        n += c->mIndices.size();
    return n;
}

// A part of `vertices` vertices in a row and one triangle.
nox::HexPart Strip(std::size_t vertices)
{
    nox::HexPart part;
    part.mVertices.resize(vertices);
    for (std::size_t i = 0; i < vertices; ++i)
        part.mVertices[i].mPosition = glm::vec3(static_cast<float>(i), 0.0f, 0.0f);
    // These indices are local to the part; AppendPart has to shift them by the vertices already in
    // the container. They need a count of at least three to stay in range.
    part.mIndices = {0, 1, 2};
    return part;
}

// Works in the scratch folder: "assets\meshes\" holds copies of the generated part models
// (or none), "assets\tile\" is empty.
class TileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Error boxes are collected outside the fixture, so they are dropped here to keep an
        // earlier test's boxes out of this one's counts.
        test::Caught().Clear();
        std::filesystem::create_directories(Scratch("assets/meshes"));
        std::filesystem::create_directories(Scratch("assets/tile"));
        // The tiles' own material and program, which the tile manager keeps from the start.
        for (const char* file : {"materials/HexPillars.xml", "shaders/HexMesh.xml", "shaders/sourcecode/Default.vert",
                                 "shaders/sourcecode/Default.frag"})
        {
            const std::filesystem::path target = Scratch(std::string("assets/") + file);
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(test::SourcePath(std::string("assets/") + file), target,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The manager reads and writes under relative "assets" paths, so the working directory
        // decides which files it sees. From here on that is the scratch copy and not the source
        // tree.
        ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    }

    void TearDown() override
    {
        // The tile manager goes first because it was built on references and pointers to the other
        // managers. Resetting an empty pointer does nothing, so this also works when Start was
        // never reached.
        tiles.reset();
        shaders.reset();
        materials.reset();
        meshes.reset();
        grid.reset();
        nox::NOXDeleteSingletons();
    }

    static std::string Scratch(const std::string& relative) { return test::ScratchFolder() + "/" + relative; }

    static void CopyPartModels()
    {
        for (const std::string& name : TileManager::PartModelNames())
            std::filesystem::copy_file(test::SourcePath("assets/meshes/" + name), Scratch("assets/meshes/" + name),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Replaces a part model by one whose vertex count tells it apart.
    static void WriteTellTalePart(const std::string& name, std::size_t vertices)
    {
        // Call this after CopyPartModels, which would overwrite the file again, and before Start,
        // which loads the parts. A failed ASSERT here leaves only this helper, not the calling
        // test.
        nox::MeshData data;
        data.mAttribs.resize(vertices);
        data.mIndices = {0, 1, 2};
        ASSERT_TRUE(nox::WriteMeshData(name, data));
    }

    // Part model files must already be in the scratch folder when this runs with loadParts set.
    // Passing false leaves the parts unloaded, which suits tests of tile records, faces and
    // containers that need no real geometry.
    void Start(bool loadParts = true)
    {
        grid = std::make_unique<GridManager>();
        meshes = std::make_unique<nox::MeshManager>();
        materials = std::make_unique<nox::MaterialManager>();
        shaders = std::make_unique<nox::ShaderManager>();
        tiles = std::make_unique<TileManager>(*grid, *meshes, materials.get(), shaders.get());
        if (loadParts)
            tiles->LoadPartModels();
    }

    // The index is zero-based while face values start at 1, so variant v sits at v - 1 and
    // TopSize(0) is the default part drawn for face value 1. Top parts also serve the bottom face.
    std::size_t TopSize(std::size_t i) const { return tiles->GetTopParts()[i].mVertices.size(); }
    std::size_t SideSize(std::size_t i) const { return tiles->GetSideParts()[i].mVertices.size(); }

    // Members are destroyed in reverse order, so keeping the tile manager last lets it go before
    // the objects it refers to, even without TearDown.
    std::unique_ptr<GridManager> grid;
    std::unique_ptr<nox::MeshManager> meshes;
    std::unique_ptr<nox::MaterialManager> materials;
    std::unique_ptr<nox::ShaderManager> shaders;
    std::unique_ptr<TileManager> tiles;
};
} // namespace

TEST_F(TileManagerTest, PartModelNamesAreTheGeneratedFilesAndAllLoad)
{
    // The list holds 1 complete tile, 58 top variants and 30 side variants, 89 entries in all.
    // Only 88 are distinct, because top variants 8 and 56 share one file.
    const std::vector<std::string> names = TileManager::PartModelNames();
    ASSERT_EQ(1u + TileManager::kTopPartCount + TileManager::kSidePartCount, names.size());
    EXPECT_EQ(88u, std::set<std::string>(names.begin(), names.end()).size());
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(test::SourcePath("assets/meshes/" + name))) << name;

    struct Case
    {
        std::size_t index;
        const char* name;
    };
    // The complete tile is entry 0, top variant v is entry v, and side variant v is entry 58 + v.
    // Side variant 17 is therefore 58 + 17 = 75, and side variant 30 is the last entry, 88.
    const Case cases[] = {
        {0, "HexTile_Default.NOXModel"},
        {1, "HexTile_Default_TopFace.NOXModel"},    // top variant 1
        {3, "HexagonTile_002_r1.NOXModel"},         // top variant 3
        {14, "HexagonTile_003_r6.NOXModel"},        // top variant 14
        {50, "HexagonTile_009_r6.NOXModel"},        // top variant 50
        {51, "HexagonTile_010_r1.NOXModel"},        // top variant 51
        {56, "HexagonTile_002_r6.NOXModel"},        // top variant 56, the file of variant 8
        {58, "HexagonTile_012.NOXModel"},           // top variant 58
        {59, "HexTile_Default_Side01.NOXModel"},    // side variant 1
        {75, "HexagonTile_SidePart06_01.NOXModel"}, // side variant 17
        {88, "HexagonTile_SidePart13_01.NOXModel"}, // side variant 30
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, names[c.index]) << c.index;

    CopyPartModels();
    Start();
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_FALSE(tiles->GetCompleteTile().mVertices.empty());
    for (const auto* set : {&tiles->GetTopParts(), &tiles->GetSideParts()})
        for (const nox::HexPart& part : *set)
            EXPECT_FALSE(part.mVertices.empty());
    // Entries 7 and 55 are variants 8 and 56, which come from the same file and so must have the
    // same size.
    EXPECT_EQ(tiles->GetTopParts()[7].mVertices.size(), tiles->GetTopParts()[55].mVertices.size());
    // The material and shader are taken as kept resources.
    EXPECT_TRUE(materials->HasResource("HexPillars.xml"));
    EXPECT_TRUE(shaders->HasResource("HexMesh.xml"));
    EXPECT_TRUE(materials->GetStateResources().empty());
    EXPECT_TRUE(shaders->GetStateResources().empty());
}

TEST_F(TileManagerTest, SingleTileShowsEveryFaceAndDrawsTheCompleteTileInItsCell)
{
    CopyPartModels();
    Start();
    const HexCellKey key = Key(3, 1, 5);
    ASSERT_TRUE(tiles->AddTile(key, false));
    // Face value 1 means showing with the default part, and 0 means hidden. A tile without
    // neighbours has all eight at 1.
    EXPECT_EQ(std::vector<int>(8, 1), Faces(tiles->FindTile(key)));
    EXPECT_NE(nullptr, grid->FindCell(key));

    ASSERT_EQ(1u, tiles->GetMeshContainers().size());
    const HexMeshContainer& container = *tiles->GetMeshContainers()[0];
    EXPECT_EQ(tiles->GetCompleteTile().mVertices.size(), container.mVertices.size());
    EXPECT_EQ(tiles->GetCompleteTile().mIndices, container.mIndices);
    EXPECT_EQ("specialHexagonMesh0", container.mMesh->GetName());
    EXPECT_TRUE(container.mUploadPending);

    // The prism fills its cell: half width and radius across, one layer high.
    const glm::vec3 centre = grid->CellCenter(key);
    // The bounds start inverted, so the first vertex replaces both. Positions are taken relative
    // to the cell centre, which makes the expected box symmetric about zero.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const nox::MeshVertex& v : container.mVertices)
    {
        lo = glm::min(lo, v.mPosition - centre);
        hi = glm::max(hi, v.mPosition - centre);
        EXPECT_NEAR(1.0f, glm::length(v.mNormal), 1e-5f);
        EXPECT_EQ(glm::vec4(1.0f), v.mColor);
    }
    // The hexagon has its flat sides towards x and its corners towards z, hence half width on x
    // and the larger radius on z. The y extent is half the layer height.
    const glm::vec3 half(grid->GetHalfWidth(), grid->GetHeight() * 0.5f, grid->GetRadius());
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(half[axis], hi[axis], 1e-3f) << axis;
        EXPECT_NEAR(-half[axis], lo[axis], 1e-3f) << axis;
    }
}

TEST_F(TileManagerTest, NeighboursHideTheFacesTheyShareAcrossEveryFace)
{
    Start(false);
    // Sides 0 to 5 run around the hexagon, so the opposite of side f is (f + 3) % 6. Face 6 is the
    // top and 7 the bottom, and they pair with each other. For face 1, tile a loses face 1 and
    // tile b loses face 4.
    const int opposite[8] = {3, 4, 5, 0, 1, 2, 7, 6};
    for (s32 row : {4, 5}) // the lattice shifts odd rows
    {
        for (int face = 0; face < 8; ++face)
        {
            SCOPED_TRACE("row " + std::to_string(row) + ", face " + std::to_string(face));
            // Without this, tiles left from the previous face would hide further faces and spoil
            // the expected vectors.
            tiles->Clear();
            const HexCellKey a = Key(7, 2, row);
            const HexCellKey b = GridManager::GetNeighbourCell(a, face);
            ASSERT_TRUE(tiles->AddTile(a, true));
            ASSERT_TRUE(tiles->AddTile(b, true));
            std::vector<int> expectA(8, 1), expectB(8, 1);
            expectA[face] = 0;
            expectB[opposite[face]] = 0;
            EXPECT_EQ(expectA, Faces(tiles->FindTile(a)));
            EXPECT_EQ(expectB, Faces(tiles->FindTile(b)));
        }
    }
}

TEST_F(TileManagerTest, TwoTilesInARowDrawSevenPartsEachAfterARebuild)
{
    CopyPartModels();
    Start();
    const HexCellKey left = Key(0, 0, 0);
    const HexCellKey right = Key(1, 0, 0);
    // The left tile has no neighbour yet, so it is drawn at once as the complete model. Adding the
    // right one hides face 0 on the left and face 3 on the right, and the right tile is drawn in
    // parts.
    ASSERT_TRUE(tiles->AddTile(left, false));
    ASSERT_TRUE(tiles->AddTile(right, false));
    EXPECT_EQ(0, tiles->FindTile(left)->mFace[0]);
    EXPECT_EQ(0, tiles->FindTile(right)->mFace[3]);

    // One hidden side leaves top, bottom and five sides. Top and bottom both use the default top
    // part, hence 2 and 5.
    const std::size_t sevenParts = 2 * TopSize(0) + 5 * SideSize(0);
    const std::size_t sevenIndices =
        2 * tiles->GetTopParts()[0].mIndices.size() + 5 * tiles->GetSideParts()[0].mIndices.size();
    // The left tile keeps its complete model until the next rebuild.
    EXPECT_EQ(tiles->GetCompleteTile().mVertices.size() + sevenParts, TotalVertices(*tiles));

    // The rebuild starts from the present face values, so the left tile's complete model gives way
    // to seven parts and the shared faces are no longer drawn.
    tiles->RegenerateMesh();
    EXPECT_EQ(2 * sevenParts, TotalVertices(*tiles));
    EXPECT_EQ(2 * sevenIndices, TotalIndices(*tiles));
    ASSERT_EQ(1u, tiles->GetMeshContainers().size());
    // Both tiles share one container, so an index at or past the total would mean that a part's
    // base offset was added wrongly.
    for (u16 index : tiles->GetMeshContainers()[0]->mIndices)
        ASSERT_LT(index, 2 * sevenParts);
}

TEST_F(TileManagerTest, PartsAreTurnedToTheirFaces)
{
    CopyPartModels();
    Start();
    // With the top hidden the tile is drawn in parts: bottom, then sides 0, 5, 1, 3, 2, 4.
    const HexCellKey key = Key(2, 0, 3);
    // Passing true as the second argument records the tile and hides faces but appends no
    // geometry. Container 0 therefore holds only the lower tile's parts, and its vertices can be
    // walked from the start.
    ASSERT_TRUE(tiles->AddTile(Key(2, 1, 3), true));
    ASSERT_TRUE(tiles->AddTile(key, false));

    const std::vector<nox::MeshVertex>& vertices = tiles->GetMeshContainers()[0]->mVertices;
    ASSERT_EQ(TopSize(0) + 6 * SideSize(0), vertices.size());
    const glm::vec3 centre = grid->CellCenter(key);
    const glm::vec3* normals = grid->GetFaceNormals();
    std::size_t at = 0;
    // The bottom reuses the top part turned over: its normals point straight down and its vertices
    // lie half a layer below the centre.
    for (; at < TopSize(0); ++at)
    {
        EXPECT_NEAR(-1.0f, vertices[at].mNormal.y, 1e-6f);
        EXPECT_NEAR(-0.5f * grid->GetHeight(), vertices[at].mPosition.y - centre.y, 1e-3f);
    }
    // The cursor carries on from the bottom part, so this list has to follow the order in which
    // the sides are appended. A vertex belongs to its face when its normal matches and it lies
    // half a width from the centre along that normal.
    for (int face : {0, 5, 1, 3, 2, 4})
    {
        SCOPED_TRACE(face);
        for (std::size_t i = 0; i < SideSize(0); ++i, ++at)
        {
            const nox::MeshVertex& v = vertices[at];
            EXPECT_NEAR(0.0f, glm::length(v.mNormal - normals[face]), 1e-5f);
            EXPECT_NEAR(grid->GetHalfWidth(), glm::dot(v.mPosition - centre, normals[face]), 1e-3f);
        }
    }
}

TEST_F(TileManagerTest, FaceValuesPickPartsAndValuesPastTheSetDrawItsLastPart)
{
    CopyPartModels();
    // The counts 7, 9 and 5 identify which file was drawn. Variant 1 is left alone, so TopSize(0)
    // and SideSize(0) still measure the default parts.
    WriteTellTalePart("HexagonTile_002_r6.NOXModel", 7);        // top variants 8 and 56
    WriteTellTalePart("HexagonTile_012.NOXModel", 9);           // top variant 58
    WriteTellTalePart("HexagonTile_SidePart13_01.NOXModel", 5); // side variant 30
    Start();

    struct Case
    {
        int face;
        u8 value;
        std::size_t vertices; // of the part drawing that face
    };
    // The bottom face picks from 58 top variants and the sides from 30, so 255 draws variant 58
    // with 9 vertices, while 40 and 200 draw side variant 30 with 5.
    const Case cases[] = {
        {7, 8, 7}, {7, 56, 7}, {7, 58, 9}, {7, 255, 9}, {0, 30, 5}, {0, 40, 5}, {4, 200, 5},
    };
    // Without a tile above, the lower tile would be drawn whole; the upper one always shows
    // seven default parts.
    const std::size_t upper = TopSize(0) + 6 * SideSize(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("face " + std::to_string(c.face) + " value " + std::to_string(c.value));
        tiles->Clear();
        u8 faces[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        faces[c.face] = c.value;
        // The upper tile goes in first, so the lower tile's top is already covered when its
        // explicit faces arrive. The 1 given for face 6 must then end up as 0.
        ASSERT_TRUE(tiles->AddTile(Key(0, 1, 0), true));
        ASSERT_TRUE(tiles->AddTile(Key(0, 0, 0), true, faces));
        // The stored value stays as given even when it lies past the last variant; the limit
        // applies when the part is chosen for drawing. This lets a saved file keep the original
        // number.
        EXPECT_EQ(c.value, tiles->FindTile(Key(0, 0, 0))->mFace[c.face]);
        EXPECT_EQ(0, tiles->FindTile(Key(0, 0, 0))->mFace[6]) << "a given value does not show a hidden face";
        tiles->RegenerateMesh();
        const std::size_t defaultPart = c.face == 7 ? TopSize(0) : SideSize(0);
        // Takes the default part of the edited face out of the lower tile and puts the tell-tale
        // one in. For face 7 with value 58 the lower tile counts six default sides plus 9
        // vertices.
        EXPECT_EQ(upper + TopSize(0) + 6 * SideSize(0) - defaultPart + c.vertices, TotalVertices(*tiles));
    }
}

TEST_F(TileManagerTest, ContainersStayWithin65534Vertices)
{
    Start(false);
    struct Case
    {
        std::size_t first;
        std::size_t second;
        bool splits;
    };
    // 65000 + 534 = 65534 just fits and 65000 + 535 = 65535 does not, so the limit itself is
    // allowed. The highest index is then 65533, which fits the 16-bit index type.
    const Case cases[] = {{65000, 534, false}, {65000, 535, true}, {65000, 600, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        // Clearing resets the container numbering as well, so each case starts again at working
        // index 0.
        tiles->ClearMeshData();
        tiles->NewMeshContainer();
        tiles->AppendPart(glm::mat4(1.0f), Strip(c.first));
        tiles->AppendPart(glm::mat4(1.0f), Strip(c.second));
        const auto& containers = tiles->GetMeshContainers();
        ASSERT_EQ(c.splits ? 2u : 1u, containers.size());
        EXPECT_EQ(c.splits ? 1 : 0, tiles->GetCurrentWorkingIndex());
        const HexMeshContainer& last = *containers.back();
        EXPECT_EQ(c.splits ? c.second : c.first + c.second, last.mVertices.size());
        // The second part's indices start at its own base in whichever container took it.
        const u16 base = static_cast<u16>(c.splits ? 0 : c.first);
        EXPECT_EQ((std::vector<u16>{base, static_cast<u16>(base + 1), static_cast<u16>(base + 2)}),
                  std::vector<u16>(last.mIndices.end() - 3, last.mIndices.end()));
        if (c.splits)
        {
            EXPECT_EQ("specialHexagonMesh1", last.mMesh->GetName());
            // A part is never divided here: the first container keeps exactly its own 65000
            // vertices and the second part moves over whole.
            EXPECT_EQ(c.first, containers[0]->mVertices.size());
        }
    }
    EXPECT_NE(std::string::npos, LogFile().find("creating mesh #:1\n"));
}

TEST_F(TileManagerTest, TileFileFixtureLoadsAndSavesByteForByte)
{
    Start(false);
    const std::string fixture = test::ReadText(test::SourcePath("tests/fixtures/tiles/TwoTiles.NOXTile"));
    // A record takes 20 bytes, three 32-bit key numbers and eight face bytes, so 45 is 2 * 20 + 5.
    ASSERT_EQ(45u, fixture.size()); // two records and five stray bytes
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load. Binary mode keeps them unaltered.
    std::ofstream(Scratch("assets/tile/TwoTiles.NOXTile"), std::ios::binary) << fixture;

    ASSERT_TRUE(tiles->LoadTileFile("TwoTiles.NOXTile"));
    ASSERT_EQ(2u, tiles->GetTileCount());
    // The two tiles are side by side, so the first has face 0 hidden and the second face 3. The 40
    // on a side exceeds the 30 side variants and must still be kept as read.
    EXPECT_EQ((std::vector<int>{0, 1, 4, 1, 1, 12, 9, 1}), Faces(tiles->FindTile(Key(2, 0, 3))));
    EXPECT_EQ((std::vector<int>{2, 1, 1, 0, 40, 1, 56, 1}), Faces(tiles->FindTile(Key(3, 0, 3))));
    EXPECT_NE(nullptr, grid->FindCell(Key(3, 0, 3)));
    const std::string log = LogFile();
    EXPECT_EQ(1u,
              Count(log, "Ignored 5 trailing bytes that make no whole tile record in assets\\tile\\TwoTiles.NOXTile"));
    EXPECT_NE(std::string::npos, log.find("leaving it as face number:56\n"));
    EXPECT_NE(std::string::npos, log.find("Regenerating Mesh\n"));

    ASSERT_TRUE(tiles->SaveTileFile("Out.NOXTile"));
    // The 40 bytes are the two whole records in their original order; the five stray bytes are not
    // written back.
    EXPECT_EQ(fixture.substr(0, 40), test::ReadText(Scratch("assets/tile/Out.NOXTile")));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(TileManagerTest, EditedTilesSurviveASaveAndLoad)
{
    Start(false);
    for (s32 c = -3; c <= 3; ++c)
        for (s32 r = 0; r < 4; ++r)
            tiles->AddTile(Key(c, (c + r) % 2, r), true);
    // SetTileFace ignores hidden faces, so these three are chosen where no neighbour lies: above,
    // at the left edge, and below.
    tiles->SetTileFace(Key(0, 0, 0), 6, 17);
    tiles->SetTileFace(Key(-3, 0, 3), 3, 29);
    tiles->SetTileFace(Key(3, 1, 2), 7, 250);
    ASSERT_TRUE(tiles->SaveTileFile("Edited.NOXTile"));
    const std::string saved = test::ReadText(Scratch("assets/tile/Edited.NOXTile"));
    ASSERT_EQ(20u * tiles->GetTileCount(), saved.size());

    // The second manager has its own tiles but shares the grid and the mesh manager. It is also
    // given no material or shader manager, which the constructor accepts.
    TileManager other(*grid, *meshes, nullptr, nullptr);
    ASSERT_TRUE(other.LoadTileFile("Edited.NOXTile"));
    ASSERT_EQ(tiles->GetTileCount(), other.GetTileCount());
    for (const HexTile* tile : tiles->GetTiles())
        EXPECT_EQ(Faces(tile), Faces(other.FindTile(tile->mKey)));
    // Saving the loaded copy must give identical bytes, which checks the order of the records as
    // well as their contents.
    ASSERT_TRUE(other.SaveTileFile("Again.NOXTile"));
    EXPECT_EQ(saved, test::ReadText(Scratch("assets/tile/Again.NOXTile")));
    other.Clear();
}

TEST_F(TileManagerTest, DamagedOrMissingTileFilesAreReported)
{
    Start(false);
    std::string record;
    {
        nox::ByteWriter out(record);
        out.WriteS32(9);
        out.WriteS32(0);
        out.WriteS32(9);
        const u8 faces[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        out.WriteBytes(faces, 8);
    }
    // A file that opens replaces the tiles already present, even when it yields none; a file that
    // does not open leaves them. The null and "" entries keep a missing file apart from an empty
    // one.
    struct Case
    {
        const char* file;
        const char* bytes; // null: no file
        std::size_t size;
        u32 tiles;   // after loading
        bool loaded; // the file opened
        const char* log;
    };
    const std::string twice = record + record;
    const Case cases[] = {
        {"Short.NOXTile", record.data(), 19, 0, true, "Ignored 19 trailing bytes that make no whole tile record"},
        {"Twice.NOXTile", twice.data(), 40, 1, true, "Ignored 1 repeated tiles in assets\\tile\\Twice.NOXTile"},
        {"Empty.NOXTile", "", 0, 0, true, "Regenerating Mesh"},
        // The tiles present stay and are rebuilt.
        {"Missing.NOXTile", nullptr, 0, 1, false, "Unable to load tile file: assets\\tile\\Missing.NOXTile\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        tiles->Clear();
        tiles->AddTile(Key(-1, 0, 0), true);
        // The size is passed along because the records contain zero bytes, at which a plain C
        // string would end.
        if (c.bytes)
            std::ofstream(Scratch(std::string("assets/tile/") + c.file), std::ios::binary)
                << std::string(c.bytes, c.size);
        // Remembering the log length limits the search to this case's messages; otherwise
        // "Regenerating Mesh" from an earlier case would match.
        const std::size_t before = LogFile().size();
        EXPECT_EQ(c.loaded, tiles->LoadTileFile(c.file));
        EXPECT_EQ(c.tiles, tiles->GetTileCount());
        const std::string log = LogFile().substr(before);
        EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        EXPECT_NE(std::string::npos, log.find("Regenerating Mesh"));
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty()) << "tile loading problems are warnings";
}

TEST_F(TileManagerTest, SavingToAnUnwritablePlaceIsAnError)
{
    Start(false);
    tiles->AddTile(Key(0, 0, 0), true);
    // The sub-folder was not created, so the file cannot be opened. Unlike loading trouble, a
    // failed save raises an error box in editor builds.
    EXPECT_FALSE(tiles->SaveTileFile("no-folder\\x.NOXTile"));
    EXPECT_NE(
        std::string::npos,
        LogFile().find("Unable to save tile file: assets\\tile\\no-folder\\x.NOXTile\n"));
#if NOX_EDITOR
    EXPECT_EQ(1u, test::Caught().errorBoxes.size());
#endif
}

TEST_F(TileManagerTest, SetTileFaceChangesOnlyShowingFaces)
{
    Start(false);
    const HexCellKey key = Key(0, 0, 0);
    tiles->AddTile(key, true);
    tiles->AddTile(Key(1, 0, 0), true); // hides face 0
    struct Case
    {
        HexCellKey key;
        int face;
        u8 value;
        int expected; // the face afterwards (-1: nothing to look at)
        bool dirty;
    };
    // The cases run on the same tiles in this order. The one that sets face 6 to the 1 it already
    // holds must come before the one that sets it to 12, or it would count as a change.
    const Case cases[] = {
        {key, 0, 7, 0, false},          // hidden faces cannot be set
        {key, 6, 1, 1, false},          // already that value
        {key, 6, 12, 12, true},         //
        {key, 8, 3, -1, false},         // no such face
        {key, -1, 3, -1, false},        //
        {Key(5, 5, 5), 6, 3, -1, false} // no such tile
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("face " + std::to_string(c.face));
        // Settling first means a dirty flag seen below can only come from the SetTileFace call of
        // this case.
        tiles->Update(); // settles the dirty flag
        ASSERT_FALSE(tiles->IsDirty());
        tiles->SetTileFace(c.key, c.face, c.value);
        EXPECT_EQ(c.dirty, tiles->IsDirty());
        // The -1 entries have no such face or no such tile, so looking them up would read outside
        // mFace or through a null pointer.
        if (c.expected >= 0)
        {
            EXPECT_EQ(c.expected, tiles->FindTile(c.key)->mFace[c.face]);
        }
    }
}

TEST_F(TileManagerTest, RemovingATileRebuildsAtTheNextUpdate)
{
    CopyPartModels();
    Start();
    const HexCellKey left = Key(0, 0, 0);
    const HexCellKey right = Key(1, 0, 0);
    tiles->AddTile(left, false);
    tiles->AddTile(right, false);
    tiles->Update();

    // Removal takes the tile and its grid cell away at once but only marks the mesh dirty. The old
    // geometry remains until Update clears, regenerates and uploads it.
    ASSERT_TRUE(tiles->RemoveTile(right));
    EXPECT_EQ(nullptr, grid->FindCell(right));
    EXPECT_EQ(nullptr, tiles->FindTile(right));
    EXPECT_TRUE(tiles->IsDirty());
    const std::size_t before = LogFile().size();
    tiles->Update();
    const std::string log = LogFile().substr(before);
    const std::size_t clearing = log.find("Clearing mesh data\n");
    ASSERT_NE(std::string::npos, clearing);
    EXPECT_LT(clearing, log.find("Regenerating Mesh\n"));
    EXPECT_NE(std::string::npos, log.find("Uploading mesh data\n"));
    // With the neighbour gone, face 0 shows again and the left tile returns to the complete model.
    EXPECT_EQ(std::vector<int>(8, 1), Faces(tiles->FindTile(left)));
    EXPECT_EQ(tiles->GetCompleteTile().mVertices.size(), TotalVertices(*tiles));

    EXPECT_FALSE(tiles->RemoveTile(right));
    // Adding onto an occupied key fails but still restores the cell under it.
    grid->RemoveCell(left);
    EXPECT_FALSE(tiles->AddTile(left, false));
    EXPECT_NE(nullptr, grid->FindCell(left));
}

TEST_F(TileManagerTest, UpdateUploadsEachChangedContainerOnce)
{
    CopyPartModels();
    Start();
    tiles->AddTile(Key(0, 0, 0), false);
    const HexMeshContainer& container = *tiles->GetMeshContainers()[0];
    tiles->Update();
    // The second call has nothing pending, so the log must still hold a single upload line.
    tiles->Update();
    EXPECT_FALSE(container.mUploadPending);
    // Indices are 16-bit, hence two bytes each.
    EXPECT_EQ(container.mIndices.size() * 2, container.mMesh->GetIndexByteCount());
    EXPECT_EQ(1u, Count(LogFile(), "Uploading mesh data"));
}

TEST_F(TileManagerTest, LevelMeshesSaveAndLoadBack)
{
    CopyPartModels();
    Start();
    for (s32 c = 0; c < 3; ++c)
        tiles->AddTile(Key(c, 0, 0), false);
    ASSERT_TRUE(tiles->SaveLevelMeshes("Lvl.NOXModel", true));
    ASSERT_EQ(1u, tiles->GetMeshContainers().size());
    // Copies are taken because Clear below drops the containers they come from.
    const std::vector<nox::MeshVertex> saved = tiles->GetMeshContainers()[0]->mVertices;
    const std::vector<u16> savedIndices = tiles->GetMeshContainers()[0]->mIndices;
    // Each container goes to its own file, the name followed by the container number. One
    // container writes only "Lvl.NOXModel0".
    EXPECT_FALSE(std::filesystem::exists(Scratch("assets/meshes/Lvl.NOXModel1")));
    tiles->Clear();

    TileManager shipping(*grid, *meshes, nullptr, nullptr);
    test::Caught().Clear();
    // Two meshes are asked for although one was saved. The missing one is reported and still gets
    // an empty container, so container numbers keep matching file numbers.
    shipping.LoadLevelMeshes("Lvl.NOXModel", 2);
    ASSERT_EQ(2u, shipping.GetMeshContainers().size());
    const HexMeshContainer& first = *shipping.GetMeshContainers()[0];
    ASSERT_EQ(saved.size(), first.mVertices.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(saved[i].mPosition, first.mVertices[i].mPosition) << i;
    EXPECT_EQ(savedIndices, first.mIndices);
    EXPECT_FALSE(first.mUploadPending) << "the mesh was loaded from the same file";
    EXPECT_EQ("Lvl.NOXModel0", first.mMesh->GetName());
    EXPECT_EQ(savedIndices.size() * 2, first.mMesh->GetIndexByteCount());
    EXPECT_TRUE(shipping.GetMeshContainers()[1]->mVertices.empty());
    EXPECT_NE(
        std::string::npos,
        LogFile().find("Unable to load mesh file: assets\\meshes\\Lvl.NOXModel1\n"));
#if NOX_EDITOR
    EXPECT_EQ(1u, test::Caught().errorBoxes.size());
#endif

    // A newer file under the same name is read afresh, not taken from the mesh manager.
    tiles->AddTile(Key(9, 0, 9), false);
    ASSERT_TRUE(tiles->SaveLevelMeshes("Lvl.NOXModel", false));
    shipping.LoadLevelMeshes("Lvl.NOXModel", 1);
    EXPECT_EQ(tiles->GetCompleteTile().mIndices.size() * 2,
              shipping.GetMeshContainers()[0]->mMesh->GetIndexByteCount());

    shipping.Clear();
    EXPECT_FALSE(meshes->HasResource("Lvl.NOXModel0"));
}

TEST_F(TileManagerTest, LevelMeshCountsAreBounded)
{
    Start(false);
    // A negative count loads nothing, and a huge one is cut to kMaxLevelMeshes, 1024. None of
    // these files exist, yet each attempt still adds a container, so the container count shows how
    // far the loop ran.
    tiles->LoadLevelMeshes("Bad.NOXModel", -5);
    EXPECT_TRUE(tiles->GetMeshContainers().empty());
    tiles->LoadLevelMeshes("Bad.NOXModel", 2147483647);
    EXPECT_EQ(static_cast<std::size_t>(TileManager::kMaxLevelMeshes), tiles->GetMeshContainers().size());
    const std::string log = LogFile();
    EXPECT_NE(std::string::npos, log.find("Mesh count -5 of Bad.NOXModel is out of range"));
    EXPECT_NE(std::string::npos,
              log.find("Mesh count 2147483647 of Bad.NOXModel is out of range; loading at most 1024"));
    tiles->Clear();
}

TEST_F(TileManagerTest, ClearUnloadsTheMeshesAndTilesButLeavesTheGrid)
{
    Start(false);
    tiles->AddTile(Key(0, 0, 0), false);
    // Adding the tile opened container 0; this adds an empty container 1, so Clear has two meshes
    // to unload.
    tiles->NewMeshContainer();
    ASSERT_TRUE(meshes->HasResource("specialHexagonMesh1"));
    tiles->Clear();
    EXPECT_EQ(0u, tiles->GetTileCount());
    EXPECT_TRUE(tiles->GetMeshContainers().empty());
    // A working index of -1 stands for no container at all.
    EXPECT_EQ(-1, tiles->GetCurrentWorkingIndex());
    EXPECT_FALSE(meshes->HasResource("specialHexagonMesh0"));
    EXPECT_FALSE(meshes->HasResource("specialHexagonMesh1"));
    // Clear leaves the tile's cell in the grid, whereas RemoveTile takes the cell away with the
    // tile.
    EXPECT_EQ(1u, grid->GetCellCount());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(TileManagerTest, MissingPartModelsDrawNothingAndCrashNothing)
{
    // No part model files at all.
    Start();
#if NOX_EDITOR
    // The whole load gives one box with a total, while each missing file gets its own log line.
    // The 89 counts list entries, so the file shared by two variants counts twice.
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_NE(std::string::npos, test::Caught().errorBoxes[0].find("89 of 89 tile part models could not be loaded"));
#endif
    EXPECT_NE(std::string::npos,
              LogFile().find("Unable to load part model: assets\\meshes\\HexagonTile_SidePart13_01.NOXModel\n"));
    tiles->AddTile(Key(0, 0, 0), false);
    tiles->AddTile(Key(1, 0, 0), false);
    tiles->SetTileFace(Key(0, 0, 0), 6, 30);
    tiles->Update();
    EXPECT_EQ(0u, TotalVertices(*tiles));
    EXPECT_EQ(0u, tiles->GetMeshContainers()[0]->mMesh->GetIndexByteCount());

    // Nor when they were never loaded.
    TileManager bare(*grid, *meshes, nullptr, nullptr);
    // The first tile goes through the complete-model path and the second, which shares a face with
    // it, through the parts path. Neither may rely on part geometry being there.
    bare.AddTile(Key(0, 1, 0), false);
    bare.AddTile(Key(0, 2, 0), false);
    bare.RegenerateMesh();
    EXPECT_EQ(0u, TotalVertices(bare));
    bare.Clear();
}
