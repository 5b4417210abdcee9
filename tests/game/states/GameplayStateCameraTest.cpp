// The gameplay camera under the whole engine on the scripted platform: it follows the
// hero, grows back to its largest distance, pulls in over floors without going under
// them, turns with the mouse without end (but not under the cinematic camera, in a
// background window or while the level is left), and fades what stands between it and
// the hero around the main pass only.
#include "core/Window.h"
#include "game/GameOptions.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float kPitchUp = 0.7853982f;
constexpr float kPitchDown = -1.3962635f;

// A hero that stands where the level puts it.
const char* const kStatue = "<Object><Type>GAME_GOT_PLAYER</Type></Object>";
// An endless floor facing up.
const char* const kFloor = R"(<Object>
  <Component Type="NOX_CT_COLLISION"><Resolve>0</Resolve>
    <Primitive Type="NOX_PR_PLANE"><Normal>0 1 0</Normal><HalfSize>500 0 500</HalfSize></Primitive>
  </Component>
</Object>)";
// A drawn wall, 40 wide, 80 high and 2 thick, across the z axis.
const char* const kWall = R"(<Object>
  <Scale>40 80 2</Scale>
  <Component Type="NOX_CT_GRAPHICS">
    <Mesh>Cube.NOXModel</Mesh><Material>White.xml</Material><ShaderProgram>Default.xml</ShaderProgram>
  </Component>
  <Component Type="NOX_CT_COLLISION">
    <Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
  </Component>
</Object>)";

std::string Placed(const std::string& archetype, const std::string& name, const std::string& position,
                   const std::string& extra = "")
{
    return "<Object Type=\"" + archetype + "\"><Name>" + name + "</Name><Position>" + position + "</Position>" + extra +
           "</Object>";
}

// The hero at the origin and `objects` around it.
std::string Level(const std::string& objects)
{
    return "<Level><Dependencies><Object>Statue.xml</Object><Object>Floor.xml</Object><Object>Wall.xml</Object>"
           "</Dependencies><Init><Objects>" +
           Placed("Statue.xml", "Hero", "0 0 0") + objects + "</Objects></Init></Level>";
}

class GameplayStateCameraTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        WriteAsset("objects/Statue.xml", kStatue);
        WriteAsset("objects/Floor.xml", kFloor);
        WriteAsset("objects/Wall.xml", kWall);
    }

    // Plays a new level holding the hero and `objects`, after one step of it.
    void Play(const std::string& objects)
    {
        const std::string name = "Camera" + std::to_string(mLevels++) + ".xml";
        WriteAsset("levels/" + name, Level(objects));
        if (!mSystem)
            Start(new GameplayState(name));
        else
        {
            mSystem->mStateManager->ChangeState<GameplayState>(name);
            Step();
        }
        ASSERT_EQ(name, Top()->GetLevelName());
        ASSERT_NE(nullptr, Named("Hero"));
    }

    GameplayState& State() { return *static_cast<GameplayState*>(Top()); }
    nox::Camera& Camera() { return *mSystem->mCameraManager->GetMainCamera(); }

    int mLevels = 0;

    // The camera looks at the point above the hero, from its own distance.
    void ExpectOnItsOrbit()
    {
        const glm::vec3 target = Named("Hero")->mPosition + glm::vec3(0.0f, 32.0f, 0.0f);
        EXPECT_NEAR(0.0f, glm::length(Camera().mTarget - target), 1e-3f);
        EXPECT_NEAR(State().mCameraDistance, glm::length(Camera().mPosition - target), 1e-2f);
        EXPECT_NEAR(State().mCameraDistance, Camera().mDistance, 1e-2f);
    }

    // The mouse moves by (dx, dy) pixels for the next step.
    void MoveMouse(int dx, int dy)
    {
        plat::fake::MoveCursor(plat::fake::Window().cursorX + dx, plat::fake::Window().cursorY + dy);
    }
};

// How far apart two headings are, in radians, whole turns aside (the camera keeps its yaw
// in one turn and measures it in another).
float HeadingGap(float a, float b)
{
    return std::fabs(std::remainder(a - b, 6.2831853f));
}
} // namespace

// With nothing between them the camera's distance grows by 1 % a step up to 50, and by
// 0.1 % while it looks up steeply (above 90 % of its upward limit); it follows the hero.
TEST_F(GameplayStateCameraTest, WithNothingInTheWayTheDistanceGrowsBackToItsLargest)
{
    struct Case
    {
        float pitch;
        float factor;
    };
    const Case cases[] = {{-0.5f, 1.01f}, {0.0f, 1.01f}, {0.7f, 1.01f}, {0.72f, 1.001f}, {kPitchUp, 1.001f}};
    Play("");
    for (const Case& c : cases)
    {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch));
        Camera().SetPitch(c.pitch);
        State().mCameraDistance = 20.0f;
        float expected = 20.0f;
        for (int step = 0; step < 120; ++step)
        {
            Step();
            expected = std::min(expected * c.factor, 50.0f);
            ASSERT_FLOAT_EQ(expected, State().mCameraDistance) << "step " << step;
        }
        ExpectOnItsOrbit();
        EXPECT_NEAR(c.pitch, Camera().mPitch, 1e-4f) << "the distance leaves the heading alone";
    }
    // It follows the hero wherever it goes, keeping its heading.
    const float yaw = Camera().mYaw;
    Named("Hero")->mPosition = glm::vec3(30.0f, -4.0f, 12.0f);
    Step();
    ExpectOnItsOrbit();
    EXPECT_NEAR(yaw, Camera().mYaw, 1e-4f);
}

