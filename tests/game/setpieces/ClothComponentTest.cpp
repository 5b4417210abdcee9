// A cloth builds its grid of points, its three kinds of springs and its double-sided mesh,
// hangs from its fixed first column under gravity, integrates by the chosen integrator,
// repairs sizes it cannot draw, and draws into a mesh of its own.
#include "game/setpieces/ClothComponent.h"

#include "core/HashString.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace
{
// Builds cloths of chosen sizes from one banner archetype and checks them from grid to mesh.
// Banner sets the sizes and stiffnesses and then calls Init, which turns them into points,
// springs, vertices and indices. Later world steps move the points and, when there is a mesh
// manager, fill the mesh that is drawn. Settings that shape the grid therefore have to be in place
// before Init, while a velocity or a choice of integrator can be changed after it.
class ClothTest : public settest::SetPieceTest
{
protected:
    // A banner of `cols` x `rows` points with distinct stiffnesses per spring kind, built.
    ClothComponent& Banner(nox::GameObjectHandle& handle, int cols, int rows)
    {
        // The handle goes back to the caller, who needs it to destroy the object. The returned
        // reference is good only while that object lives.
        handle = Make("Banner.xml");
        ClothComponent& cloth = handle->GetComponent<ClothComponent>();
        cloth.mNumCols = cols;
        cloth.mNumRows = rows;
        // The values 1, 2 and 3 double as labels: the first test tells the kind of a spring from
        // its stiffness.
        cloth.mSpringStructKs = 1.0f;
        cloth.mSpringShearKs = 2.0f;
        cloth.mSpringBendKs = 3.0f;
        cloth.Init();
        return cloth;
    }
};

// Used after long runs, where a simulation that blows up ends in infinity or NaN.
bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// For c columns and r rows there are (c-1)r + c(r-1) structural springs, 2(c-1)(r-1) shear springs
// and (c-2)r + c(r-2) bend springs, where a negative factor counts as 0. A 4 x 2 grid gives 6 + 4
// = 10, 2 x 3 x 1 = 6 and 4 + 0 = 4.
TEST_F(ClothTest, TheGridHasItsSpringsPointsAndTriangles)
{
    const struct
    {
        int cols, rows;
        int structural, shear, bend;
    } cases[] = {
        {1, 1, 0, 0, 0}, {2, 2, 4, 2, 0}, {3, 3, 12, 8, 6}, {4, 2, 10, 6, 4}, {1, 5, 4, 0, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        nox::GameObjectHandle handle;
        ClothComponent& cloth = Banner(handle, c.cols, c.rows);
        int counts[3] = {0, 0, 0};
        // Stiffness 1, 2 or 3 becomes index 0, 1 or 2, which sorts the springs by kind.
        for (const ClothSpring& spring : cloth.mSprings)
            ++counts[static_cast<int>(spring.mKs) - 1];
        EXPECT_EQ(c.structural, counts[0]);
        EXPECT_EQ(c.shear, counts[1]);
        EXPECT_EQ(c.bend, counts[2]);
        EXPECT_EQ(static_cast<size_t>(c.cols * c.rows), cloth.mParticles.size());
        // Each point has two vertices, one per side of the sheet, because the sides need opposite
        // normals.
        EXPECT_EQ(2 * c.cols * c.rows, cloth.mVertexCount);
        // A cell between four points takes two triangles on each side, so 3 x 3 points give 4
        // cells, 16 triangles and 48 indices. A single row or column has no cell and no triangle.
        EXPECT_EQ(4 * (c.cols - 1) * (c.rows - 1), cloth.mTriangleCount);
        EXPECT_EQ(static_cast<size_t>(cloth.mTriangleCount) * 3, cloth.mIndices.size());
        for (u16 index : cloth.mIndices)
            EXPECT_LT(index, cloth.mVertexCount);
        Objects().DestroyObject(handle);
        Step();
    }
}

TEST_F(ClothTest, PointsStartOnTheSheetAndSpringsRestAtTheirFirstLength)
{
    nox::GameObjectHandle handle;
    ClothComponent& cloth = Banner(handle, 3, 3);
    // Size 2 over three columns and rows.
    EXPECT_EQ(glm::vec3(2.0f * 2.0f / 3.0f, 2.0f / 3.0f, 0.0f), cloth.GetParticle(2, 1).mPosition);
    // The index is row + column x rows, here 1 + 2 x 3 = 7. Swapping the two would still work on a
    // square grid in most places, but not in this check.
    EXPECT_EQ(&cloth.mParticles[1 + 2 * 3], &cloth.GetParticle(2, 1)) << "stored column by column";
    for (const ClothSpring& spring : cloth.mSprings)
        EXPECT_FLOAT_EQ(
            glm::length(cloth.mParticles[spring.mFirst].mPosition - cloth.mParticles[spring.mSecond].mPosition),
            spring.mRestLength);
    // The front side fills vertices 0 to 8 and the back side follows in the same order. Point 7
    // therefore has its back vertex at 9 + 7 = 16, which is what the expression gives.
    const nox::MeshVertex& back = cloth.mVertices[1 + 3 * (2 + 3 * 1)];
    EXPECT_EQ(glm::vec3(0.0f, 0.0f, -1.0f), back.mNormal);
    EXPECT_EQ(glm::vec2(2.0f / 3.0f, 1.0f / 3.0f), back.mTexCoord);

    // Columns run from 0 to 2, so 3 is the first one outside. The result is not used, as only the
    // assert counts.
    cloth.GetParticle(3, 0);
    EXPECT_EQ(1u, test::Caught().asserts.size()) << "a column outside the grid";
}

// The first column is compared exactly, since a fixed point may not drift even by rounding. The
// free corner is judged by its extremes over the run, because a swinging point may be anywhere
// when the run ends.
TEST_F(ClothTest, TheFirstColumnHoldsWhileTheRestFallsAndSwings)
{
    nox::GameObjectHandle handle;
    ClothComponent& cloth = Banner(handle, 2, 2);
    const glm::vec3 fixed[2] = {cloth.GetParticle(0, 0).mPosition, cloth.GetParticle(0, 1).mPosition};
    const glm::vec3 start = cloth.GetParticle(1, 1).mPosition;
    float lowest = start.y;
    float lowestX = start.x;
    for (int i = 0; i < 600; ++i)
    {
        Step();
        lowest = std::min(lowest, cloth.GetParticle(1, 1).mPosition.y);
        lowestX = std::min(lowestX, cloth.GetParticle(1, 1).mPosition.x);
    }
    EXPECT_EQ(fixed[0], cloth.GetParticle(0, 0).mPosition);
    EXPECT_EQ(fixed[1], cloth.GetParticle(0, 1).mPosition);
    EXPECT_LT(lowest, start.y - 0.1f) << "the free column fell";
    EXPECT_LT(lowestX, start.x - 0.05f) << "and swung in on its springs";
    // std::min keeps its old value when the new one is NaN, so the two limits above would not
    // notice a broken simulation. This check does.
    EXPECT_TRUE(Finite(cloth.GetParticle(1, 1).mPosition));
}

// With one column, each point belongs to the fixed first column, so gravity has nothing to move.
TEST_F(ClothTest, AOneColumnClothNeverMoves)
{
    nox::GameObjectHandle handle;
    ClothComponent& cloth = Banner(handle, 1, 4);
    // This is a full copy of the points, taken before the steps change them.
    const std::vector<ClothParticle> before = cloth.mParticles;
    Step(60);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].mPosition, cloth.mParticles[i].mPosition);
}

