/*
 * Builds tube meshes through the geometry component and compares the result with values worked out
 * by hand. A test writes an archetype, instantiates it, sets the Bezier values directly or lets a
 * spline component supply them, then triggers a build and reads vertices, indices and the owner's
 * mesh back. The vertex order is the same throughout: the start centre, then one ring of S
 * vertices for each of N + 1 rings, then the end centre. BuildTube can be called directly, whereas
 * PostUpdate builds nothing until the tube has been configured.
 */
#include "graphics/GeometryComponent.h"

#include "ai/BSplineComponent.h"
#include "core/MemoryPool.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Graphs.h"
#include "graphics/Mesh.h"
#include "support/ParticleTestWorld.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using gfxtest::ParticleTest;

class GeometryTest : public ParticleTest
{
protected:
    // An instance of a tube archetype with a graphics component drawing its own mesh.
    nox::GeometryComponent* Tube(const std::string& extra = "", const std::string& graphs = "")
    {
        // The counter gives each call its own file name, so two tubes in one test can't pick up
        // each other's archetype.
        const std::string name = "Tube" + std::to_string(mArchetypes++) + ".xml";
        // The two arguments land in different places: graphs goes inside the geometry component,
        // extra follows its closing tag and must therefore hold whole components.
        WriteArchetype(name, "<Component Type=\"NOX_CT_GRAPHICS\"><TessellatedMesh>Beam</TessellatedMesh></Component>"
                             "<Component Type=\"NOX_CT_GEOMETRY\">" +
                                 graphs + "</Component>" + extra);
        // Kept so that a test can make a second instance of the same archetype and compare the
        // two.
        mLastName = name;
        nox::GameObject* object = objects()->MakeInstance(name);
        auto* tube = object->FindComponent<nox::GeometryComponent>();
        EXPECT_NE(nullptr, tube);
        return tube;
    }

    // A straight Bezier along +x: N segments, S sides, the given radius, three units long.
    static void Straight(nox::GeometryComponent& tube, u32 segments, u16 sides, float radius)
    {
        // The start point isn't set here; the tests rely on it being the origin, which gives the
        // length of three. Nothing is built yet, so callers may still change values before
        // BuildTube.
        tube.mFirstControlPoint = glm::vec3(1.0f, 0.0f, 0.0f);
        tube.mSecondControlPoint = glm::vec3(2.0f, 0.0f, 0.0f);
        tube.mEndPoint = glm::vec3(3.0f, 0.0f, 0.0f);
        tube.mSegments = segments;
        tube.mSideCount = sides;
        tube.mRadius = radius;
    }

    // Needs a tube with an owner, so it can't be used on the components that tests declare as
    // plain local variables.
    static nox::Mesh* MeshOf(nox::GeometryComponent& tube) { return tube.GetOwner()->mGraphicsComponent->GetMesh(); }

    int mArchetypes = 0;
    std::string mLastName;
};

std::string Bytes(const nox::MemoryPool& pool)
{
    // The explicit length matters: records contain zero bytes, which would cut off a string built
    // from the pointer alone.
    return std::string(reinterpret_cast<const char*>(pool.mBegin), pool.mWritePos - pool.mBegin);
}
} // namespace

