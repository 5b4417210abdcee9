// Checks the committed output of the model generator: every part model the tile manager
// loads at start-up, and the plain shapes, must load back through the model reader and
// sit where the tile generator expects them.
#include "core/System.h"
#include "graphics/ModelFile.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <utility>

namespace
{
std::string Format(const char* format, int a, int b)
{
    // Longer results are cut to 63 characters. A format with one placeholder ignores the second
    // argument, which the caller then passes as 0.
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// The top parts for variants 1 to 58, spelled out from the naming rules independently of
// the generator.
std::vector<std::string> TopPartNames()
{
    // The list has 2 + 8 * 6 + 5 + 3 = 58 entries, one for each variant. HexagonTile_002_r6 is in
    // it twice, once from the loop and once as the 56th entry, so the count is of variants and not
    // of distinct files.
    std::vector<std::string> names = {"HexTile_Default_TopFace.NOXModel", "HexagonTile_001.NOXModel"};
    for (int design = 2; design <= 9; ++design)
        for (int r = 1; r <= 6; ++r)
            names.push_back(Format("HexagonTile_%03d_r%d.NOXModel", design, r));
    for (int r = 1; r <= 5; ++r)
        names.push_back(Format("HexagonTile_010_r%d.NOXModel", r, 0));
    names.push_back("HexagonTile_002_r6.NOXModel");
    names.push_back("HexagonTile_011.NOXModel");
    names.push_back("HexagonTile_012.NOXModel");
    return names;
}

std::vector<std::string> SidePartNames()
{
    std::vector<std::string> names = {"HexTile_Default_Side01.NOXModel"};
    // How many parts each family has, family 1 first. They add up to 29 and the default side makes
    // 30, the count the side part test asserts.
    const int variants[13] = {3, 3, 3, 3, 3, 4, 4, 1, 1, 1, 1, 1, 1};
    for (int family = 1; family <= 13; ++family)
        for (int v = 1; v <= variants[family - 1]; ++v)
            names.push_back(Format("HexagonTile_SidePart%02d_%02d.NOXModel", family, v));
    return names;
}

class ModelGenTest : public ::testing::Test
{
protected:
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Loads a committed model and checks what every model must satisfy.
    static nox::MeshData Load(const std::string& name)
    {
        SCOPED_TRACE(name);
        nox::ModelData model;
        EXPECT_EQ(nox::NOX_MODEL_OK, nox::LoadModelFile(name, model));
        const nox::MeshData& mesh = model.mMesh;
        EXPECT_EQ(1u, mesh.mVersion);
        EXPECT_EQ(0u, mesh.mSkinned);
        EXPECT_FALSE(mesh.mAttribs.empty());
        EXPECT_FALSE(mesh.mIndices.empty());
        const glm::vec3 lo = mesh.mAABB.mCenter - mesh.mAABB.mHalfExtents - 1e-5f;
        const glm::vec3 hi = mesh.mAABB.mCenter + mesh.mAABB.mHalfExtents + 1e-5f;
        for (const nox::MeshVertex& v : mesh.mAttribs)
        {
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(v.mPosition, lo)) &&
                        glm::all(glm::lessThanEqual(v.mPosition, hi)));
            EXPECT_LE(glm::length(v.mPosition - mesh.mSphere.mCenter), mesh.mSphere.mRadius + 1e-4f);
            EXPECT_NEAR(1.0f, glm::length(v.mNormal), 1e-4f);
            EXPECT_NEAR(0.0f, glm::dot(v.mNormal, v.mTangent), 1e-4f);
        }
        return mesh;
    }
};

// Half the distance between opposite flat sides of a hexagon whose corners lie 1 from the centre:
// the square root of 3, over 2. The corners point along z, hence the half extent of 1 there, and
// one flat side faces +x.
const float kHalfWidth = 0.8660254f;
const float kHalfHeight = 0.68031f * 0.5f;
} // namespace

