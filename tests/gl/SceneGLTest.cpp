// A whole frame of the world on a real context: a box on a floor lit by a point light and
// a shadow light, with fog, drawn through the shadow pass and the main pass as a game
// state draws it; colours are read back in ranges, not as exact pixels.
#include "core/EngineEnums.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightComponent.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/TileSource.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <fstream>

#include "GLWorld.h"

namespace
{
const glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);
// The shadow light shines down and towards +z: the box's shadow falls on its +z side.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(0.0f, -1.0f, 0.6f));

struct Rgb
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float Sum() const { return r + g + b; }
};

// A floor drawn the way the renderer draws hex tiles: one mesh, one matrix, one material.
class TileFloor : public nox::TileSource
{
public:
    std::vector<nox::Mesh*> TileMeshes() const override { return {mMesh}; }
    glm::mat4 TileMatrix() const override { return mMatrix; }
    nox::Material* TileMaterial() const override { return mMaterial; }

    nox::Mesh* mMesh = nullptr;
    glm::mat4 mMatrix{1.0f};
    nox::Material* mMaterial = nullptr;
};

class SceneGLTest : public gltest::GLTest
{
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        if (IsSkipped())
            return;
        gltest::StartObjectWorld();
        WriteArchetype("SceneBlock.xml", "<Component Type=\"NOX_CT_GRAPHICS\"><Mesh>Cube.NOXModel</Mesh>"
                                         "<Material>White.xml</Material><ShaderProgram>Default.xml</ShaderProgram>"
                                         "</Component>");
        WriteArchetype("SceneLamp.xml", "<Component Type=\"NOX_CT_LIGHT\"><Type>NOX_LIGHTTYPE_POINT</Type>"
                                        "<Diffuse>255 255 255 255</Diffuse><Specular>0 0 0 255</Specular>"
                                        "<LightNear>2</LightNear><LightFar>10</LightFar></Component>");
        WriteArchetype("SceneSun.xml", "<Component Type=\"NOX_CT_LIGHT\"><Type>NOX_LIGHTTYPE_SHADOW</Type>"
                                       "<Diffuse>200 200 200 255</Diffuse><Specular>0 0 0 255</Specular>"
                                       "<ShadowLightNear>1</ShadowLightNear><ShadowLightFar>200</ShadowLightFar>"
                                       "<ShadowLightOffset>0</ShadowLightOffset><ShadowLightZoom>0.04</ShadowLightZoom>"
                                       "</Component>");
        nox::GraphicsManager& graphics = gltest::Graphics();
        mSavedFog = {graphics.mFogColor, graphics.mFogNear, graphics.mFogFar, graphics.mGlobalAmbient};
        graphics.mFogColor = nox::ColorFromRGBA(0x0000FFFFu);
        graphics.mFogNear = 40.0f;
        graphics.mFogFar = 160.0f;
        graphics.mGlobalAmbient = nox::ColorFromRGBA(0x303030FFu);

