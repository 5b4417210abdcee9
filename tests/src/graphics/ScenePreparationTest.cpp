// The renderer's scene preparation and light gathering on the scripted platform: culling,
// batching, the per-frame lists, the draw-record pool, the light block and the shadow
// camera, the light-volume test and the skyboxes' turning.
#include "core/FrameRateController.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightComponent.h"
#include "graphics/Material.h"
#include "graphics/MeshData.h"
#include "graphics/ModelFile.h"
#include "graphics/Shader.h"
#include "objects/GameObjectCollection.h"
#include "support/GraphicsManagers.h"
#include "support/GraphicsTestWorld.h"

#include "platform/fake/FakePlatform.h"

#include <glm/gtc/quaternion.hpp>

#include <map>

namespace
{
// glm's quaternion constructor takes w first, so this is the identity rotation.
const glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);

// Sets up a world with a windowed renderer on the fake platform and holds the object groups that
// the tests pass to the graphics manager. Components and batches point at mShader and mMaterial,
// which are members so that they stay alive for the whole test.
class ScenePreparationTest : public gfxtest::GraphicsTest
{
protected:
    // The order matters: the platform is reset before the base fixture builds its world, the
    // renderer is opened once that world exists, and the archetypes are written before AddBox or
    // AddLight asks for them by name.
    void SetUp() override
    {
        plat::fake::Reset();
        gfxtest::GraphicsTest::SetUp();
        test::OpenWindowedRenderer();
        nox::GraphicsManager::Stats().Reset();
        WriteArchetype("Box.xml", "<Component Type=\"NOX_CT_GRAPHICS\"/>");
        WriteArchetype("Lamp.xml", "<Component Type=\"NOX_CT_LIGHT\"/>");
        mCube = meshes()->GetResource("DebugCube");
        // The tests cull and read mViewMatrix without starting a frame themselves, so one is begun
        // here with the active camera.
        Graphics().StartFrame(Camera());
    }

    // Undoes SetUp in reverse: the renderer closes while the world still exists, and the platform
    // is reset last.
    void TearDown() override
    {
        test::CloseWindowedRenderer();
        gfxtest::GraphicsTest::TearDown();
        plat::fake::Reset();
    }

    static nox::GraphicsManager& Graphics() { return *nox::System::Instance()->mGraphicsManager; }
    // The default camera: at (0, 0, 150) looking down -z.
    static nox::Camera* Camera() { return nox::System::Instance()->mCameraManager->GetActiveCamera(); }

    // A drawable box at `position`, added to the drawables.
    nox::GraphicsComponent& AddBox(const glm::vec3& position)
    {
        nox::GameObjectHandle handle = objects()->MakeInstanceAt("Box.xml", position, kNoTurn);
        mDrawables.Add(handle);
        nox::GraphicsComponent& graphics = *handle->GetGraphicsComponent();
        // Boxes share one mesh, shader and material, so two of them differ for batching only in
        // what a test changes afterwards, such as the rim colour.
        graphics.SetMesh(mCube);
        graphics.mShader = &mShader;
        graphics.mMaterial = &mMaterial;
        return graphics;
    }

    // Returns the component so that the caller can set intensity, range or bias before gathering.
    // Lights join the group in call order, which the slot numbers in the gathering test depend on.
    nox::LightComponent& AddLight(int type, const glm::vec3& position = glm::vec3(0.0f))
    {
        nox::GameObjectHandle handle = objects()->MakeInstanceAt("Lamp.xml", position, kNoTurn);
        mLights.Add(handle);
        nox::LightComponent& light = *handle->FindComponent<nox::LightComponent>();
        light.mLightType = type;
        return light;
    }

    // Bounds are updated first because culling judges an object by them; a box that was just
    // placed would otherwise be tested without bounds for its position. The pass number selects
    // the entry of mCullingPlaneCache that is read and written.
    void Prepare(int pass = 1)
    {
        Graphics().UpdateBounds(mDrawables, mEmitters);
        Graphics().PrepareObjects(mDrawables, mEmitters, pass);
    }

