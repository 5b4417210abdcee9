// Particle emitters drawn by the renderer on a real context: an opaque stream (the batched
// pass) and an additive vortex (the sorted pass) show their particles, and setting the
// level clock back shows exactly the earlier picture, as it does under the rewind.
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/RandomSequence.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ParticleSystemManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "support/GraphicsManagers.h"

#include "platform/Random.h"

#include "GLWorld.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using gltest::Graphics;

// Builds a small object world with two particle emitters and compares the pixels of frames taken
// at chosen level clocks. SetUp writes the particle systems and archetypes as asset files, then
// aims the shared camera. Place creates an emitter from an archetype and adds it to the group that
// FrameAt hands to the renderer. FrameAt sets the clock, draws one frame and returns its pixels,
// and DifferentPixels counts how far two such frames differ. TearDown takes the world apart and
// puts the camera back.
class ParticleGLTest : public gltest::GLTest
{
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        // A skip inside the base SetUp only returns to this point, so without this check the world
        // would still be built.
        if (IsSkipped())
            return;
        gltest::StartObjectWorld();
        nox::System* system = nox::System::Instance();
        system->mParticleSystemManager = new nox::ParticleSystemManager();
        // Seeded before the sequences load, so that anything the load draws from this generator is
        // the same on each run.
        plat::SRand(1);
        nox::RandomSequenceManager::Instance()->Load();

        std::filesystem::create_directories("assets/meshes");
        // Without overwrite_existing, copy_file throws when a copy from an earlier run is still
        // there.
        std::filesystem::copy_file(test::SourcePath("assets/meshes/Cube.NOXModel"), "assets/meshes/Cube.NOXModel",
                                   std::filesystem::copy_options::overwrite_existing);
        gltest::WriteAsset("particlesystems/Embers.xml", R"(<ParticleSystem><Mesh>Cube.NOXModel</Mesh>
<Shader>Default.xml</Shader><Material>White.xml</Material><MinVelocity>2</MinVelocity><MaxVelocity>4</MaxVelocity>
<MinDirectionEulerAngles>-180 0 0</MinDirectionEulerAngles><MaxDirectionEulerAngles>180 360 0</MaxDirectionEulerAngles>
<BoundingRadius>20</BoundingRadius><MinStartScale>0.6 0.6 0.6</MinStartScale><MaxStartScale>0.8 0.8 0.8</MaxStartScale>
<MinMidScale>0.8 0.8 0.8</MinMidScale><MaxMidScale>1 1 1</MaxMidScale><MinEndScale>0.2 0.2 0.2</MinEndScale>
<MaxEndScale>0.3 0.3 0.3</MaxEndScale><MaxFacingVelocityEulerAngles>90 90 90</MaxFacingVelocityEulerAngles>
<MinStartColor>255 200 60 255</MinStartColor><MaxStartColor>255 240 120 255</MaxStartColor></ParticleSystem>)");
        // Start and middle scales have equal minimum and maximum, 0.5, so chance plays no part in
        // them. The blending mode is what sets this system apart from Embers, which names none.
        gltest::WriteAsset("particlesystems/Swirl.xml", R"(<ParticleSystem><Mesh>Cube.NOXModel</Mesh>
<Shader>Default.xml</Shader><Material>White.xml</Material><BlendingMode>NOX_BM_ADD</BlendingMode>
<BoundingRadius>20</BoundingRadius><MinStartScale>0.5 0.5 0.5</MinStartScale><MaxStartScale>0.5 0.5 0.5</MaxStartScale>
<MinMidScale>0.5 0.5 0.5</MinMidScale><MaxMidScale>0.5 0.5 0.5</MaxMidScale>
<MinStartColor>40 120 255 255</MinStartColor><MaxStartColor>80 160 255 255</MaxStartColor></ParticleSystem>)");
        gltest::WriteAsset("objects/EmberStream.xml", R"(<Object><Component Type="NOX_CT_PARTEMITTER">
<ParticleSystem>Embers.xml</ParticleSystem><EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.1</SpawnTime>
<MinLifetime>1.5</MinLifetime><MaxLifetime>2</MaxLifetime></Component></Object>)");
        gltest::WriteAsset("objects/SwirlVortex.xml", R"(<Object><Component Type="NOX_CT_PARTEMITTER">
<ParticleSystem>Swirl.xml</ParticleSystem><EmitterType>NOX_PET_VORTEX_STREAM</EmitterType><SpawnTime>0.1</SpawnTime>
<MinSpawnRadius>3</MinSpawnRadius><MaxSpawnRadius>5</MaxSpawnRadius></Component></Object>)");