        // A box of 4 standing on the floor, whose top is at height 0.
        AddBlock(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(4.0f));
        mCamera = nox::System::Instance()->mCameraManager->GetMainCamera();
        mSavedCamera = *mCamera;
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            gltest::Graphics().SetTileSource(mSavedTiles);
            *mCamera = mSavedCamera;
            nox::GraphicsManager& graphics = gltest::Graphics();
            graphics.mFogColor = mSavedFog.color;
            graphics.mFogNear = mSavedFog.nearDistance;
            graphics.mFogFar = mSavedFog.farDistance;
            graphics.mGlobalAmbient = mSavedFog.ambient;
            nox::System* system = nox::System::Instance();
            delete system->mObjectManager;
            system->mObjectManager = nullptr;
            delete system->mStringToEnum;
            system->mStringToEnum = nullptr;
        }
        gltest::GLTest::TearDown();
    }

    static void WriteArchetype(const std::string& name, const std::string& body)
    {
        gltest::WriteAsset("objects/" + name, "<Object>\n" + body + "\n</Object>\n");
    }

    void AddBlock(const glm::vec3& position, const glm::vec3& scale)
    {
        nox::GameObjectHandle block =
            nox::System::Instance()->mObjectManager->MakeInstanceAt("SceneBlock.xml", position, kNoTurn);
        block->SetScale(scale);
        mDrawables.Add(block);
    }

    // A wide floor whose top is at height 0: an object of the scene, or the hex tiles.
    void AddFloor(bool tiles)
    {
        const glm::vec3 centre(0.0f, -0.5f, 0.0f);
        const glm::vec3 size(400.0f, 1.0f, 400.0f);
        if (!tiles)
        {
            AddBlock(centre, size);
            return;
        }
        nox::System* system = nox::System::Instance();
        mTiles.mMesh = system->mMeshManager->LoadResource("Cube.NOXModel", false);
        mTiles.mMaterial = system->mMaterialManager->LoadResource("White.xml", false);
        mTiles.mMatrix = glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
        mSavedTiles = gltest::Graphics().GetTileSource();
        gltest::Graphics().SetTileSource(&mTiles);
    }

    nox::LightComponent& AddLight(const char* archetype, const glm::vec3& position, const glm::quat& turn)
    {
        nox::GameObjectHandle light =
            nox::System::Instance()->mObjectManager->MakeInstanceAt(archetype, position, turn);
        mLights.Add(light);
        return *light->FindComponent<nox::LightComponent>();
    }

    nox::LightComponent& AddSun()
    {
        // The light's +z axis is the way it shines.
        const glm::quat turn = glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), kSunDirection);
        return AddLight("SceneSun.xml", glm::vec3(0.0f, 50.0f, 0.0f), turn);
    }

    void LookFrom(const glm::vec3& eye, const glm::vec3& target)
    {
        mCamera->mPosition = eye;
        mCamera->mTarget = target;
        mCamera->mUp = glm::vec3(0.0f, 1.0f, 0.0f);
        mCamera->UpdateOrbit();
    }

    // One frame as a game state draws its world; the window's pixels stay readable until
    // the next frame.
    void DrawFrame()
    {
        nox::GraphicsManager& graphics = gltest::Graphics();
        graphics.StartFrame(mCamera);
        graphics.ShadowMapProcess(mDrawables, mEmitters, mLights);
        graphics.Process(mDrawables, mEmitters, mLights, true);
        mPixels = gltest::ReadPixels(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
        mViewProjection = graphics.mViewProjMatrix;
    }

    // The mean colour (0 to 255) of the 5 x 5 pixels around the window point of `world`.
    Rgb At(const glm::vec3& world) const
    {
        const glm::vec4 clip = mViewProjection * glm::vec4(world, 1.0f);
        const int cx = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * gltest::kWindowWidth);
        const int cy = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * gltest::kWindowHeight);
        EXPECT_TRUE(cx >= 2 && cy >= 2 && cx < gltest::kWindowWidth - 2 && cy < gltest::kWindowHeight - 2)
            << "off screen: " << world.x << " " << world.y << " " << world.z;
        Rgb mean;
        int count = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
            {
                if (x < 0 || y < 0 || x >= gltest::kWindowWidth || y >= gltest::kWindowHeight)
                    continue;
                const size_t i = (static_cast<size_t>(y) * gltest::kWindowWidth + x) * 4;
                mean.r += mPixels[i];
                mean.g += mPixels[i + 1];
                mean.b += mPixels[i + 2];
                ++count;
            }
        if (count)
        {
            mean.r /= count;
            mean.g /= count;
            mean.b /= count;
        }
        return mean;
    }

    // The sum of every pixel's channels: the light the whole frame received.
    double FrameLight() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < mPixels.size(); i += 4)
            sum += mPixels[i] + mPixels[i + 1] + mPixels[i + 2];
        return sum;
    }

    void CrossTheLightsReach(bool tiles);

    struct SavedFog
    {
        nox::Color color;
        float nearDistance;
        float farDistance;
        nox::Color ambient;
    };

    nox::GameObjectGroup mDrawables;
    nox::GameObjectGroup mEmitters;
    nox::GameObjectGroup mLights;
    nox::Camera* mCamera = nullptr;
    nox::Camera mSavedCamera{0, 0, 1, 1, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                             60.0f, 1.0f, 10.0f};
    SavedFog mSavedFog{};
    TileFloor mTiles;
    nox::TileSource* mSavedTiles = nullptr;
    std::vector<u8> mPixels;
    glm::mat4 mViewProjection{1.0f};
};
} // namespace

