/*
 * Tests a grid of hexagonal cells: the hash of a cell key, conversion between keys and world
 * points, steps to neighbouring cells, and the files that cells are saved in. Odd rows are shifted
 * sideways by half a cell, so a step to another row depends on the row's parity; the cases
 * therefore cover odd, even and negative rows. The geometry tests also check CellCenter,
 * WorldToCell and GetNeighbourCell against each other. The file tests run in a scratch folder and
 * write raw bytes past the manager to give it incomplete or repeated records.
 */
#include "grid/GridManager.h"

#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "core/System.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using nox::GridManager;
using nox::HexCellKey;

// The order is column, layer, row, so the vertical index is in the middle, as y is in a point.
HexCellKey Key(s32 c, s32 l, s32 r)
{
    HexCellKey k;
    k.mColumn = c;
    k.mLayer = l;
    k.mRow = r;
    return k;
}

std::string ToString(const HexCellKey& k)
{
    return "(" + std::to_string(k.mColumn) + ", " + std::to_string(k.mLayer) + ", " + std::to_string(k.mRow) + ")";
}

// Makes two sets of cells comparable whatever order they come in. The order is that of text, not
// of numbers: "(-4, 5, -6)" comes before "(1, 2, 3)" because the minus sign sorts below the
// digits, and expected lists have to be written that way.
std::vector<std::string> Sorted(const std::vector<HexCellKey>& cells)
{
    std::vector<std::string> names;
    for (const HexCellKey& k : cells)
        names.push_back(ToString(k));
    std::sort(names.begin(), names.end());
    return names;
}

// Lays down one file record: column, layer and row as 32-bit values, 12 bytes together.
std::string Record(s32 c, s32 l, s32 r)
{
    std::string bytes;
    nox::ByteWriter out(bytes);
    out.WriteS32(c);
    out.WriteS32(l);
    out.WriteS32(r);
    return bytes;
}

// Runs in the scratch folder so "assets\grids\" is a folder the test owns.
class GridFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        // The grid's paths are relative, so the folder has to exist and the scratch folder has to
        // be the working directory before a test loads or saves.
        std::filesystem::create_directories(test::ScratchFolder() + "/assets/grids");
        ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    }
    void TearDown() override { nox::NOXDeleteSingletons(); }

    static void WriteRaw(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given. The temporary stream is destroyed at the end of
        // the statement, so the file is complete when the function returns.
        std::ofstream(test::ScratchFolder() + "/assets/grids/" + name, std::ios::binary) << bytes;
    }
    static std::string ReadRaw(const std::string& name)
    {
        return test::ReadText(test::ScratchFolder() + "/assets/grids/" + name);
    }
    static std::string LogFile() { return test::ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath()); }
};
} // namespace

TEST(GridManagerTest, CellHashMatchesKnownValues)
{
    // Fixed values pin the hash, so a change to its arithmetic shows here. Keys (1, 0, 0) and (0,
    // 0, 1) differ, so the position of a number counts as well as its value.
    EXPECT_EQ(2399240341u, nox::HexCellKeyHash(Key(0, 0, 0)));
    EXPECT_EQ(1810040222u, nox::HexCellKeyHash(Key(1, 0, 0)));
    EXPECT_EQ(3305071535u, nox::HexCellKeyHash(Key(0, 0, 1)));
    EXPECT_EQ(1249189350u, nox::HexCellKeyHash(Key(-1, -1, -1)));
}