TEST_F(ModelGenTest, CompleteTileIsTheUnitPrism)
{
    const nox::MeshData tile = Load("HexTile_Default.NOXModel");
    EXPECT_NEAR(0.0f, glm::length(tile.mAABB.mCenter), 1e-6f);
    EXPECT_NEAR(kHalfWidth, tile.mAABB.mHalfExtents.x, 1e-6f);
    EXPECT_NEAR(kHalfHeight, tile.mAABB.mHalfExtents.y, 1e-6f);
    EXPECT_NEAR(1.0f, tile.mAABB.mHalfExtents.z, 1e-6f);
    // Closed and facing outward: every triangle's normal points away from the centre.
    for (std::size_t t = 0; t < tile.mIndices.size(); t += 3)
    {
        const glm::vec3 a = tile.mAttribs[tile.mIndices[t]].mPosition;
        const glm::vec3 b = tile.mAttribs[tile.mIndices[t + 1]].mPosition;
        const glm::vec3 c = tile.mAttribs[tile.mIndices[t + 2]].mPosition;
        // With the tile centred on the origin, a + b + c is three times the triangle's centroid
        // and so points outward. On the top face its y is about 3 * 0.34 = 1.02 and the right
        // winding gives a normal along +y, so the product is positive. A flipped triangle gives a
        // negative one and a triangle without area gives zero; both fail.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(ModelGenTest, TopPartsCoverTheTopFace)
{
    const std::vector<std::string> names = TopPartNames();
    ASSERT_EQ(58u, names.size());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const nox::MeshData part = Load(name);
        for (const nox::MeshVertex& v : part.mAttribs)
        {
            // Relief may rise or sink 0.1 from the top face, so y stays between about 0.24 and
            // 0.44.
            EXPECT_NEAR(kHalfHeight, v.mPosition.y, 0.1f);
            EXPECT_LE(std::hypot(v.mPosition.x, v.mPosition.z), 1.0f + 1e-5f);
            EXPECT_GT(v.mNormal.y, 0.5f);
        }
        for (std::size_t t = 0; t < part.mIndices.size(); t += 3)
        {
            const glm::vec3 a = part.mAttribs[part.mIndices[t]].mPosition;
            const glm::vec3 b = part.mAttribs[part.mIndices[t + 1]].mPosition;
            const glm::vec3 c = part.mAttribs[part.mIndices[t + 2]].mPosition;
            EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST_F(ModelGenTest, SidePartsCoverFaceZero)
{
    const std::vector<std::string> names = SidePartNames();
    ASSERT_EQ(30u, names.size());
    std::set<std::string> distinct;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const nox::MeshData part = Load(name);
        // Each start value lies beyond the opposite edge of the face, which spans 0.5 in z and
        // about 0.34 in y either way, so the part's vertices replace it. A part without vertices
        // would keep them and fail the edge checks.
        float minZ = 1.0f, maxZ = -1.0f, minY = 1.0f, maxY = -1.0f;
        for (const nox::MeshVertex& v : part.mAttribs)
        {
            EXPECT_NEAR(kHalfWidth, v.mPosition.x, 0.06f);
            EXPECT_GT(v.mNormal.x, 0.5f);
            minZ = std::min(minZ, v.mPosition.z);
            maxZ = std::max(maxZ, v.mPosition.z);
            minY = std::min(minY, v.mPosition.y);
            maxY = std::max(maxY, v.mPosition.y);
        }
        // Edges meet the corners of the face exactly, so neighbouring parts close up.
        EXPECT_FLOAT_EQ(-0.5f, minZ);
        EXPECT_FLOAT_EQ(0.5f, maxZ);
        EXPECT_FLOAT_EQ(-kHalfHeight, minY);
        EXPECT_FLOAT_EQ(kHalfHeight, maxY);
        for (std::size_t t = 0; t < part.mIndices.size(); t += 3)
        {
            const glm::vec3 a = part.mAttribs[part.mIndices[t]].mPosition;
            const glm::vec3 b = part.mAttribs[part.mIndices[t + 1]].mPosition;
            const glm::vec3 c = part.mAttribs[part.mIndices[t + 2]].mPosition;
            EXPECT_GT(glm::cross(b - a, c - a).x, 0.0f) << "triangle " << t / 3;
        }
        std::string key;
        // The key holds the x values alone, in vertex order and with the six decimals of
        // to_string. Variants share their extent in y and z, so it is how far the vertices stand
        // out that must tell them apart.
        for (const nox::MeshVertex& v : part.mAttribs)
            key += std::to_string(v.mPosition.x) + ",";
        distinct.insert(key);
    }
    EXPECT_EQ(names.size(), distinct.size()) << "every side variant should look different";
}

TEST_F(ModelGenTest, PlainShapesLoad)
{
    for (const char* name :
         {"Cube.NOXModel", "Sphere.NOXModel", "SkyDome.NOXModel", "Camera.NOXModel", "TranslationGizmo.NOXModel",
          "ScaleGizmo.NOXModel", "RotationGizmo.NOXModel", "CenterGizmo.NOXModel", "Panel.NOXModel"})
        Load(name);
}

namespace
{
// The distance from the origin to the plane of each triangle, signed by the way it faces.
std::vector<float> FacePlaneDistances(const nox::MeshData& mesh)
{
    std::vector<float> distances;
    for (std::size_t t = 0; t < mesh.mIndices.size(); t += 3)
    {
        const glm::vec3 a = mesh.mAttribs[mesh.mIndices[t]].mPosition;
        const glm::vec3 b = mesh.mAttribs[mesh.mIndices[t + 1]].mPosition;
        const glm::vec3 c = mesh.mAttribs[mesh.mIndices[t + 2]].mPosition;
        // Any corner gives the same distance, as the whole triangle lies in the plane. For the
        // plane x = 0.5, a normal of +x gives 0.5 and the reverse winding gives -0.5. A triangle
        // without area gives NaN, which fails the comparisons the sphere and dome test makes.
        distances.push_back(glm::dot(glm::normalize(glm::cross(b - a, c - a)), a));
    }
    return distances;
}
} // namespace

TEST_F(ModelGenTest, SphereEnclosesHalfAUnitAndTheSkyDomeFacesInward)
{
    // Light volumes scale the sphere to a light's reach: every face lies outside 0.5.
    const nox::MeshData sphere = Load("Sphere.NOXModel");
    for (float distance : FacePlaneDistances(sphere))
    {
        // A flat face comes closer to the centre than its corners do, so the planes are measured
        // and not the vertices. With each of them at 0.5 or more, the mesh scaled by 20 still
        // holds a ball of radius 10; the upper limit keeps the faces within 2% of that ball.
        EXPECT_GE(distance, 0.5f);
        EXPECT_LT(distance, 0.51f);
    }
    const nox::MeshData dome = Load("SkyDome.NOXModel");
    for (float distance : FacePlaneDistances(dome))
        EXPECT_LT(distance, 0.0f);
    // Winding and stored normals are separate data, so the normals are checked for facing inward
    // as well.
    for (const nox::MeshVertex& v : dome.mAttribs)
        EXPECT_LT(glm::dot(v.mNormal, v.mPosition), 0.0f);
}

TEST_F(ModelGenTest, CharactersAreSkinnedWithTheirClips)
{
    struct Clip
    {
        const char* name;
        float length;
    };
    struct Character
    {
        const char* file;
        float height;
        std::vector<Clip> clips;
    };
    const Character characters[] = {
        {"Tinker.NOXModel", 1.8f, {{"Idle", 2.0f}, {"Walk", 1.0f}, {"Wave", 1.5f}}},
        // The hero is sized for the gameplay camera and carries the controller's eight clips.
        {"Hero.NOXModel",
         16.2f,
         {{"idle02", 2.0f},
          {"run", 0.6f},
          {"runFrontShoot", 0.6f},
          {"shoot", 2.0f},
          {"fall", 1.0f},
          {"push", 1.0f},
          {"jumpStand", 0.8f},
          {"jumpFrontShoot", 0.8f}}},
    };
    for (const Character& character : characters)
    {
        SCOPED_TRACE(character.file);
        nox::ModelData model;
        ASSERT_EQ(nox::NOX_MODEL_OK, nox::LoadModelFile(character.file, model));
        ASSERT_EQ(1u, model.mMesh.mSkinned);
        const std::vector<nox::ModelBone>& bones = model.mSkin.mBones;
        ASSERT_EQ(15u, bones.size());

        // At rest each bone's placement (the chain of local matrices) undoes its bind matrix.
        std::vector<glm::mat4> placed(bones.size());
        std::vector<std::pair<std::size_t, u32>> open; // bones still expecting children
        for (std::size_t i = 0; i < bones.size(); ++i)
        {
            // Bones are listed parent first and depth first, so the parent is the one on top of
            // the stack. For a root with children A and B, where A has a child C, the order is
            // root, A, C, B: after C both C and A are popped, and B finds the root on top.
            placed[i] = open.empty() ? bones[i].mLocal : placed[open.back().first] * bones[i].mLocal;
            const glm::mat4 rest = placed[i] * bones[i].mBind;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_NEAR(c == r ? 1.0f : 0.0f, rest[c][r], 1e-5f) << "bone " << i;
            // The parent is still on top here; it has to be counted down before the bone itself is
            // pushed.
            if (!open.empty())
                --open.back().second;
            open.emplace_back(i, bones[i].mChildCount);
            // A loop and not an if, because the last leaf of a branch can complete several
            // ancestors at once.
            while (!open.empty() && open.back().second == 0)
                open.pop_back();
        }
        // The feet stand on the ground; the top is about the figure's height.
        const nox::MeshData& mesh = model.mMesh;
        EXPECT_NEAR(0.0f, mesh.mAABB.mCenter.y - mesh.mAABB.mHalfExtents.y, 1e-5f);
        // The 5% margin allows 1.71 to 1.89 for a height of 1.8, and 15.39 to 17.01 for 16.2.
        EXPECT_NEAR(character.height, mesh.mAABB.mCenter.y + mesh.mAABB.mHalfExtents.y, character.height * 0.05f);

        ASSERT_EQ(character.clips.size(), model.mSkin.mClips.size());
        for (std::size_t c = 0; c < character.clips.size(); ++c)
        {
            SCOPED_TRACE(character.clips[c].name);
            EXPECT_EQ(character.clips[c].name, model.mSkin.mClips[c].mName);
            EXPECT_EQ(character.clips[c].length, model.mSkin.mClips[c].mLength);
            EXPECT_EQ(15u, model.mSkin.mClips[c].mTracks.size()) << "every bone has a track";
        }
        ASSERT_EQ(mesh.mAttribs.size(), model.mSkin.mSkin.size());
        // The weights run parallel to the vertices. Each vertex hangs fully on its first bone,
        // whose index must be below the bone count of 15.
        for (const nox::ModelSkinWeight& weight : model.mSkin.mSkin)
        {
            EXPECT_EQ(1.0f, weight.mWeights[0]);
            EXPECT_LT(weight.mBones[0], 15.0f);
        }
    }
}