TEST_F(SceneGLTest, TheBoxIsLitItsShadowFallsOnTheFloorAndFogThickensWithDistance)
{
    AddFloor(false);
    nox::LightComponent& lamp = AddLight("SceneLamp.xml", glm::vec3(0.0f, 3.0f, 5.0f), kNoTurn);
    AddSun();
    LookFrom(glm::vec3(0.0f, 10.0f, 24.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    DrawFrame();
    // The box's front face, 3 units from the point light, well above the ambient light.
    const Rgb face = At(glm::vec3(0.0f, 2.0f, 2.0f));
    EXPECT_GT(face.Sum(), 3.0f * 0x30 + 150.0f) << face.r << " " << face.g << " " << face.b;
    // Fog: the near floor keeps its grey, the far floor turns towards the fog's blue.
    const Rgb nearFloor = At(glm::vec3(-9.0f, 0.0f, 4.5f));
    const Rgb farFloor = At(glm::vec3(0.0f, 0.0f, -150.0f));
    EXPECT_LT(nearFloor.b - nearFloor.r, 10.0f) << nearFloor.r << " " << nearFloor.g << " " << nearFloor.b;
    EXPECT_GT(farFloor.b - farFloor.r, 60.0f) << farFloor.r << " " << farFloor.g << " " << farFloor.b;
    gltest::Graphics().EndFrame();

    // The sun alone: the floor behind the box (towards +z) lies in its shadow, the floor
    // beside it at the same distance from the camera does not.
    lamp.mActive = false;
    DrawFrame();
    const Rgb shadow = At(glm::vec3(0.0f, 0.0f, 3.5f));
    const Rgb open = At(glm::vec3(-9.0f, 0.0f, 3.5f));
    EXPECT_LT(shadow.Sum() + 60.0f, open.Sum()) << shadow.Sum() << " in the shadow, " << open.Sum() << " beside it";
    gltest::Graphics().EndFrame();
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// The floor as an object of the scene, or as the hex tiles that the passes draw apart.
class LightReachGLTest : public SceneGLTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LightReachGLTest, APointLightLooksTheSameAsTheCameraLeavesItsSphere)
{
    CrossTheLightsReach(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Floors, LightReachGLTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "HexTiles" : "Object"; });

void SceneGLTest::CrossTheLightsReach(bool tiles)
{
    // The point light alone, 10 units of reach, with the camera walking backwards away
    // from it through the distance where the full-screen pass gives way to the stencilled
    // sphere. What the light lights must not jump at any step.
    AddFloor(tiles);
    const glm::vec3 lamp(0.0f, 3.0f, 5.0f);
    const nox::LightComponent& light = AddLight("SceneLamp.xml", lamp, kNoTurn);
    nox::GraphicsManager& graphics = gltest::Graphics();
    graphics.mFogFar = 10000.0f;
    graphics.mFogNear = 9000.0f;
    const glm::vec3 away = glm::normalize(glm::vec3(0.0f, 0.5f, 1.0f));
    bool sawInside = false;
    bool sawOutside = false;
    double previous = -1.0;
    Rgb previousFace;
    for (float distance = 8.0f; distance <= 13.0f; distance += 0.125f)
    {
        SCOPED_TRACE(distance);
        LookFrom(lamp + away * distance, lamp - away * 2.0f);
        graphics.StartFrame(mCamera); // the inside test reads the frame's camera
        float scale = 0.0f;
        const bool inside = graphics.IsCameraInLight(lamp, light, scale);
        sawInside = sawInside || inside;
        sawOutside = sawOutside || !inside;
        DrawFrame();
        const double lit = FrameLight();
        const Rgb face = At(glm::vec3(0.0f, 2.0f, 2.0f));
        if (previous >= 0.0)
        {
            // A small step of the camera changes the frame a little, never by a fraction of
            // what the light gives.
            EXPECT_NEAR(previous, lit, previous * 0.08) << (inside ? "inside" : "outside");
            EXPECT_NEAR(previousFace.Sum(), face.Sum(), 30.0f) << (inside ? "inside" : "outside");
        }
        previous = lit;
        previousFace = face;
        graphics.EndFrame();
    }
    EXPECT_TRUE(sawInside);
    EXPECT_TRUE(sawOutside);
    EXPECT_TRUE(test::Caught().asserts.empty());
}