TEST(GridManagerTest, LatticeSizesAndCornersFollowTheRadius)
{
    GridManager grid;
    EXPECT_FLOAT_EQ(12.0f, grid.GetRadius());
    EXPECT_FLOAT_EQ(8.16372f, grid.GetHeight());
    EXPECT_FLOAT_EQ(10.392304f, grid.GetHalfWidth());
    EXPECT_FLOAT_EQ(6.0f, grid.GetHalfRadius());
    // The slope is half the radius over half the width, 6 / 10.392304, which is the tangent of 30
    // degrees.
    EXPECT_FLOAT_EQ(0.5773503f, grid.GetSlope());
    ASSERT_EQ(12u, grid.GetCorners().size());
    const float h = 8.16372f / 2.0f;
    const float w = 12.0f * 0.8660254f;
    // The first six corners are the upper ring, starting at -z and going 60 degrees at a time
    // towards +x. The lower ring repeats that order, so corner i + 6 lies straight below corner i.
    const glm::vec3 expected[12] = {{0, h, -12},  {w, h, -6},  {w, h, 6},  {0, h, 12},  {-w, h, 6},  {-w, h, -6},
                                    {0, -h, -12}, {w, -h, -6}, {w, -h, 6}, {0, -h, 12}, {-w, -h, 6}, {-w, -h, -6}};
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x, grid.GetCorners()[i].x, 1e-5f);
        EXPECT_NEAR(expected[i].y, grid.GetCorners()[i].y, 1e-5f);
        EXPECT_NEAR(expected[i].z, grid.GetCorners()[i].z, 1e-5f);
    }
}

TEST(GridManagerTest, AddRemoveAndFindGoByHash)
{
    GridManager grid;
    EXPECT_TRUE(grid.AddCell(Key(1, 2, 3)));
    // Adding a key twice is refused and the count stays at one.
    EXPECT_FALSE(grid.AddCell(Key(1, 2, 3)));
    EXPECT_EQ(1u, grid.GetCellCount());
    ASSERT_NE(nullptr, grid.FindCell(Key(1, 2, 3)));
    EXPECT_EQ(Key(1, 2, 3), *grid.FindCell(Key(1, 2, 3)));
    // The same numbers in reverse order name another cell, which must be neither found nor
    // removed.
    EXPECT_EQ(nullptr, grid.FindCell(Key(3, 2, 1)));
    EXPECT_FALSE(grid.RemoveCell(Key(3, 2, 1)));
    EXPECT_TRUE(grid.RemoveCell(Key(1, 2, 3)));
    EXPECT_EQ(nullptr, grid.FindCell(Key(1, 2, 3)));
    EXPECT_TRUE(grid.AddCell(Key(0, 0, 0)));
    grid.Clear();
    EXPECT_EQ(0u, grid.GetCellCount());
}

TEST(GridManagerTest, CellCentres)
{
    GridManager grid;
    const glm::vec3 a = grid.CellCenter(Key(0, 0, 0));
    // Cell (0, 0, 0) is centred at -4000 in x and z, and half a height, 8.16372 / 2 = 4.08186,
    // above zero.
    EXPECT_FLOAT_EQ(-4000.0f, a.x);
    EXPECT_FLOAT_EQ(4.08186f, a.y);
    EXPECT_FLOAT_EQ(-4000.0f, a.z);
    const glm::vec3 b = grid.CellCenter(Key(0, 0, 1));
    // Row 1 is odd, so it is shifted by half a width: -4000 + 10.392304 = -3989.6077. Rows are one
    // and a half radii apart, 18 units, which gives z -3982.
    EXPECT_FLOAT_EQ(-3989.6077f, b.x);
    EXPECT_FLOAT_EQ(-3982.0f, b.z);
    // Negative odd rows shift too.
    EXPECT_FLOAT_EQ(-4000.0f + 10.392304f, grid.CellCenter(Key(0, 0, -1)).x);
}

