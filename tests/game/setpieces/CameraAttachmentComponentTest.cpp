// A camera marker rides its parent's playing camera spline, shows itself and the cinematic
// camera's frustum only while its shown flag is set, and a copy always starts hidden.
#include "game/setpieces/CameraAttachmentComponent.h"

#include "ai/BSplineComponent.h"
#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/DebugManager.h"
#include "support/SetPieceTestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// Builds a small world with a rail object, whose spline has five control points at height 5, and a
// camera marker attached to it, then drives the marker by calling its Update directly. Each test
// changes the spline, the cinematic camera or the shown flag first and looks at the marker's
// position, its visibility or the debug lines afterwards. The debug lines sit in a shared manager,
// so a test clears them before it counts. The camera manager is made after the base world and
// removed before it.
class CameraAttachmentTest : public settest::SetPieceTest
{
protected:
    void SetUp() override
    {
        settest::SetPieceTest::SetUp();
        nox::System::Instance()->mCameraManager = new nox::CameraManager();
        mRail = Make("Rail.xml", glm::vec3(0.0f, 0.0f, 0.0f));
        mMarker = Make("CameraMarker.xml", glm::vec3(0.0f, 0.0f, 0.0f));
        mRail->GetAttachmentComponent()->Attach(mMarker, HashString("editorSplineObj"));
        nox::BSplineComponent& spline = Spline();
        for (float x : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f})
            spline.mControlPoints.push_back(glm::vec3(x, 5.0f, 0.0f));
        // The two key frames pair 0 with 0 and 2 with 2, so a cinematic time of 1 lies between
        // them.
        spline.AddSplineTimeKeyFrame(0.0f, 0.0f);
        spline.AddSplineTimeKeyFrame(2.0f, 2.0f);
    }

    void TearDown() override
    {
        // The global pointer is cleared after the delete so that the base teardown and the next
        // test cannot reach a dead manager.
        delete nox::System::Instance()->mCameraManager;
        nox::System::Instance()->mCameraManager = nullptr;
        settest::SetPieceTest::TearDown();
    }

    // The component is looked up again at each call, so this must not be used once a test has
    // removed the spline from the rail.
    nox::BSplineComponent& Spline() { return mRail->GetComponent<nox::BSplineComponent>(); }
    CameraAttachmentComponent& Marker() { return mMarker->GetComponent<CameraAttachmentComponent>(); }
    static std::vector<nox::DebugLine>& Lines() { return nox::DebugManager::Instance()->mLines; }

    nox::GameObjectHandle mRail;
    nox::GameObjectHandle mMarker;
};
} // namespace

TEST_F(CameraAttachmentTest, TheMarkerRidesOnlyAPlayingSpline)
{
    const glm::vec3 start(3.0f, 4.0f, 5.0f);
    mMarker->mPosition = start;
    Marker().Update();
    EXPECT_EQ(start, mMarker->mPosition) << "not playing";

    // Setting the running flag is what turns the same Update call from leaving the marker alone
    // into moving it.
    Spline().mFlags |= nox::BSplineComponent::kRunning;
    Spline().mCinematicTime = 1.0f;
    Marker().Update();
    // The expected position comes from the spline itself at the time set above, so the test does
    // not depend on the curve's formula. The check against start proves that the marker really
    // moved.
    const nox::BSplineComponent::Pose pose = Spline().Evaluate(1.0f);
    EXPECT_EQ(pose.first, mMarker->mPosition);
    EXPECT_NE(start, mMarker->mPosition);

    // A parent without a spline leaves it where it is.
    mRail->RemoveComponent(NOX_CT_BSPLINE);
    // The marker still sits on the spline from the step before, so it is put back at start to make
    // a later move visible.
    mMarker->mPosition = start;
    Marker().Update();
    EXPECT_EQ(start, mMarker->mPosition);
}

TEST_F(CameraAttachmentTest, WhenShownTheFrustumOfTheCinematicCameraIsDrawnAtTheMarker)
{
    // With a vertical field of view of 75 degrees, the far plane at 1400 is 2 x 1400 x tan(37.5°)
    // = 2148.5 high. At 800 by 600 it is 4/3 as wide, which gives 2864.7.
    nox::Camera& camera = *nox::System::Instance()->mCameraManager->GetCinematicCamera();
    camera.mFov = 75.0f;
    camera.mNear = 0.1f;
    camera.mFar = 1400.0f;
    camera.mWidth = 800;
    camera.mHeight = 600;

    Lines().clear();
    Marker().Update();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(0, mMarker->mGraphicsComponent->GetVisible());

    Marker().SetShown(true);
    Marker().Update();
    EXPECT_EQ(1, mMarker->mGraphicsComponent->GetVisible());
    // Twelve lines are the edges of a frustum: four around the near plane, four around the far
    // plane and four joining them.
    ASSERT_EQ(12u, Lines().size());
    // The limits start far beyond the frustum, so the first point replaces them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f;
    for (const nox::DebugLine& line : Lines())
    {
        EXPECT_EQ(nox::ColorFromRGBA(0x00FF00FFu), line.mColor);
        for (const glm::vec3& p : {line.mFrom, line.mTo})
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            minZ = std::min(minZ, p.z);
        }
    }
    EXPECT_NEAR(2864.7f, maxX - minX, 0.1f);
    EXPECT_NEAR(2148.5f, maxY - minY, 0.1f);
    EXPECT_NEAR(-1400.0f, minZ, 1e-3f) << "along the marker's -z axis";
    // The marker stands at the origin and the spline is not running, so the left and right ends
    // cancel out.
    EXPECT_NEAR(0.0f, minX + maxX, 1e-2f);

    // Away from a spline nothing is drawn, shown or not.
    Lines().clear();
    // The shown flag is still set here, so the missing lines are due to the lost parent alone.
    mMarker->GetAttachmentComponent()->Detach();
    Marker().Update();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CameraAttachmentTest, ACopyStartsHiddenAndTheRecordKeepsTheFlag)
{
    CameraAttachmentComponent* archetype = mMarker->mMaster->FindComponent<CameraAttachmentComponent>();
    // The flag is set on the archetype before the copy is made, so a plain copy of the fields
    // would come out shown.
    archetype->SetShown(true);
    nox::GameObjectHandle copy = Make("CameraMarker.xml");
    EXPECT_FALSE(copy->GetComponent<CameraAttachmentComponent>().GetShown());

    nox::MemoryPool pool(64);
    Marker().SaveState(&pool, archetype, true);
    EXPECT_EQ(2, pool.mWritePos - pool.mBegin) << "differs from the archetype: mask and flag";
    pool.mReadPos = pool.mBegin;
    // The flag is turned on before loading, so the false read afterwards can only come from the
    // record.
    Marker().SetShown(true);
    Marker().LoadState(&pool, archetype);
    EXPECT_FALSE(Marker().GetShown());
    archetype->SetShown(false);
    // Rewinding the write position makes the next length count from zero. Marker and archetype now
    // agree, which leaves the mask alone in the record.
    pool.mWritePos = pool.mBegin;
    Marker().SaveState(&pool, archetype, true);
    EXPECT_EQ(1, pool.mWritePos - pool.mBegin);
}