// A floor-like surface (facing straight up, lower than 5 above the hero) between the hero
// and the camera pulls the camera in by 10 % a step, but no closer than the floor, so that
// the camera never looks from under it; a nearer floor holds it even when other objects
// lie on the way beyond it (the pull stops at the floor, not at the farthest of them). A
// surface higher up, or one that does not face up, does not pull it in.
TEST_F(GameplayStateCameraTest, AFloorBetweenTheHeroAndTheCameraPullsItIn)
{
    struct Case
    {
        const char* name;
        std::string objects;
        bool pulled;
    };
    const Case cases[] = {
        {"the floor the hero stands on", Placed("Floor.xml", "Floor", "0 0 0"), true},
        {"a floor, and another below it",
         Placed("Floor.xml", "Floor", "0 0 0") + Placed("Floor.xml", "Lower", "0 -5 0"), true},
        {"a wall, the floor, and two floors below it",
         Placed("Wall.xml", "Wall", "0 0 -10") + Placed("Floor.xml", "Floor", "0 0 0") +
             Placed("Floor.xml", "Lower", "0 -5 0") + Placed("Floor.xml", "Lowest", "0 -9 0"),
         true},
        {"a floor-like surface above the hero's head", Placed("Floor.xml", "Shelf", "0 10 0"), false},
        {"a wall", Placed("Wall.xml", "Wall", "0 0 -10"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Play(c.objects);
        // Looking up steeply from behind: at its full distance the eye is under the floor.
        Camera().SetPitch(1.2f);
        const float floorAt = 32.0f / std::sin(1.2f);
        ASSERT_LT(floorAt, 50.0f);
        float distance = State().mCameraDistance;
        ASSERT_EQ(50.0f, distance);
        for (int step = 1; step <= 10; ++step)
        {
            SCOPED_TRACE("step " + std::to_string(step));
            Step();
            ExpectOnItsOrbit();
            const float now = State().mCameraDistance;
            if (!c.pulled)
                EXPECT_EQ(50.0f, now);
            else if (distance * 0.9f > floorAt)
                EXPECT_FLOAT_EQ(distance * 0.9f, now) << "10 % a step while the floor is farther";
            else
            {
                EXPECT_LE(now, floorAt);
                EXPECT_GT(now, floorAt - 4.0f) << "no closer than the floor";
                EXPECT_GE(Camera().mPosition.y, 0.0f) << "the eye stays above the floor";
            }
            distance = now;
        }
        // Held there, however long the view stays so.
        for (int step = 0; step < 120; ++step)
        {
            Step();
            if (c.pulled)
            {
                ASSERT_LE(State().mCameraDistance, floorAt);
                ASSERT_GT(State().mCameraDistance, floorAt - 4.0f);
                ASSERT_GE(Camera().mPosition.y, 0.0f);
            }
            else
                ASSERT_EQ(50.0f, State().mCameraDistance);
        }
    }
}

// The objects between the camera and the hero are drawn fading to half their own alpha by
// 10 a frame, and back by 20 a frame once they hide the hero no more; outside the main
// pass they keep their own alpha, and an object that goes away is forgotten. Every step
// here draws one frame.
TEST_F(GameplayStateCameraTest, WhatHidesTheHeroFadesToHalfAndComesBack)
{
    struct Case
    {
        int own;
        std::vector<int> down; // drawn alphas, frame by frame
        std::vector<int> up;
    };
    const Case cases[] = {
        {255,
         {245, 235, 225, 215, 205, 195, 185, 175, 165, 155, 145, 135, 127, 127},
         {147, 167, 187, 207, 227, 247, 255}},
        {100, {90, 80, 70, 60, 50, 50}, {70, 90, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("own alpha " + std::to_string(c.own));
        // Behind the hero, the camera stands 50 away along -z, level with the target; the
        // level's first frame already finds the wall in its way.
        const std::string color =
            "<Component Type=\"NOX_CT_GRAPHICS\"><Color>255 255 255 " + std::to_string(c.own) + "</Color></Component>";
        Play(Placed("Wall.xml", "Wall", "0 30 -25", color));
        nox::GameObject* wall = Named("Wall");
        ASSERT_NE(nullptr, wall);
        ASSERT_TRUE(State().mObstructingObjs.Find(wall->GetID()).IsValid());
        EXPECT_EQ(50.0f, State().mCameraDistance) << "a wall does not pull the camera in";
        const u32 id = wall->GetID();
        const auto drawn = [&]() -> int
        {
            EXPECT_EQ(c.own, wall->mGraphicsComponent->GetColor().a) << "its own alpha outside the main pass";
            const auto entry = State().mObstructingObjsAlphas.find(id);
            return entry == State().mObstructingObjsAlphas.end() ? c.own : entry->second;
        };
        std::vector<int> down = {drawn()};
        while (down.size() < c.down.size())
        {
            Step();
            down.push_back(drawn());
        }
        EXPECT_EQ(c.down, down);

        // The hero steps aside: the camera follows, and the wall hides it no more.
        Named("Hero")->mPosition.x = 100.0f;
        std::vector<int> up;
        while (up.size() < c.up.size())
        {
            Step();
            EXPECT_EQ(0u, State().mObstructingObjs.Size());
            up.push_back(drawn());
        }
        EXPECT_EQ(c.up, up);
        EXPECT_TRUE(State().mObstructingObjsAlphas.empty()) << "back at its own alpha, it is forgotten";

        // Hidden again, then gone: its entry goes with it.
        Named("Hero")->mPosition.x = 0.0f;
        Step();
        ASSERT_EQ(1u, State().mObstructingObjsAlphas.count(id));
        mSystem->mObjectManager->DestroyObject(mSystem->mObjectManager->FindObjectByName("Wall"));
        Step(2);
        EXPECT_TRUE(State().mObstructingObjsAlphas.empty());
        EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    }
}

// The cursor is held at the window's centre; each step's motion turns the camera by
// 0.01 x sensitivity a pixel, without end (several window widths a step), the pitch held
// between 80 degrees down and 45 up.
TEST_F(GameplayStateCameraTest, TheMouseTurnsTheCameraWithoutEnd)
{
    Play("");
    const float turn = 0.01f * GetSensitivityOption();
    ASSERT_GT(turn, 0.0f);
    Step();
    ASSERT_TRUE(plat::fake::Window().relativeMouse) << "the level holds the cursor";
    const int width = mSystem->mWindow->mClientWidth;
    float turned = 0.0f;
    for (int step = 0; step < 12; ++step)
    {
        const float yaw = Camera().mYaw;
        MoveMouse(-3 * width, 0);
        Step();
        EXPECT_NEAR(0.0f, HeadingGap(yaw + 3.0f * width * turn, Camera().mYaw), 1e-3f) << "step " << step;
        turned += 3.0f * width * turn;
        ExpectOnItsOrbit();
    }
    EXPECT_GT(turned, 4.0f * 3.14159265f) << "two full turns and more";

    // Up and down: a small move tilts, a large one stops at the limit.
    struct Tilt
    {
        int dy;
        float pitch;
    };
    const float start = Camera().mPitch;
    const Tilt tilts[] = {{-10, start + 10.0f * turn}, {-5000, kPitchUp}, {20000, kPitchDown}};
    for (const Tilt& tilt : tilts)
    {
        SCOPED_TRACE("dy " + std::to_string(tilt.dy));
        MoveMouse(0, tilt.dy);
        Step();
        EXPECT_NEAR(tilt.pitch, Camera().mPitch, 1e-4f);
    }
}

// The mouse leaves the camera alone while the cinematic camera shows, while the window is
// in the background, and while the level is being left (the camera is not stepped then).
TEST_F(GameplayStateCameraTest, TheMouseDoesNotTurnTheCameraUnderACinematicInTheBackgroundOrOnLeaving)
{
    Play("");
    Step();
    struct Case
    {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"cinematic camera", [&] { mSystem->mCameraManager->SetCinematicCamera(true); },
         [&] { mSystem->mCameraManager->SetCinematicCamera(false); }},
        {"background window", [&] { plat::fake::PushActivate(false); }, [&] { plat::fake::PushActivate(true); }},
        {"leaving the level", [&] { State().OnLevelComplete("Camera.xml"); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.enter();
        Step();
        const float yaw = Camera().mYaw;
        const float pitch = Camera().mPitch;
        const glm::vec3 position = Camera().mPosition;
        for (int step = 0; step < 3; ++step)
        {
            MoveMouse(300, -200);
            Step();
        }
        EXPECT_NEAR(0.0f, HeadingGap(yaw, Camera().mYaw), 1e-5f);
        EXPECT_NEAR(pitch, Camera().mPitch, 1e-5f);
        if (c.leave)
        {
            EXPECT_NEAR(0.0f, glm::length(position - Camera().mPosition), 1e-3f);
            c.leave();
            Step();
            // Back in play, a move turns it again.
            MoveMouse(100, 0);
            Step();
            EXPECT_NEAR(0.0f, HeadingGap(yaw - 100.0f * 0.01f * GetSensitivityOption(), Camera().mYaw), 1e-3f);
        }
    }
}