TEST(GridManagerTest, WorldPointsMapToTheirCells)
{
    GridManager grid;
    // Row 4 is even and so not shifted. The offsets below are measured from this centre, with the
    // side faces 10.392304 away and the upper and lower corners 12 away.
    const glm::vec3 c = grid.CellCenter(Key(5, 0, 4));
    struct Case
    {
        glm::vec3 point;
        HexCellKey expected;
    };
    // The world origin is 4000 units from the first centre: 4000 / 18 = 222.2 gives row 222, and
    // since that row is even, 4000 / 20.784608 = 192.4 gives column 192. For the layer, -1 /
    // 8.16372 = -0.12 truncates to 0, -9 gives -1.1 and so -1, and 8.2 gives just over 1.
    const Case cases[] = {
        {c, Key(5, 0, 4)},
        {c + glm::vec3(0, 0, -11.9f), Key(5, 0, 4)},  // just inside the upper corner
        {c + glm::vec3(1, 0, -12.1f), Key(5, 0, 3)},  // across face 1
        {c + glm::vec3(-1, 0, -12.1f), Key(4, 0, 3)}, // across face 2
        {c + glm::vec3(10.5f, 0, 0), Key(6, 0, 4)},   // across face 0
        {c + glm::vec3(-10.5f, 0, 0), Key(4, 0, 4)},  // across face 3
        {c + glm::vec3(1, 0, 12.1f), Key(5, 0, 5)},   // across face 5 from an even row
        {glm::vec3(0, 0, 0), Key(192, 0, 222)},
        {glm::vec3(0, -1, 0), Key(192, 0, 222)}, // truncation toward zero
        {glm::vec3(0, -9, 0), Key(192, -1, 222)},
        {glm::vec3(0, 8.2f, 0), Key(192, 1, 222)},
        {grid.CellCenter(Key(3, 2, 7)), Key(3, 2, 7)},     // odd row
        {grid.CellCenter(Key(-1, 0, -1)), Key(-1, 0, -1)}, // before the lattice
        {grid.CellCenter(Key(-7, 3, -6)), Key(-7, 3, -6)},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(ToString(k.expected));
        EXPECT_EQ(ToString(k.expected), ToString(grid.WorldToCell(k.point)));
    }
}

TEST(GridManagerTest, EveryPointMapsToTheNearestCellCentre)
{
    // Hexagonal cells are exactly the regions nearest to their centres, so the answer must
    // be at least as near as each of its six side neighbours, on both sides of the origin.
    GridManager grid;
    int checked = 0;
    // The range spans about eight columns and nine rows around the first centre. The uneven steps
    // put the points at varying places within their cells, near edges and corners too.
    for (float x = -4060.0f; x < -3900.0f; x += 1.37f)
    {
        for (float z = -4060.0f; z < -3900.0f; z += 1.53f)
        {
            const glm::vec3 p(x, 3.0f, z);
            const HexCellKey cell = grid.WorldToCell(p);
            const glm::vec3 own = grid.CellCenter(cell);
            const float ownDistance = std::hypot(p.x - own.x, p.z - own.z);
            for (int face = 0; face < 6; ++face)
            {
                const glm::vec3 other = grid.CellCenter(GridManager::GetNeighbourCell(cell, face));
                const float otherDistance = std::hypot(p.x - other.x, p.z - other.z);
                // The slack lets a point on a shared edge go to either cell. Near 4000,
                // neighbouring floats are about 0.00024 apart, so rounding alone can decide such a
                // point.
                if (ownDistance > otherDistance + 1e-3f)
                {
                    ADD_FAILURE() << "point (" << x << ", " << z << ") mapped to " << ToString(cell)
                                  << " but lies nearer its face-" << face << " neighbour";
                    // Stops at the first failure, since one wrong rule would fail at a great many
                    // points.
                    return;
                }
            }
            ++checked;
        }
    }
    // Guards against a pass in which the loops never ran.
    EXPECT_GT(checked, 0);
}