TEST_F(GeometryTest, TheSmallestTubeHasEightVerticesAndTwelveTrianglesInOrder)
{
    nox::GeometryComponent* tube = Tube();
    Straight(*tube, 1, 3, 0.5f);
    tube->BuildTube();
    ASSERT_TRUE(tube->mBuilt);
    // Two cap centres plus (1 + 1) rings of 3 vertices make 8. The triangles are 3 for each cap
    // and 2 * 3 for the sides, 12 in all.
    EXPECT_EQ(8u, tube->GetVertexCount());
    ASSERT_EQ(12u, tube->GetTriangleCount());
    const std::vector<u16> expected = {
        0, 1, 2, 0, 2, 3, 0, 3, 1,                               // start cap
        1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 4, 3, 4, 1, // sides
        7, 4, 5, 7, 5, 6, 7, 6, 4,                               // end cap
    };
    // 12 triangles use 36 indices. The ASSERT on the triangle count above keeps this range from
    // being read when the tube came out smaller.
    EXPECT_EQ(expected, std::vector<u16>(tube->GetIndices().begin(), tube->GetIndices().begin() + 36));
    EXPECT_EQ(72u, MeshOf(*tube)->GetIndexByteCount());

    const std::vector<nox::MeshVertex>& v = tube->GetVertices();
    EXPECT_EQ(glm::vec3(0.0f), v[0].mPosition);
    EXPECT_EQ(glm::vec3(-1.0f, 0.0f, 0.0f), v[0].mNormal);
    EXPECT_EQ(glm::vec3(3.0f, 0.0f, 0.0f), v[7].mPosition);
    EXPECT_EQ(glm::vec3(1.0f, 0.0f, 0.0f), v[7].mNormal);
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // The first ring is narrowed to a fifth, the last has the full radius.
        EXPECT_NEAR(0.1f, glm::length(v[1 + k].mPosition), 1e-6f);
        EXPECT_NEAR(0.5f, glm::length(v[4 + k].mPosition - glm::vec3(3.0f, 0.0f, 0.0f)), 1e-6f);
        // The first texture coordinate is k / S, here 0, 1/3 and 2/3, so it stays below 1 within a
        // ring.
        EXPECT_NEAR(k / 3.0f, v[1 + k].mTexCoord.x, 1e-6f);
        EXPECT_EQ(1.0f, v[4 + k].mTexCoord.y);
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GeometryTest, SetTubeMendsItsValues)
{
    nox::GeometryComponent tube;
    // Each argument lies just below what a tube needs and is raised to the smallest accepted value
    // instead of being refused. The second call shows that usable values pass through unchanged.
    tube.SetTube(0, 2, 0.0f);
    EXPECT_EQ(1u, tube.mSegments);
    EXPECT_EQ(3u, tube.mSideCount);
    EXPECT_EQ(1e-7f, tube.mRadius);
    EXPECT_TRUE(tube.mConfigured);
    tube.SetTube(12, 7, 0.25f);
    EXPECT_EQ(12u, tube.mSegments);
    EXPECT_EQ(7u, tube.mSideCount);
    EXPECT_EQ(0.25f, tube.mRadius);
}

TEST_F(GeometryTest, OnlyTheInnerRingsPulseWithTheLevelClock)
{
    nox::GeometryComponent* tube = Tube();
    const u32 N = 6;
    Straight(*tube, N, 4, 1.0f);
    const float clock = 0.3f;
    SetLevelClock(clock);
    tube->BuildTube();
    const std::vector<nox::MeshVertex>& v = tube->GetVertices();
    // Carried from ring to ring, so it has to stay outside the loop. It grows by a tenth per inner
    // ring: 0.22 at ring 1, about 0.322 at ring 5.
    float factor = 0.2f;
    for (u32 ring = 0; ring <= N; ++ring)
    {
        SCOPED_TRACE(ring);
        float expected = 1.0f;
        if (ring == 0)
            expected = 0.2f;
        else if (ring < N)
        {
            factor = std::min(factor * 1.1f, 1.0f);
            // Ring 1 at clock 0.3, for example: sin(6 + 0.2) is about -0.083, so the pulse is
            // 0.938 and the radius 0.938 * 0.22, about 0.206.
            expected = (1.0f + 0.75f * std::sin(20.0f * clock + 0.2f * ring)) * factor;
        }
        for (u32 k = 0; k < 4; ++k)
        {
            // The leading 1 skips the start centre; ring 2 with k = 0 is vertex 9, the one
            // compared further down.
            const glm::vec3 p = v[1 + ring * 4 + k].mPosition;
            // The centre line runs along +x, so the distance from it is in y and z.
            EXPECT_NEAR(expected, std::sqrt(p.y * p.y + p.z * p.z), 1e-5f);
        }
    }
    // The same clock gives the same tube; another clock another one.
    const std::vector<nox::MeshVertex> first = v;
    // Vertex 9 belongs to an inner ring, so it moves with the clock; a vertex of the first or last
    // ring would be equal at both times and prove nothing.
    tube->BuildTube();
    EXPECT_EQ(first[9].mPosition, tube->GetVertices()[9].mPosition);
    SetLevelClock(clock + 0.05f);
    tube->BuildTube();
    EXPECT_NE(first[9].mPosition, tube->GetVertices()[9].mPosition);
    SetLevelClock(clock);
    tube->BuildTube();
    EXPECT_EQ(first[9].mPosition, tube->GetVertices()[9].mPosition);
}