        nox::Camera* camera = system->mCameraManager->GetActiveCamera();
        // Saved before the move below, because the camera belongs to the camera manager and not to
        // this fixture.
        mCameraPosition = camera->mPosition;
        mCameraTarget = camera->mTarget;
        camera->mPosition = glm::vec3(0.0f, 0.0f, 25.0f);
        camera->mTarget = glm::vec3(0.0f);
        camera->UpdateOrbit();
        system->mFrameRateController->mLevelClock = 0.0f;
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        // GoogleTest runs TearDown after a skipped SetUp too. With no object world there is
        // nothing to delete, and the saved camera values would still be zeros.
        if (system->mObjectManager)
        {
            // Objects first: their emitters refer to the particle systems.
            test::DeleteManager(system->mObjectManager);
            test::DeleteManager(system->mParticleSystemManager);
            test::DeleteManager(system->mStringToEnum);
            nox::Camera* camera = system->mCameraManager->GetActiveCamera();
            camera->mPosition = mCameraPosition;
            camera->mTarget = mCameraTarget;
            camera->UpdateOrbit();
        }
        gltest::GLTest::TearDown();
    }

    // The object manager owns the object; the group only refers to it. An emitter left out of
    // mEmitters would exist but never reach the passes.
    void Place(const char* archetype, const glm::vec3& position)
    {
        nox::GameObject* object = nox::System::Instance()->mObjectManager->MakeInstance(archetype);
        object->mPosition = position;
        mEmitters.Add(nox::GameObjectHandle(object->GetID(), object));
    }

    // The window's pixels after one frame at that level clock, drawn as a state draws.
    std::vector<u8> FrameAt(float levelClock)
    {
        nox::System* system = nox::System::Instance();
        // No update step runs between frames: the clock is simply overwritten, so it can jump back
        // as easily as forward.
        system->mFrameRateController->mLevelClock = levelClock;
        Graphics().StartFrame(system->mCameraManager->GetActiveCamera());
        Graphics().ShadowMapProcess(mDrawables, mEmitters, mLights);
        Graphics().Process(mDrawables, mEmitters, mLights, true);
        // Copied before EndFrame, so the result does not depend on what that call does to the
        // window's buffer.
        std::vector<u8> pixels = gltest::ReadPixels(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
        Graphics().EndFrame();
        return pixels;
    }

    // Counts pixels whose red, green or blue differ; (9, 9, 9, 255) and (9, 9, 9, 0) count as
    // equal. Bytes beyond the shorter buffer are ignored, so two buffers of unequal length can
    // still give 0.
    static size_t DifferentPixels(const std::vector<u8>& a, const std::vector<u8>& b)
    {
        size_t count = 0;
        // Written as i + 3 < size because size - 3 would wrap around for an empty buffer.
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return count;
    }

    nox::GameObjectGroup mDrawables;
    nox::GameObjectGroup mEmitters;
    nox::GameObjectGroup mLights;
    glm::vec3 mCameraPosition{0.0f};
    glm::vec3 mCameraTarget{0.0f};
};
} // namespace

TEST_F(ParticleGLTest, SettingTheClockBackShowsTheSamePicture)
{
    // The baseline is drawn before any emitter exists. It also leaves the clock at 1.0, so the
    // emitters are placed two seconds before the first frame that shows them.
    const std::vector<u8> empty = FrameAt(1.0f);
    Place("EmberStream.xml", glm::vec3(-4.0f, 0.0f, 0.0f));
    Place("SwirlVortex.xml", glm::vec3(5.0f, 0.0f, 0.0f));

    const std::vector<u8> first = FrameAt(3.0f);
    const std::vector<u8> later = FrameAt(3.4f);
    const std::vector<u8> back = FrameAt(3.0f);
    // This and the next check keep the last ones honest: emitters that drew nothing, or stood
    // still, would also give equal pictures at 3.0.
    EXPECT_GT(DifferentPixels(empty, first), 200u) << "the particles show";
    EXPECT_GT(DifferentPixels(first, later), 100u) << "they move with the level clock";
    EXPECT_EQ(0u, DifferentPixels(first, back)) << "the earlier picture, pixel for pixel";
    // Stricter than the count above, since it also compares alpha and the buffers' length.
    EXPECT_EQ(first, back);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