TEST(GridManagerTest, NeighboursAcrossFaces)
{
    struct Case
    {
        HexCellKey from;
        int face;
        HexCellKey expected;
    };
    // From an even row, faces 1 and 5 keep the column and faces 2 and 4 lower it by one; from an
    // odd row, 1 and 5 raise it and 2 and 4 keep it. Row -1 counts as odd, so face 5 leads to
    // column 6. Faces 6 and 7 go one layer up and down, and a face outside 0 to 7 returns the cell
    // itself.
    const Case cases[] = {
        {Key(5, 0, 3), 1, Key(6, 0, 2)}, {Key(5, 0, 2), 1, Key(5, 0, 1)},  {Key(5, 0, -1), 5, Key(6, 0, 0)},
        {Key(5, 0, 2), 2, Key(4, 0, 1)}, {Key(5, 0, 3), 2, Key(5, 0, 2)},  {Key(5, 0, 2), 4, Key(4, 0, 3)},
        {Key(5, 0, 3), 4, Key(5, 0, 4)}, {Key(5, 0, 2), 5, Key(5, 0, 3)},  {Key(5, 0, 2), 0, Key(6, 0, 2)},
        {Key(5, 0, 2), 3, Key(4, 0, 2)}, {Key(5, 0, 2), 6, Key(5, 1, 2)},  {Key(5, 0, 2), 7, Key(5, -1, 2)},
        {Key(5, 0, 2), 8, Key(5, 0, 2)}, {Key(5, 0, 2), -1, Key(5, 0, 2)},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(ToString(k.from) + " face " + std::to_string(k.face));
        EXPECT_EQ(ToString(k.expected), ToString(GridManager::GetNeighbourCell(k.from, k.face)));
    }
}

TEST(GridManagerTest, NeighbourLiesAlongTheFaceNormalAndStepsBack)
{
    GridManager grid;
    // Side faces are opposite when their numbers differ by 3, and top and bottom, 6 and 7, are
    // opposite each other.
    const int opposite[8] = {3, 4, 5, 0, 1, 2, 7, 6};
    for (s32 row : {-3, -2, 0, 1, 4})
    {
        const HexCellKey key = Key(2, 1, row);
        const glm::vec3 centre = grid.CellCenter(key);
        for (int face = 0; face < 8; ++face)
        {
            SCOPED_TRACE("row " + std::to_string(row) + " face " + std::to_string(face));
            const HexCellKey n = GridManager::GetNeighbourCell(key, face);
            // A step to another row changes the parity, so the way back uses the other row's rule.
            // Both rules have to agree for the step to end where it began.
            EXPECT_EQ(ToString(key), ToString(GridManager::GetNeighbourCell(n, opposite[face])));
            const glm::vec3 step = grid.CellCenter(n) - centre;
            // Side neighbours are two half widths apart, 20.784608, in each of the six directions,
            // while layers are one height apart.
            const float spacing = face < 6 ? 2.0f * grid.GetHalfWidth() : grid.GetHeight();
            const glm::vec3 expected = grid.GetFaceNormals()[face] * spacing;
            EXPECT_NEAR(expected.x, step.x, 1e-3f);
            EXPECT_NEAR(expected.y, step.y, 1e-3f);
            EXPECT_NEAR(expected.z, step.z, 1e-3f);
        }
    }
}

TEST(GridManagerTest, ExtremeKeysAndPointsStayDefined)
{
    GridManager grid;
    const s32 big = 2147483647;
    // One column past the largest value wraps to the smallest. Signed overflow is undefined in
    // C++, so the step cannot be a plain signed addition.
    EXPECT_EQ(ToString(Key(-big - 1, 0, 0)), ToString(GridManager::GetNeighbourCell(Key(big, 0, 0), 0)));
    // Far-away, infinite and NaN points give some key without undefined conversions.
    grid.WorldToCell(glm::vec3(1e30f, -1e30f, 1e30f));
    grid.WorldToCell(glm::vec3(-1e30f, 1e30f, -1e30f));
    const float nan = std::nanf("");
    grid.WorldToCell(glm::vec3(nan, nan, nan));
    grid.WorldToCell(glm::vec3(INFINITY, -INFINITY, INFINITY));
}