TEST_F(GeometryTest, GraphsPushTheBezierSamples)
{
    // Speed and period 0: x is 0, so the sinc graph adds exactly A E2 along a1.
    nox::GraphSincVertical sinc;
    sinc.Amplitude = 2.0f;
    sinc.SetPhase(0.25f);
    glm::vec3 position(1.0f, 1.0f, 1.0f);
    float radius = 1.0f;
    sinc.Evaluate(position, radius, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 7.0f, 0.25f);
    // The start value 1 plus the amplitude 2 gives 3, so E2 is 1 here. Only the component along a1
    // may change.
    EXPECT_NEAR(3.0f, position.y, 1e-6f);
    EXPECT_EQ(1.0f, position.x);
    EXPECT_EQ(1.0f, radius);

    nox::GeometryComponent* tube =
        Tube("", R"(<AddGraph Type="NOX_GRAPH_COS_RADIUS"><Amplitude>0.5</Amplitude><Visibility>1</Visibility></AddGraph>
<AddGraph Type="NOX_GRAPH_HELIX"><Amplitude>3</Amplitude><Visibility>0</Visibility></AddGraph>)");
    ASSERT_EQ(2u, tube->mGraphs.size());
    EXPECT_EQ(NOX_GRAPH_COS_RADIUS, tube->mGraphs[0]->mType);
    Straight(*tube, 4, 3, 1.0f);
    tube->BuildTube();
    // The radius graph (theta 0) widens every Bezier sample by 0.5; the hidden helix
    // neither moves anything nor caches a phase.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(1.5f, tube->mSamples[i].mRadius);
    // Four segments give five samples. The graphs push samples 0 to 3, while the end sample keeps
    // the plain radius.
    EXPECT_EQ(1.0f, tube->mSamples[4].mRadius);
    // 3 / 4, the curve parameter of the last sample the graph was evaluated for.
    EXPECT_EQ(0.75f, tube->mGraphs[0]->mCachedPhase);
    EXPECT_EQ(-1.0f, tube->mGraphs[1]->mCachedPhase);
    EXPECT_EQ(0.0f, tube->mSamples[2].mPosition.y);
    EXPECT_EQ(0.0f, tube->mSamples[2].mPosition.z);

    // Copies get their own graphs with the same values.
    nox::GameObject* copy = objects()->MakeInstance(mLastName);
    nox::GeometryComponent* copied = copy->FindComponent<nox::GeometryComponent>();
    ASSERT_EQ(2u, copied->mGraphs.size());
    // With a shared graph, changing one tube's values or cached phase would change the other tube
    // too.
    EXPECT_NE(tube->mGraphs[0], copied->mGraphs[0]);
    EXPECT_EQ(0.5f, copied->mGraphs[0]->Amplitude);
    EXPECT_FALSE(copied->mGraphs[1]->Visibility);
}

TEST_F(GeometryTest, BadGraphElementsAreReportedAndSkipped)
{
    nox::GeometryComponent* tube = Tube("", R"(<AddGraph/>
<AddGraph Type="NOX_GRAPH_SINC_BOTH"><Speed>2</Speed><Wobble>1</Wobble></AddGraph>)");
    // The element without a type yields no graph. In the second only the unknown child is dropped,
    // so the graph stays with the speed it read.
    ASSERT_EQ(1u, tube->mGraphs.size());
    EXPECT_EQ(NOX_GRAPH_SINC_BOTH, tube->mGraphs[0]->mType);
    EXPECT_EQ(2.0f, tube->mGraphs[0]->Speed);
    // The message boxes are expected in editor builds only; the parsing result above is the same
    // in both.
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("AddGraph without a graph type"));
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("Incorrect data for GeometryComponent::BaseGraph"));
}