// With T = 1/60, Euler moves x by T/2, since velocity 1 is divided by mass 2, and y by -T x T / 2.
// The other two move x by the full T and y by half of the acceleration 1/2 times T squared, which
// is -T x T / 4. The last row selects none of the three integrators, and the point must stay put.
TEST_F(ClothTest, EachIntegratorTakesItsOwnStep)
{
    // One step of a free point of mass 2 moving at (1, 0, 0) under a force of (0, -1, 0),
    // on an undamped spring at rest: Euler advances the velocity by the force itself and
    // divides by the mass for the position; RK4 and the midpoint rule agree.
    const float T = 1.0f / 60.0f;
    const struct
    {
        int integrator;
        glm::vec3 moved;
    } cases[] = {
        {GAME_CLOTH_INTEGRATOR_EULER, glm::vec3(T / 2.0f, -T * T / 2.0f, 0.0f)},
        {GAME_CLOTH_INTEGRATOR_RK4, glm::vec3(T, -T * T / 4.0f, 0.0f)},
        {GAME_CLOTH_INTEGRATOR_MDPT, glm::vec3(T, -T * T / 4.0f, 0.0f)},
        {GAME_CLOTH_INTEGRATOR_NUM, glm::vec3(0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.integrator);
        nox::GameObjectHandle handle = Make("Banner.xml");
        ClothComponent& cloth = handle->GetComponent<ClothComponent>();
        cloth.mNumCols = 2;
        cloth.mNumRows = 1;
        // The point moves along its spring, so any damping left in would brake it and spoil the
        // expected x.
        cloth.mSpringStructKd = 0.0f;
        cloth.mMass = 2.0f;
        cloth.mIntegrator = c.integrator;
        cloth.Init();
        ClothParticle& free = cloth.GetParticle(1, 0);
        const glm::vec3 start = free.mPosition;
        // The velocity is set after Init, because Init is what creates the point.
        free.mVelocity = glm::vec3(1.0f, 0.0f, 0.0f);
        Step();
        // The point starts at x = 1, where a float rounds by up to about 6e-8, so the tolerance is
        // 1e-7. In y it starts at 0, where the tiny move keeps its digits and 1e-9 is enough.
        EXPECT_NEAR(c.moved.x, free.mPosition.x - start.x, 1e-7f);
        EXPECT_NEAR(c.moved.y, free.mPosition.y - start.y, 1e-9f);
        Objects().DestroyObject(handle);
        Step();
    }

    // With springs at work the midpoint rule still moves the sheet as RK4 does.
    nox::GameObjectHandle reference;
    nox::GameObjectHandle midpoint;
    ClothComponent& rk4 = Banner(reference, 3, 3);
    ClothComponent& mdpt = Banner(midpoint, 3, 3);
    // Only this cloth changes its integrator. The change comes after Init, so the integrator is
    // read when a step runs and not when the grid is built.
    mdpt.mIntegrator = GAME_CLOTH_INTEGRATOR_MDPT;
    Step(90);
    for (size_t i = 0; i < rk4.mParticles.size(); ++i)
        EXPECT_LT(glm::length(mdpt.mParticles[i].mPosition - rk4.mParticles[i].mPosition), 1e-4f);
    // The starting height is size 2 x row 2 / 3 rows. Without this check two cloths that both
    // stood still would pass as equal.
    EXPECT_LT(rk4.GetParticle(2, 2).mPosition.y, 2.0f * 2.0f / 3.0f - 0.01f) << "it moved";
}

// Sizes below 1 become 1, then the columns are held to 32767 and the rows to what is left. For 200
// columns that is 32767 / 200 = 163 rows, while 181 x 181 = 32761 still fits. The limit keeps two
// vertices per point, at most 65534, within reach of a 16-bit index.
TEST_F(ClothTest, SizesItCannotDrawAreRepairedAndNamed)
{
    const struct
    {
        int cols, rows;
        int fitCols, fitRows;
    } cases[] = {
        {3, 3, 3, 3},         {0, 5, 1, 5},         {-3, -2, 1, 1},       {200, 200, 200, 163},
        {1, 40000, 1, 32767}, {40000, 2, 32767, 1}, {181, 181, 181, 181},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        test::Caught().Clear();
        int cols = c.cols;
        int rows = c.rows;
        // FitGrid changes both sizes in place, so the loop hands it copies and keeps the table's
        // values to compare with. It returns true when nothing had to be changed.
        const bool fits = ClothComponent::FitGrid(cols, rows, "\"Flag\"");
        EXPECT_EQ(c.fitCols, cols);
        EXPECT_EQ(c.fitRows, rows);
        EXPECT_LE(cols * rows, ClothComponent::kMaxPoints);
        const bool repaired = c.cols != c.fitCols || c.rows != c.fitRows;
        EXPECT_EQ(!repaired, fits);
        // A row such as -3 x -2 has both sizes repaired but expects a single report, which carries
        // the label passed in.
        EXPECT_EQ(repaired ? static_cast<int>(test::Boxes(1u)) : 0, test::BoxesContaining("\"Flag\""));
    }

    // In Init the line names the object, and the grid is built at the repaired size.
    test::Caught().Clear();
    nox::GameObjectHandle handle = Make("Banner.xml", glm::vec3(0.0f), "Curtain");
    ClothComponent& cloth = handle->GetComponent<ClothComponent>();
    // Two separate faults, so two reports are expected. Zero rows become 1, which with three
    // columns gives 3 points, and a mass of 0, by which the integrators would divide, becomes 1.
    cloth.mNumRows = 0;
    cloth.mMass = 0.0f;
    cloth.Init();
    EXPECT_EQ(static_cast<int>(test::Boxes(2u)), test::BoxesContaining("\"Curtain\""));
    EXPECT_EQ(3u, cloth.mParticles.size());
    EXPECT_EQ(1.0f, cloth.mParticles.back().mMass);
}

// At size 0 all points start on one spot and the springs have length 0. Dividing by that length to
// get a direction would give NaN, which the first loop would catch.
TEST_F(ClothTest, SpringsOfNoLengthPushNothing)
{
    nox::GameObjectHandle handle = Make("Banner.xml");
    ClothComponent& cloth = handle->GetComponent<ClothComponent>();
    cloth.mSize = 0.0f;
    cloth.Init();
    Step(30);
    for (const ClothParticle& point : cloth.mParticles)
        ASSERT_TRUE(Finite(point.mPosition));
    // Gravity alone moved the free points: no spring force joined in.
    const ClothParticle& free = cloth.GetParticle(2, 2);
    // The fixed and the free points lie on one vertical line, so nothing may pull sideways.
    EXPECT_FLOAT_EQ(0.0f, free.mPosition.x);
    EXPECT_LT(free.mPosition.y, 0.0f);
}

TEST_F(ClothTest, SettingsReadByNameAndNothingIsWrittenBack)
{
    ClothComponent cloth;
    cloth.ParseXMLElement("Integrator", "GAME_CLOTH_INTEGRATOR_MDPT", nullptr);
    cloth.ParseXMLElement("Wind", "1 0 0.5", nullptr);
    cloth.ParseXMLElement("Columns", "7", nullptr);
    EXPECT_EQ(GAME_CLOTH_INTEGRATOR_MDPT, cloth.mIntegrator);
    EXPECT_EQ(glm::vec3(1.0f, 0.0f, 0.5f), cloth.mWind);
    EXPECT_EQ(7, cloth.mNumCols);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // A tag the reader does not know is reported, so a misspelt setting does not vanish without a
    // word.
    cloth.ParseXMLElement("Colums", "7", nullptr);
    EXPECT_EQ(static_cast<int>(test::Boxes(1u)),
              test::BoxesContaining("ClothComponent::ParseXMLElement| Invalid data"));

    nox::GameObjectHandle banner = Make("Banner.xml");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    nox::GameObject* master = banner->mMaster;
    // The result tells the archetype (true) from an object made from it (false). In both cases the
    // element stays without children.
    EXPECT_TRUE(master->FindComponent<ClothComponent>()->SaveXML(element, &document, master));
    EXPECT_FALSE(banner->GetComponent<ClothComponent>().SaveXML(element, &document, master));
    EXPECT_EQ(nullptr, element->FirstChildElement());
}

TEST_F(ClothTest, EachClothDrawsIntoAMeshOfItsOwn)
{
    // The manager is made for this test and removed at its end, and it has to outlive both cloths.
    nox::System::Instance()->mMeshManager = new nox::MeshManager();
    nox::GameObjectHandle first;
    nox::GameObjectHandle second;
    Banner(first, 3, 3);
    Banner(second, 4, 2);
    Step();
    nox::Mesh* firstMesh = first->mGraphicsComponent->GetMesh();
    nox::Mesh* secondMesh = second->mGraphicsComponent->GetMesh();
    ASSERT_NE(nullptr, firstMesh);
    ASSERT_NE(nullptr, secondMesh);
    EXPECT_NE(firstMesh, secondMesh);
    // These are 4 cells x 4 triangles x 3 = 48 indices, and 3 x 4 x 3 = 36 for the 4 x 2 cloth.
    EXPECT_EQ(4u * 2u * 2u * 3u, firstMesh->GetIndexCount());
    EXPECT_EQ(4u * 3u * 1u * 3u, secondMesh->GetIndexCount());
    // The bounds are far larger than a sheet of size 2, so its points can swing without leaving
    // them.
    EXPECT_EQ(1000.0f, firstMesh->GetSphere().mRadius);
    EXPECT_EQ(glm::vec3(100.0f), firstMesh->GetAABB().mHalfExtents);

    // A copy of a cloth object takes a mesh of its own too, at its first drawing step.
    const std::string firstName = firstMesh->GetName();
    // The source of the copy already has a mesh. Had the copy carried it over, both objects would
    // draw into the same one.
    second->CopyFrom(*first.mObject);
    second->GetComponent<ClothComponent>().Init();
    Step();
    EXPECT_NE(first->mGraphicsComponent->GetMesh(), second->mGraphicsComponent->GetMesh());

    // The mesh goes with its cloth.
    Objects().DestroyObject(first);
    Step();
    EXPECT_EQ(nullptr, nox::System::Instance()->mMeshManager->FindResource(HashString(firstName)));
    // The second cloth goes, and a step runs, while the manager is still there to give its mesh
    // back to.
    Objects().DestroyObject(second);
    Step();
    delete nox::System::Instance()->mMeshManager;
    nox::System::Instance()->mMeshManager = nullptr;
}