TEST_F(GridFileTest, SaveThenLoadRoundTripsByteForByte)
{
    GridManager grid;
    // Includes both ends of the 32-bit range and negative values, so a lost sign or a narrower
    // type would show.
    const HexCellKey keys[] = {Key(0, 0, 0), Key(-1, -1, -1), Key(192, 3, 222), Key(2147483647, -2147483647 - 1, 7)};
    for (const HexCellKey& k : keys)
        grid.AddCell(k);
    ASSERT_TRUE(grid.SaveGridFile("level.NOXGrid"));
    const std::string saved = ReadRaw("level.NOXGrid");
    EXPECT_EQ(grid.WriteGridData(), saved);
    // Four cells of 12 bytes each: the file has no header and no count.
    EXPECT_EQ(48u, saved.size());

    GridManager loaded;
    loaded.AddCell(Key(9, 9, 9)); // replaced by the file
    ASSERT_TRUE(loaded.LoadGridFile("level.NOXGrid"));
    EXPECT_EQ(Sorted(grid.GetCells()), Sorted(loaded.GetCells()));
    ASSERT_TRUE(loaded.SaveGridFile("again.NOXGrid"));
    // The bytes are compared and not just the cells, so the order of the records has to survive
    // loading and saving too.
    EXPECT_EQ(saved, ReadRaw("again.NOXGrid"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GridFileTest, RecordsAreReadInAnyOrderAndBadTailsAreDropped)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> cells;
    };
    // The second case has 25 bytes: two whole records and one byte over, which is dropped. Eleven
    // bytes hold no whole record, so that load succeeds with no cells. A repeated record counts
    // once, as with AddCell.
    const Case cases[] = {
        {"empty", "", {}},
        {"one trailing byte", Record(1, 2, 3) + Record(-4, 5, -6) + "x", {"(-4, 5, -6)", "(1, 2, 3)"}},
        {"repeated record", Record(1, 2, 3) + Record(1, 2, 3), {"(1, 2, 3)"}},
        {"shorter than a record", std::string(11, '\0'), {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        WriteRaw("case.NOXGrid", k.bytes);
        GridManager grid;
        // This cell must be gone after each load, even after that of an empty file.
        grid.AddCell(Key(7, 7, 7));
        EXPECT_TRUE(grid.LoadGridFile("case.NOXGrid"));
        EXPECT_EQ(k.cells, Sorted(grid.GetCells()));
    }
    EXPECT_NE(std::string::npos,
              LogFile().find("Ignored 1 trailing bytes of assets\\grids\\case.NOXGrid"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GridFileTest, MissingFileKeepsTheCellsAndUnwritableFileIsReported)
{
    GridManager grid;
    grid.AddCell(Key(1, 1, 1));
    // A file that cannot be opened leaves the cells as they were, unlike an empty one, which
    // clears them.
    EXPECT_FALSE(grid.LoadGridFile("missing.NOXGrid"));
    EXPECT_EQ(1u, grid.GetCellCount());
    EXPECT_FALSE(grid.SaveGridFile("no-such-folder\\x.NOXGrid"));
#if NOX_EDITOR
    // The messages come in the order of the calls: the failed load, then the failed save.
    ASSERT_EQ(2u, test::Caught().errorBoxes.size());
    EXPECT_EQ("Unable to load grid file: assets\\grids\\missing.NOXGrid\n",
              test::Caught().errorBoxes[0]);
    EXPECT_EQ("Unable to save grid file: assets\\grids\\no-such-folder\\x.NOXGrid\n",
              test::Caught().errorBoxes[1]);
#endif
}

TEST_F(GridFileTest, WorldToHexCellUsesTheSystemGrid)
{
    GridManager grid;
    // The System is lent a grid that lives on this test's stack, so the pointer has to be taken
    // back before the test ends.
    nox::System::Instance()->mGridManager = &grid;
    EXPECT_EQ(ToString(Key(192, 0, 222)), ToString(nox::WorldToHexCell(glm::vec3(0.0f))));
    nox::System::Instance()->mGridManager = nullptr;
    // With no grid set, the answer is cell (0, 0, 0) together with one assert, which the test
    // support records.
    EXPECT_EQ(ToString(Key(0, 0, 0)), ToString(nox::WorldToHexCell(glm::vec3(0.0f))));
    EXPECT_EQ(1u, test::Caught().asserts.size());
}