    // Adds up instances over the batches, so the result does not depend on how boxes are split
    // between them. Boxes that went to the transparent list are not included.
    size_t BatchedInstances() const
    {
        size_t count = 0;
        for (const nox::DrawBatch* batch : Graphics().GetBatches())
            count += batch->mInstances.size();
        return count;
    }

    nox::Mesh* mCube = nullptr;
    nox::Shader mShader;
    nox::Material mMaterial;
    nox::GameObjectGroup mDrawables;
    // Stays empty in these tests; UpdateBounds and PrepareObjects take both groups.
    nox::GameObjectGroup mEmitters;
    nox::GameObjectGroup mLights;
};
} // namespace

TEST_F(ScenePreparationTest, EachObjectGoesWhereItsStateSays)
{
    struct Case
    {
        const char* what;
        glm::vec3 position;
        u8 alpha;
        float dissolve;
        float shatter;
        // These three are the expected outcome: instances in batches, entries in the transparent
        // list, and objects counted as culled.
        size_t batched;
        size_t sorted;
        u32 culled;
    };
    // No row expects more than one of the three counts to be 1. The alpha 0 row expects none,
    // since an invisible box is skipped without being counted as culled. The last two rows share a
    // position behind the camera and differ in the shatter amount alone, so that amount is what
    // keeps the box from being culled.
    const Case cases[] = {
        {"in view, opaque", glm::vec3(0.0f), 255, 1.0f, 0.0f, 1, 0, 0},
        {"alpha 0: neither drawn nor culled", glm::vec3(0.0f), 0, 1.0f, 0.0f, 0, 0, 0},
        {"half dissolved goes back to front", glm::vec3(0.0f), 255, 0.5f, 0.0f, 0, 1, 0},
        {"see-through colour goes back to front", glm::vec3(0.0f), 128, 1.0f, 0.0f, 0, 1, 0},
        {"behind the camera is culled", glm::vec3(0.0f, 0.0f, 400.0f), 255, 1.0f, 0.0f, 0, 0, 1},
        {"shattering is never culled", glm::vec3(0.0f, 0.0f, 400.0f), 255, 1.0f, 0.5f, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GraphicsComponent& box = AddBox(c.position);
        box.mColor.a = c.alpha;
        box.SetDissolveFactor(c.dissolve);
        box.SetShatterAmount(c.shatter);
        // The counters run on from one Prepare to the next, so they are cleared to make the culled
        // count belong to this case.
        nox::GraphicsManager::Stats().Reset();
        Prepare();
        EXPECT_EQ(c.batched, BatchedInstances());
        EXPECT_EQ(c.sorted, Graphics().mTransparentList.size());
        EXPECT_EQ(c.culled, nox::GraphicsManager::Stats().mCulledObjects);
        // Batches and group are both emptied, or this case's box would be counted again in the
        // next one.
        Graphics().ClearDrawBatches();
        mDrawables.Clear();
    }
}

TEST_F(ScenePreparationTest, RimColourAloneSplitsBatchesAndCollidingKeysStayApart)
{
    AddBox(glm::vec3(-5.0f, 0.0f, 0.0f));
    // Mesh, shader and material equal those of the first box, so the rim colour set below is the
    // one thing that can part the two.
    nox::GraphicsComponent& second = AddBox(glm::vec3(5.0f, 0.0f, 0.0f));
    second.SetRimColor(nox::ColorFromRGBA(0xFF000080u));
    Prepare();
    ASSERT_EQ(2u, Graphics().GetBatches().size());
    for (const nox::DrawBatch* batch : Graphics().GetBatches())
        EXPECT_EQ(1u, batch->mInstances.size());
    Graphics().ClearDrawBatches();

    // Two rim colours whose batch keys are equal: the key picks the bucket, the members
    // pick the batch.
    std::map<u32, u32> seen;
    // The map keeps the first word seen for each key. Zero can stand for "not found" in other,
    // because a match needs an earlier word and so is at least 1.
    u32 first = 0;
    u32 other = 0;
    // Tries up to 2^22 = 4,194,304 words for two that share a 32-bit key. If keys spread evenly,
    // about 2^43 / 2^32 = 2048 colliding pairs are expected in that range, so a search normally
    // ends long before the limit, after some tens of thousands of words.
    for (u32 word = 0; word < (1u << 22) && !other; ++word)
    {
        const nox::Color rim = nox::ColorFromRGBA(word);
        const u32 key = nox::BatchKey(mCube, &mShader, &mMaterial, 0, rim);
        const auto found = seen.find(key);
        if (found != seen.end())
        {
            first = found->second;
            other = word;
        }
        seen.emplace(key, word);
    }
    ASSERT_NE(0u, other) << "no colliding pair found";
    const nox::Color a = nox::ColorFromRGBA(first);
    const nox::Color b = nox::ColorFromRGBA(other);
    ASSERT_EQ(nox::BatchKey(mCube, &mShader, &mMaterial, 0, a), nox::BatchKey(mCube, &mShader, &mMaterial, 0, b));
    nox::DrawBatch* batchA = Graphics().FindOrCreateBatch(mCube, &mShader, &mMaterial, 0, a);
    nox::DrawBatch* batchB = Graphics().FindOrCreateBatch(mCube, &mShader, &mMaterial, 0, b);
    // A lookup that trusted the key alone would return batchA for colour b and draw those objects
    // with the wrong rim.
    EXPECT_NE(batchA, batchB);
    EXPECT_EQ(b, batchB->mRimColor);
    // Asking again must find the batches that exist, both the first and the second of the shared
    // bucket, and not create new ones.
    EXPECT_EQ(batchA, Graphics().FindOrCreateBatch(mCube, &mShader, &mMaterial, 0, a));
    EXPECT_EQ(batchB, Graphics().FindOrCreateBatch(mCube, &mShader, &mMaterial, 0, b));
}

TEST_F(ScenePreparationTest, ThePoolGrowsPastItsStartWithoutMovingEarlierRecords)
{
    nox::GraphicsManager& graphics = Graphics();
    // The counts below rest on a starting size of 4096, so that is checked first.
    ASSERT_EQ(4096u, graphics.GetPoolSize());
    const nox::DrawInstance* first = nullptr;
    const nox::DrawInstance* last = nullptr;
    // Fills the pool exactly to its end. Each record's depth is its index, so its content can be
    // recognised after the pool has grown.
    for (u32 i = 0; i < 4096; ++i)
    {
        last = graphics.AddSortedInstance(nullptr, glm::mat4(1.0f), nox::Color(), static_cast<float>(i), nullptr,
                                          1.0f, 0.0f);
        if (!first)
            first = last;
    }
    EXPECT_EQ(4096u, graphics.GetPoolSize());
    // One record past the end makes the pool grow by 1024, from 4096 to 5120, with 4097 in use.
    const nox::DrawInstance* grown =
        graphics.AddSortedInstance(nullptr, glm::mat4(1.0f), nox::Color(), 4096.0f, nullptr, 1.0f, 0.0f);
    EXPECT_EQ(5120u, graphics.GetPoolSize());
    EXPECT_EQ(4097u, graphics.GetUsedInstances());
    // AddSortedInstance hands out pointers to its records. Growth that moved them, as a
    // reallocating vector would, would leave those pointers dangling, so both addresses and
    // contents of the old records are compared.
    EXPECT_EQ(first, &graphics.GetInstance(0));
    EXPECT_EQ(last, &graphics.GetInstance(4095));
    EXPECT_EQ(0.0f, first->mDepth);
    EXPECT_EQ(4095.0f, last->mDepth);
    EXPECT_EQ(4096.0f, grown->mDepth);
}

TEST_F(ScenePreparationTest, TheRejectingPlaneIsTriedFirstNextFrameInThatPassOnly)
{
    struct Case
    {
        const char* what;
        glm::vec3 position;
        // Index of the plane expected to reject the box. As the rows show, 0 is left, 1 right, 3
        // far, 4 top and 5 bottom.
        u32 plane;
    };
    // In the third row several planes would reject the box. Testing starts at the cached plane, 0,
    // and that one already rejects it, so 0 is what stays in the cache.
    const Case cases[] = {
        {"far to the left", glm::vec3(-5000.0f, 0.0f, 0.0f), 0},
        {"far to the right", glm::vec3(5000.0f, 0.0f, 0.0f), 1},
        {"behind the camera, outside the side planes too", glm::vec3(0.0f, 0.0f, 400.0f), 0},
        {"beyond the far plane", glm::vec3(0.0f, 0.0f, -2000.0f), 3},
        {"far above", glm::vec3(0.0f, 5000.0f, 0.0f), 4},
        {"far below", glm::vec3(0.0f, -5000.0f, 0.0f), 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GraphicsComponent& box = AddBox(c.position);
        // Both entries start at 0. Pass 1 may change its own entry, while the entry of pass 0 has
        // to keep this value.
        box.mCullingPlaneCache[0] = 0;
        box.mCullingPlaneCache[1] = 0;
        Prepare(1);
        EXPECT_EQ(c.plane, box.mCullingPlaneCache[1]);
        EXPECT_EQ(0u, box.mCullingPlaneCache[0]);
        nox::GraphicsManager::Stats().Reset();
        // The second run starts at the remembered plane. The box has not moved, so the same plane
        // rejects it again and it is counted as culled once.
        Prepare(1);
        EXPECT_EQ(c.plane, box.mCullingPlaneCache[1]);
        EXPECT_EQ(1u, nox::GraphicsManager::Stats().mCulledObjects);
        mDrawables.Clear();
        Graphics().ClearDrawBatches();
    }
    // A box marked inside and near the middle of the view is taken by the inner sphere
    // without a plane test, and stays marked.
    nox::GraphicsComponent& inside = AddBox(glm::vec3(0.0f, 0.0f, -550.0f));
    // The mark is set by hand, in place of an earlier frame that found the box inside. The box
    // lies 700 units ahead of the camera, which is at z 150.
    inside.mCullingPlaneCache[1] = nox::GraphicsComponent::kInsideFrustum;
    nox::GraphicsManager::Stats().Reset();
    Prepare(1);
    EXPECT_EQ(nox::GraphicsComponent::kInsideFrustum, inside.mCullingPlaneCache[1]);
    EXPECT_EQ(1u, nox::GraphicsManager::Stats().mNearAcceptedObjects);
    EXPECT_EQ(1u, BatchedInstances());
}

TEST_F(ScenePreparationTest, SortedListsRunBackToFrontAndTiesByBatchAddress)
{
    // Both batches sit in one array, so the address of batches[0] is the lower one and the tie has
    // a defined answer.
    nox::DrawBatch batches[2];
    nox::DrawInstance near;
    near.mDepth = 1.0f;
    nox::DrawInstance farLow;
    farLow.mDepth = 5.0f;
    farLow.mBatch = &batches[0];
    nox::DrawInstance farHigh;
    farHigh.mDepth = 5.0f;
    farHigh.mBatch = &batches[1];
    // The larger depth goes first, 5 before 1, so that nearer see-through surfaces blend over
    // farther ones.
    EXPECT_TRUE(nox::DrawsBefore(&farLow, &near));
    EXPECT_FALSE(nox::DrawsBefore(&near, &farLow));
    EXPECT_TRUE(nox::DrawsBefore(&farLow, &farHigh));
    EXPECT_FALSE(nox::DrawsBefore(&farHigh, &farLow));
    // Sorting needs a strict ordering: an item must not come before itself, and of two items at
    // most one may come before the other. Breaking this would make std::sort undefined.
    EXPECT_FALSE(nox::DrawsBefore(&farLow, &farLow));
}

TEST_F(ScenePreparationTest, GatheringFillsTheBlockFromSlotOneAndKeepsSlotZeroForTheShadowLight)
{
    nox::GraphicsManager& graphics = Graphics();
    graphics.GatherLights(graphics.mViewMatrix, mLights);
    // The count is 1 even without lights, because slot 0 is reserved for the shadow light and is
    // counted while it holds zeros.
    EXPECT_EQ(1, graphics.mNumLights);
    EXPECT_EQ(glm::vec4(0.0f), graphics.mLightData.mDiffuses[0]);

    for (int i = 0; i < 6; ++i)
        AddLight(NOX_LIGHTTYPE_POINT, glm::vec3(static_cast<float>(i), 0.0f, 0.0f)).mIntensityMultiplier =
            static_cast<float>(i + 1);
    graphics.GatherLights(graphics.mViewMatrix, mLights);
    // Six lights with intensities 1 to 6 meet four free slots. Slots 1 to 4 take the first four in
    // group order, so slot 3 holds intensity 3, and the last two lights are left out.
    EXPECT_EQ(5, graphics.mNumLights);
    for (int slot = 1; slot < 5; ++slot)
        EXPECT_FLOAT_EQ(static_cast<float>(slot), graphics.mLightData.mDiffuses[slot].r) << "slot " << slot;
    // The limit includes slot 0, so 2 leaves room for a single point light.
    graphics.mMaxLights = 2;
    graphics.GatherLights(graphics.mViewMatrix, mLights);
    EXPECT_EQ(2, graphics.mNumLights);
    graphics.mMaxLights = 5;

    nox::LightComponent& earlier = AddLight(NOX_LIGHTTYPE_SHADOW);
    earlier.mIntensityMultiplier = 0.25f;
    nox::LightComponent& later = AddLight(NOX_LIGHTTYPE_SHADOW);
    later.mIntensityMultiplier = 0.5f;
    later.mShadowLightBias = 0.125f;
    // Both shadow lights want slot 0 and the later one in the group overwrites the earlier, which
    // gives 0.5 and not 0.25. The point lights that already fill the other slots do not keep it
    // out.
    graphics.GatherLights(graphics.mViewMatrix, mLights);
    EXPECT_FLOAT_EQ(0.5f, graphics.mLightData.mDiffuses[0].r);
    EXPECT_EQ(NOX_LIGHTTYPE_SHADOW, graphics.mLightData.mTypes[0]);
    EXPECT_EQ(0.0f, graphics.mLightData.mFars[0]);
    EXPECT_FLOAT_EQ(0.125f, graphics.mLightData.mShadowBias);
}

TEST_F(ScenePreparationTest, TheShadowCameraFollowsTheViewAsTheWorkedExampleSays)
{
    nox::GraphicsManager& graphics = Graphics();
    // Default shadow light (offset 350, far 1000, zoom 0.15), facing +z; the camera at
    // (0, 0, 150) looks down -z.
    AddLight(NOX_LIGHTTYPE_SHADOW);
    graphics.GatherLights(graphics.mViewMatrix, mLights);
    // Starts at the camera, goes the offset of 350 along the view, then back against the light's
    // direction by half its far distance, 1000 / 2 = 500. In z that is 150 - 350 - 500 = -700.
    const glm::vec3 expected = glm::vec3(0.0f, 0.0f, 150.0f) + glm::vec3(0.0f, 0.0f, -1.0f) * 350.0f -
                               glm::vec3(0.0f, 0.0f, 1.0f) * 500.0f;
    EXPECT_NEAR(expected.z, graphics.mShadowCameraPosition.z, 1e-3f);
    nox::Camera* shadow = graphics.GetShadowCamera();
    EXPECT_FALSE(shadow->mPerspective);
    // The diagonal of an orthographic matrix is one over the half extent, so the shadow view
    // reaches 307.2 units to each side and is square.
    EXPECT_NEAR(1.0f / 307.2f, shadow->mOrthographicMatrix[1][1], 1e-6f);
    EXPECT_NEAR(1.0f / 307.2f, shadow->mOrthographicMatrix[0][0], 1e-6f);
    // glm applies the right-hand matrix first: world to shadow view, then projection. The light
    // block has to carry this same product, or shadows would be looked up from another place than
    // they were drawn from.
    const glm::mat4 expectedMatrix = shadow->mOrthographicMatrix * shadow->GetViewMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(expectedMatrix[c][r], graphics.mLightData.mShadowLightMatrix[c][r], 1e-5f);
}

TEST_F(ScenePreparationTest, TheCameraIsInALightUpToTwoNearPlanesBeyondItsReach)
{
    Camera()->mNear = 0.5f;
    nox::LightComponent& light = AddLight(NOX_LIGHTTYPE_POINT);
    light.mLightFar = 100.0f;
    float scale = 0.0f;
    // The camera sits at z 150: the reach is 2 x 0.5 + 100 = 101.
    EXPECT_TRUE(Graphics().IsCameraInLight(glm::vec3(0.0f, 0.0f, 49.0f), light, scale));
    // The scale is an output: twice the light's far distance, the factor that brings a volume of
    // unit diameter to a radius of 100.
    EXPECT_EQ(200.0f, scale);
    EXPECT_FALSE(Graphics().IsCameraInLight(glm::vec3(0.0f, 0.0f, 48.5f), light, scale));

    // The drawn volume is a polygon whose corners stand out to 0.55 of its unit diameter:
    // 110 units at this scale. Closer than that plus the near plane's reach (at least the
    // near distance, 0.5), the volume would be cut by the near plane: the camera counts as
    // inside.
    nox::MeshData sphere;
    // The order fixes the indices used below: 0 and 1 are +x and -x, 2 and 3 are +y and -y, 4 and
    // 5 are +z and -z.
    for (const glm::vec3& corner : {glm::vec3(0.55f, 0.0f, 0.0f), glm::vec3(-0.55f, 0.0f, 0.0f),
                                    glm::vec3(0.0f, 0.55f, 0.0f), glm::vec3(0.0f, -0.55f, 0.0f),
                                    glm::vec3(0.0f, 0.0f, 0.55f), glm::vec3(0.0f, 0.0f, -0.55f)})
    {
        nox::MeshVertex vertex;
        vertex.mPosition = corner;
        sphere.mAttribs.push_back(vertex);
    }
    // Two opposite triangles, +x +y +z and -x -z -y, use all six corners between them.
    sphere.mIndices = {0, 2, 4, 1, 5, 3};
    nox::ComputeMeshBounds(sphere);
    ASSERT_TRUE(nox::WriteMeshData("Sphere.NOXModel", sphere));
    ASSERT_NE(nullptr, meshes()->LoadResource("Sphere.NOXModel", false));
    // A distance of 101.5 was outside before the mesh was loaded and is inside now. 110.3 is under
    // 110 + 0.5 = 110.5 and still inside, while 111.5 and 120 lie beyond the volume and the near
    // plane's reach.
    const struct
    {
        float distance;
        bool inside;
    } cases[] = {{101.5f, true}, {110.3f, true}, {111.5f, false}, {120.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(c.inside, Graphics().IsCameraInLight(glm::vec3(0.0f, 0.0f, 150.0f - c.distance), light, scale));
    }
}

TEST_F(ScenePreparationTest, SkyboxesTurnWithTheLevelClockAndBackWhenItGoesBack)
{
    nox::GraphicsManager& graphics = Graphics();
    // The start is turned about x while the spin is about y, so losing the start or multiplying in
    // the wrong order would give a different orientation.
    const glm::quat start = glm::angleAxis(0.3f, glm::vec3(1.0f, 0.0f, 0.0f));
    graphics.mSkyboxes.emplace_back(nullptr, nullptr, glm::vec3(1.0f), 1.0f, start, glm::vec3(0.0f, 1.0f, 0.0f),
                                    0.5f, nox::Color(), NOX_BM_NORMAL);
    // The same skybox with a turning speed of zero, which must keep its start whatever the clock
    // says.
    graphics.mSkyboxes.emplace_back(nullptr, nullptr, glm::vec3(1.0f), 1.0f, start, glm::vec3(0.0f, 1.0f, 0.0f),
                                    0.0f, nox::Color(), NOX_BM_NORMAL);
    nox::FrameRateController& clock = *nox::System::Instance()->mFrameRateController;
    clock.mLevelClock = 2.0f;
    graphics.UpdateSkyboxes();
    // 2 s x 60 steps x 0.5 degrees = 60 degrees about y.
    const glm::quat turned = glm::angleAxis(glm::radians(60.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * start;
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(turned, graphics.mSkyboxes[0].mOrientation)), 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(start, graphics.mSkyboxes[1].mOrientation)), 1e-6f);
    clock.mLevelClock = 0.0f;
    // The orientation follows from the start and the clock's present value, not from adding up
    // steps, so setting the clock back to 0 brings the start back.
    graphics.UpdateSkyboxes();
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(start, graphics.mSkyboxes[0].mOrientation)), 1e-6f);
}
