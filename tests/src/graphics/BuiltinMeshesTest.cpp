/*
 * Builds the procedural shapes and checks their vertex and index counts, size, winding and a few
 * exact positions, then checks what a mesh does with them. The shape builder fills a vertex and an
 * index list and returns false for an unknown shape number, and the mesh's primitive call turns
 * the same numbers into index data.
 */
#include "graphics/BuiltinMeshes.h"

#include "graphics/Mesh.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

// The sphere's 92 vertices are two poles and nine rings of ten. Its triangles are 10 at each pole
// and 20 in each of the eight bands between rings, 180 in total. The hexagon has two caps of 4
// triangles and six sides of 2, which gives 20.
TEST(BuiltinMeshesTest, ShapesHaveTheirSizesAndFaceOutward)
{
    struct Case
    {
        int shape;
        std::size_t vertices;
        std::size_t triangles;
        float extent; // largest |coordinate|
    };
    const Case cases[] = {{nox::NOX_SHAPE_CUBE, 8, 12, 0.5f},
                          {nox::NOX_SHAPE_SPHERE, 92, 180, 0.5f},
                          {nox::NOX_SHAPE_PLANE, 4, 2, 0.5f},
                          {nox::NOX_SHAPE_HEXAGON, 12, 20, 0.5f}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.shape);
        std::vector<nox::MeshVertex> v;
        std::vector<u16> idx;
        ASSERT_TRUE(nox::BuildBuiltinShape(k.shape, v, idx));
        ASSERT_EQ(k.vertices, v.size());
        ASSERT_EQ(k.triangles * 3, idx.size());
        float extent = 0.0f;
        for (const nox::MeshVertex& vertex : v)
        {
            extent = glm::max(extent, glm::max(glm::abs(vertex.mPosition.x), glm::abs(vertex.mPosition.z)));
            extent = glm::max(extent, glm::abs(vertex.mPosition.y));
            // Only positions are set.
            EXPECT_EQ(glm::vec3(0.0f), vertex.mNormal);
            EXPECT_EQ(glm::vec4(1.0f), vertex.mColor);
        }
        EXPECT_NEAR(k.extent, extent, 1e-6f);
        for (std::size_t t = 0; t < idx.size(); t += 3)
        {
            SCOPED_TRACE(t / 3);
            // The three index checks stop the test on failure, because the positions are read
            // through these indices next.
            ASSERT_LT(idx[t], v.size());
            ASSERT_LT(idx[t + 1], v.size());
            ASSERT_LT(idx[t + 2], v.size());
            const glm::vec3 a = v[idx[t]].mPosition, b = v[idx[t + 1]].mPosition, c = v[idx[t + 2]].mPosition;
            const glm::vec3 normal = glm::cross(b - a, c - a);
            // The shapes are convex and centred on the origin, so a triangle's centre also points
            // outward from it. The flat plane has no inside, so its front is taken to be +y.
            const glm::vec3 outward = k.shape == nox::NOX_SHAPE_PLANE ? glm::vec3(0, 1, 0) : (a + b + c) / 3.0f;
            // Being strictly above 0 also rules out triangles without area, whose cross product is
            // zero.
            EXPECT_GT(glm::dot(normal, outward), 0.0f) << "triangle winds inward";
        }
    }
    std::vector<nox::MeshVertex> v;
    std::vector<u16> idx;
    EXPECT_FALSE(nox::BuildBuiltinShape(5, v, idx));
}

TEST(BuiltinMeshesTest, VertexPlacement)
{
    // The same two lists serve all three shapes. A build replaces what they held, so index 0 is
    // the new shape's first vertex each time.
    std::vector<nox::MeshVertex> v;
    std::vector<u16> idx;
    nox::BuildBuiltinShape(nox::NOX_SHAPE_CUBE, v, idx);
    EXPECT_EQ(glm::vec3(-0.5f, -0.5f, -0.5f), v[0].mPosition);
    EXPECT_EQ(glm::vec3(0.5f, -0.5f, 0.5f), v[5].mPosition);

    nox::BuildBuiltinShape(nox::NOX_SHAPE_SPHERE, v, idx);
    EXPECT_EQ(glm::vec3(0.0f, 0.5f, 0.0f), v[0].mPosition);
    EXPECT_EQ(glm::vec3(0.0f, -0.5f, 0.0f), v[91].mPosition);
    // Ring 5 is the equator; its vertex 3 sits at azimuth 108 degrees, on the -z side.
    const glm::vec3 equator = v[1 + 10 * 4 + 3].mPosition;
    // Index 44 is one pole, four full rings of ten and three more vertices. The expected x is 0.5
    // * cos(108 degrees), about -0.1545.
    EXPECT_NEAR(0.0f, equator.y, 1e-6f);
    EXPECT_NEAR(0.5f * std::cos(108.0 * 3.14159265358979 / 180.0), equator.x, 1e-6f);
    EXPECT_LT(equator.z, 0.0f);

    nox::BuildBuiltinShape(nox::NOX_SHAPE_HEXAGON, v, idx);
    EXPECT_NEAR(0.0f, v[0].mPosition.x, 1e-6f);
    EXPECT_EQ(0.5f, v[0].mPosition.y);
    EXPECT_NEAR(0.5f, v[0].mPosition.z, 1e-6f);
    // Vertex 7 is on the lower ring, one corner or 60 degrees round from +z: x is 0.5 * sin 60 and
    // z is 0.5 * cos 60.
    EXPECT_NEAR(0.4330127f, v[7].mPosition.x, 1e-6f);
    EXPECT_EQ(-0.5f, v[7].mPosition.y);
    EXPECT_NEAR(0.25f, v[7].mPosition.z, 1e-6f);
}

TEST(BuiltinMeshesTest, MeshCreatePrimitiveUploadsOnlyKnownShapes)
{
    nox::Mesh mesh;
    // An unknown shape leaves the mesh without index data and without buffer flags.
    mesh.CreatePrimitive(5);
    EXPECT_EQ(0u, mesh.GetIndexByteCount());
    EXPECT_EQ(0u, mesh.GetBufferFlags());
    mesh.CreatePrimitive(nox::NOX_SHAPE_SPHERE);
    // Each triangle takes three 16-bit indices, or 6 bytes, so the sphere needs 1080.
    EXPECT_EQ(180u * 6, mesh.GetIndexByteCount());
    // Procedural shapes leave the bounds as a new mesh has them.
    EXPECT_EQ(glm::vec3(0.0f), mesh.GetAABB().mHalfExtents);
    EXPECT_EQ(0.0f, mesh.GetSphere().mRadius);
}