TEST_F(GeometryTest, ATubeThatCannotBeBuiltKeepsItsLastMeshAndSaysSoOnce)
{
    nox::GeometryComponent* tube = Tube();
    Straight(*tube, 2, 5, 1.0f);
    tube->BuildTube();
    const u32 bytes = MeshOf(*tube)->GetIndexByteCount();
    // 2 * S * (N + 1) triangles of three 16-bit indices, 180 bytes. This size later serves as the
    // sign that the mesh was left alone.
    ASSERT_EQ(2u * 5u * 3u * 6u, bytes);
    struct Case
    {
        const char* name;
        u32 segments;
        u16 sides;
    };
    // The last case would need 65536 * 4 + 2 vertices, far more than a 16-bit index can address.
    const Case cases[] = {{"two sides", 2, 2}, {"no segment", 0, 5}, {"too many vertices", 65535, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        tube->mSegments = c.segments;
        tube->mSideCount = c.sides;
        tube->BuildTube();
        // The repeated call must fail silently: one box is expected for both attempts.
        tube->BuildTube();
        EXPECT_EQ(bytes, MeshOf(*tube)->GetIndexByteCount());
        EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
        // A good tube in between lets the next fault speak again.
        tube->mSegments = 2;
        tube->mSideCount = 5;
        tube->BuildTube();
    }
    // The largest tube 16-bit indices reach still builds.
    tube->mSegments = 16382;
    tube->mSideCount = 4;
    test::Caught().Clear();
    tube->BuildTube();
    EXPECT_EQ(65534u, tube->GetVertexCount());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(GeometryTest, TheRecordHoldsTheTubeAndRebuildsIt)
{
    nox::GeometryComponent master;
    nox::GeometryComponent* tube = Tube();
    nox::MemoryPool pool(256);
    tube->SaveState(&pool, &master, true);
    // An untouched tube equals the blank master, so a delta record is just its two mask bytes,
    // both zero.
    EXPECT_EQ(std::string(2, '\0'), Bytes(pool));

    Straight(*tube, 3, 4, 0.5f);
    tube->mTime = 1.25f;
    tube->BuildTube();
    nox::MemoryPool full(256);
    tube->SaveState(&full, &master, false);
    // The mask comes first, then three control points of 12 bytes and the five remaining fields,
    // 53 bytes in all. Those eight fields fill the low mask byte and leave the high one zero.
    EXPECT_EQ(2u + 36u + 4u + 2u + 4u + 1u + 4u, Bytes(full).size());
    EXPECT_EQ(0xFF, static_cast<u8>(Bytes(full)[0]));
    EXPECT_EQ(0x00, static_cast<u8>(Bytes(full)[1]));

    nox::MemoryPool delta(256);
    tube->SaveState(&delta, &master, true);
    // Every field differs from the blank master.
    EXPECT_EQ(0xFF, static_cast<u8>(Bytes(delta)[0]));

    // Loading into a fresh tube rebuilds its mesh at once.
    nox::GeometryComponent* other = Tube();
    other->LoadState(&full, &master);
    EXPECT_EQ(3u, other->mSegments);
    EXPECT_EQ(4u, other->mSideCount);
    EXPECT_EQ(1.25f, other->mTime);
    EXPECT_TRUE(other->mBuilt);
    // 2 * 4 sides * (3 + 1) rings are 32 triangles of 6 bytes, reached without a BuildTube call on
    // this tube.
    EXPECT_EQ(2u * 4u * 4u * 6u, MeshOf(*other)->GetIndexByteCount());

    // Unrecorded fields come from the master.
    master.mRadius = 7.0f;
    nox::MemoryPool empty(64);
    // Saved against itself the master differs in nothing, so the record names no field and loading
    // has to take the radius from the master, replacing 0.5.
    master.SaveState(&empty, &master, true);
    other->LoadState(&empty, &master);
    EXPECT_EQ(7.0f, other->mRadius);
}

TEST_F(GeometryTest, ASplineTubeWaitsForFourControlPoints)
{
    // The component is left open on purpose; each use below closes it, the second after adding a
    // fourth control point.
    const std::string spline = R"(<Component Type="NOX_CT_BSPLINE"><Segment>4</Segment><Side>5</Side><Radius>0.3</Radius>
<ControlPoint>0 0 0</ControlPoint><ControlPoint>1 0 0</ControlPoint><ControlPoint>2 1 0</ControlPoint>)";
    nox::GeometryComponent* three = Tube(spline + "</Component>");
    const u32 untouched = MeshOf(*three)->GetIndexByteCount();
    // Update runs before PostUpdate because the curve configures the tube. With three points it
    // has no span to hand over, so the later PostUpdate leaves the mesh as it was.
    three->GetOwner()->FindComponent<nox::BSplineComponent>()->Update();
    three->PostUpdate();
    EXPECT_FALSE(three->mBuilt);
    EXPECT_EQ(untouched, MeshOf(*three)->GetIndexByteCount());

    nox::GeometryComponent* four = Tube(spline + "<ControlPoint>3 1 1</ControlPoint></Component>");
    nox::BSplineComponent* curve = four->GetOwner()->FindComponent<nox::BSplineComponent>();
    four->PostUpdate();
    EXPECT_FALSE(four->mBuilt); // not configured yet
    curve->Update();
    EXPECT_TRUE(four->mConfigured);
    EXPECT_EQ(4u, four->mSegments); // one span of four samples
    four->PostUpdate();
    ASSERT_TRUE(four->mBuilt);
    // Four segments make 5 rings of 5 sides, plus the two centres: 27.
    EXPECT_EQ(5u * 5u + 2u, four->GetVertexCount());
    // The tube follows the curve: its ends are the curve's first and last samples.
    EXPECT_EQ(curve->GetSample(0).first, four->GetVertices()[0].mPosition);
    // Samples count from 0, so four segments end at sample 4.
    EXPECT_EQ(curve->GetSample(4).first, four->mEndPoint);
}
