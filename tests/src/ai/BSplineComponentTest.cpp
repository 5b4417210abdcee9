// Camera splines: the curve and its parameter range, the key-frame tracks, the cinematic's
// phases with the camera and the listeners, the tube's set-up, settings and records.
#include "ai/BSplineComponent.h"

#include "ai/BSplineMessage.h"
#include "ai/TriggerRegionMessage.h"
#include "core/Input.h"
#include "engine/EngineRegistration.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "support/AITestWorld.h"
#include "support/TestSupport.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace
{
// The probe's component type, its factory's key and the argument of AddComponent have to be this
// same number, or the object manager could not make the probe.
constexpr int kListenerType = 41;
// Update takes no time argument. The tests count on one call advancing a cinematic by this much,
// so 300 calls make 5 seconds.
constexpr float kStep = 1.0f / 60.0f;

// Every code a listener heard, as "<object> <code>".
std::vector<std::string>& Heard()
{
    // The list outlives a single test, so SetUp has to empty it.
    static std::vector<std::string> heard;
    return heard;
}

class ListenerProbe : public nox::MessageHandlingComponent<ListenerProbe>
{
public:
    static constexpr int kComponentType = kListenerType;
    ListenerProbe() : MessageHandlingComponent(kComponentType) {}
    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component*) override {}
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return false; }
    void OnSpline(nox::BSplineMessage* message)
    {
        // The owner's ID comes first so that the order of two listeners can be checked. Code 0
        // arrives when a cinematic starts and 1 when it ends.
        Heard().push_back(std::to_string(mOwner->GetID()) + " " + std::to_string(message->mCode));
    }
};

std::vector<nox::TubeSetup>& Tubes()
{
    static std::vector<nox::TubeSetup> tubes;
    return tubes;
}

// Matches the signature SetTubeHandler expects. The set-up is copied into the list, so tests can
// inspect it after the update that handed it over.
void RecordTube(nox::Component&, const nox::TubeSetup& setup)
{
    Tubes().push_back(setup);
}

class SplineWorld : public aitest::AIWorld
{
protected:
    void SetUp() override
    {
        // The base goes first, because the steps below use the System instance and the object
        // manager.
        AIWorld::SetUp();
        Heard().clear();
        Tubes().clear();
        nox::System* system = nox::System::Instance();
        system->mCameraManager = new nox::CameraManager();
        system->mInput = new nox::Input();
        // Without the handlers registered here and the probe's own below, SendMessage would not
        // reach the spline or the listener.
        nox::RegisterEngineMessageHandlers();
        nox::AddFactory(new nox::Factory<nox::Component, ListenerProbe>(kListenerType, 16),
                        objects()->mComponentFactories);
        nox::MessageHandlingComponent<ListenerProbe>::RegisterHandler(&ListenerProbe::OnSpline);
        // Comes last, so that whatever the set-up itself logged is not counted by a test.
        test::Caught().Clear();
    }

    void TearDown() override
    {
        // The handler is static and would stay set for later tests, which do not expect their
        // tubes to be recorded.
        nox::BSplineComponent::SetTubeHandler(nullptr);
        nox::System* system = nox::System::Instance();
        delete system->mInput;
        // Cleared after the delete so that nothing run by the base's TearDown finds a dangling
        // pointer in the System.
        system->mInput = nullptr;
        delete system->mCameraManager;
        system->mCameraManager = nullptr;
        AIWorld::TearDown();
    }

    static nox::CameraManager* cameras() { return nox::System::Instance()->mCameraManager; }
    static bool CinematicActive() { return cameras()->GetActiveCamera() == cameras()->GetCinematicCamera(); }

    // An instance of CameraPath.xml at `position`.
    static nox::BSplineComponent* MakePath(const glm::vec3& position = glm::vec3(0.0f))
    {
        return Spawn("CameraPath.xml", position, "Path")->FindComponent<nox::BSplineComponent>();
    }

    nox::GameObject* MakeListener(const std::string& name = "Watcher")
    {
        // The path finds its listeners by name, so several objects made with the default name all
        // hear it.
        nox::GameObject* listener = Spawn("Marker.xml", glm::vec3(0.0f), name);
        listener->AddComponent(kListenerType);
        return listener;
    }

    // Steps until the cinematic stops running (at most `limit`), counting them.
    static int RunToEnd(nox::BSplineComponent* path, int limit = 2000)
    {
        int steps = 0;
        // The limit keeps a cinematic that fails to end from hanging the test. 2000 steps are over
        // 33 seconds, well above the 10 seconds of the path.
        while (path->IsRunning() && steps < limit)
        {
            path->Update();
            ++steps;
        }
        return steps;
    }

    static void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
};
} // namespace

TEST_F(SplineWorld, TheWorkedPathGivesItsParameterAndPosition)
{
    nox::BSplineComponent* path = MakePath();
    struct Case
    {
        float time;
        float parameter;
        glm::vec3 position;
    };
    // Half the time between the keys gives half the parameter: 5 / 10 * 3 = 1.5. In these rows
    // parameter t lies at x = t + 1, so the open curve runs from x = 1 to x = 4.
    const Case cases[] = {
        // Between the keys (0 -> 0) and (10 -> 3).
        {5.0f, 1.5f, glm::vec3(2.5f, 0.0f, 0.0f)},
        // Before and after the keys: the first and the last value; n - 3 ends the open path.
        {-1.0f, 0.0f, glm::vec3(1.0f, 0.0f, 0.0f)},
        {12.0f, 3.0f, glm::vec3(4.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        // Besides returning the pose, Evaluate stores the parameter it used in mSplineTime, which
        // the next check reads.
        const nox::BSplineComponent::Pose pose = path->Evaluate(c.time);
        EXPECT_FLOAT_EQ(c.parameter, path->mSplineTime);
        ExpectNear(c.position, pose.first);
    }

    // Time 12 on the cinematic: clamped to the end time, at the end.
    path->SetCinematicTime(12.0f);
    EXPECT_EQ(10.0f, path->mCinematicTime);
    // SetCinematicTime sets the end flag by itself; no update is needed for it.
    EXPECT_TRUE(path->mFlags & nox::BSplineComponent::kAtEnd);
    EXPECT_FLOAT_EQ(3.0f, path->mSplineTime);

    // The owner's transform places the curve in the world.
    nox::BSplineComponent* moved = MakePath(glm::vec3(0.0f, 10.0f, 0.0f));
    ExpectNear(glm::vec3(2.5f, 10.0f, 0.0f), moved->Evaluate(5.0f).first);
}

TEST_F(SplineWorld, TheParameterRangeDependsOnLooping)
{
    nox::BSplineComponent* path = MakePath();
    struct Case
    {
        bool loop;
        int points;
        float given;
        float stored;
    };
    // An open path of n points accepts 0 to n - 3, so six points cap 7 at 3 and four points cap
    // 1.5 at 1. With two points that range is empty and the value stays as given. A looping path
    // stores what it gets and wraps later.
    const Case cases[] = {
        {false, 6, 7.0f, 3.0f}, {false, 6, -2.0f, 0.0f}, {false, 4, 1.5f, 1.0f},
        {false, 2, 0.5f, 0.5f}, {true, 6, 7.0f, 7.0f},   {true, 6, -2.0f, -2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.points << " " << c.given);
        // The points and flags have to be in place before SetSplineTime, which derives the range
        // from them. The positions themselves play no part here.
        path->mControlPoints.resize(static_cast<size_t>(c.points), glm::vec3(0.0f));
        path->mFlags = c.loop ? nox::BSplineComponent::kLoopSpline : 0;
        path->SetSplineTime(c.given);
        EXPECT_EQ(c.stored, path->mSplineTime);
    }
}

TEST_F(SplineWorld, ALoopingPathWrapsItsIndicesBothWays)
{
    nox::BSplineComponent* path = MakePath();
    const glm::vec3 p[] = {glm::vec3(0.0f), glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(4.0f, 0.0f, 4.0f),
                           glm::vec3(0.0f, 0.0f, 4.0f)};
    path->mControlPoints.assign(std::begin(p), std::end(p));
    path->mFlags = nox::BSplineComponent::kLoopSpline;

    // Parameter 5: points 1, 2, 3, 0 at u = 0.
    ExpectNear((p[1] + 4.0f * p[2] + p[3]) / 6.0f, path->GetPosition(5.0f));
    // A negative parameter reads the same closed curve, one period on.
    ExpectNear(path->GetPosition(3.5f), path->GetPosition(-0.5f));
    // With four points the period is 4, so -0.75 is the same place as 3.25. The tangent has to
    // wrap its indices just as the position does.
    ExpectNear(path->GetTangent(3.25f), path->GetTangent(-0.75f));
    // -7 lies two periods below 1, so adding the number of points once would not be enough.
    ExpectNear(path->GetPosition(1.0f), path->GetPosition(-7.0f));
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Fewer than four points: no curve.
    path->mControlPoints.resize(3);
    EXPECT_EQ(glm::vec3(0.0f), path->GetPosition(1.0f));
    EXPECT_EQ(glm::vec3(0.0f), path->GetTangent(1.0f));
}

TEST_F(SplineWorld, ASingleRotationKeyHoldsAtEveryTimeAndTwoKeysBlend)
{
    nox::BSplineComponent* path = MakePath();
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    // The path comes with keys from its archetype; they are cleared so that the new key is the
    // sole one.
    path->mRotationTrack.clear();
    path->AddRotationKeyFrame(4.0f, turned);
    for (float time : {0.0f, 4.0f, 9.0f})
    {
        const glm::quat q = path->Evaluate(time).second;
        // The absolute value is needed because q and -q are the same rotation, whose dot product
        // with the expected one may be 1 or -1.
        EXPECT_NEAR(1.0f, std::abs(glm::dot(q, turned)), 1e-6f) << time;
    }
    path->AddRotationKeyFrame(8.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Time 6 is half-way between the key at 4, turned by 1 radian, and the identity at 8, which
    // leaves an angle of 0.5.
    EXPECT_NEAR(0.5f, glm::angle(path->Evaluate(6.0f).second), 1e-4f);
    // Negative times are no keys.
    path->AddRotationKeyFrame(-1.0f, turned);
    EXPECT_EQ(2u, path->mRotationTrack.size());
    // The end time is the latest key of both tracks. The spline-time key at 10 holds it there;
    // once that is removed, the rotation key at 8 decides.
    EXPECT_EQ(10.0f, path->mEndTime);
    path->RemoveSplineTimeKeyFrame(10.0f);
    EXPECT_EQ(8.0f, path->mEndTime);
}

TEST_F(SplineWorld, ATriggeredCinematicFollowsThePathAndEndsOnTime)
{
    nox::GameObject* first = MakeListener();
    nox::GameObject* second = MakeListener();
    nox::BSplineComponent* path = MakePath();
    nox::TriggerRegionMessage message("Gate", MULTI_ENTER, HashString("Gate"), "Hero", 0, "Path", 0);
    // Sent through the owner instead of calling the handler, so the registration made in SetUp is
    // covered too.
    path->mOwner->SendMessage(message);

    EXPECT_TRUE(CinematicActive());
    const std::string id1 = std::to_string(first->GetID());
    const std::string id2 = std::to_string(second->GetID());
    EXPECT_EQ((std::vector<std::string>{id1 + " 0", id2 + " 0"}), Heard());

    // 300 steps are 5 seconds, half the path, where the worked case above puts the camera at x =
    // 2.5.
    for (int i = 0; i < 300; ++i)
        path->Update();
    EXPECT_NEAR(5.0f, path->mCinematicTime, 1e-3f);
    ExpectNear(glm::vec3(2.5f, 0.0f, 0.0f), cameras()->GetCinematicCamera()->mPosition, 1e-3f);
    // Looking down -z with the identity key.
    const nox::Camera& camera = *cameras()->GetCinematicCamera();
    ExpectNear(glm::vec3(0.0f, 0.0f, -1.0f), glm::normalize(camera.mTarget - camera.mPosition), 1e-4f);

    // Ten seconds of path, then the end in the next step: 601 steps from the start.
    const int rest = RunToEnd(path);
    // 600 steps reach the end time and one more ends the cinematic, so 301 remain after the first
    // 300. Summing 1/60 in floats may cross the end one step early or late, hence the tolerance of
    // 1.
    EXPECT_NEAR(601 - 300, rest, 1);
    EXPECT_FALSE(CinematicActive());
    EXPECT_EQ((std::vector<std::string>{id1 + " 0", id2 + " 0", id1 + " 1", id2 + " 1"}), Heard());
    // Ended is ended.
    path->EndCinematic();
    path->Update();
    // Two starts and two ends: the repeated EndCinematic and the further update sent nothing.
    EXPECT_EQ(4u, Heard().size());
    // The start and the end are one line of the log each.
    const std::string log = test::LogFile();
    EXPECT_EQ(1u, test::Count(log, "BSplineComponent::StartCinematic | Path's cinematic starts at level clock "));
    EXPECT_EQ(1u, test::Count(log, "BSplineComponent::EndCinematic | Path's cinematic ends at level clock "));
}

TEST_F(SplineWorld, OnlyCameraSplinesStartOnATrigger)
{
    nox::BSplineComponent* path = MakePath();
    path->mOwner->mTypeMask = 0;
    // The null message also shows that the handler turns away a spline without the camera type
    // before it reads the message.
    path->OnTriggerRegionMessage(nullptr);
    EXPECT_FALSE(path->IsRunning());
    EXPECT_FALSE(CinematicActive());
}

TEST_F(SplineWorld, EnterEndsTheCinematicOnlyAfterTheMinimumTime)
{
    struct Case
    {
        float minimum;
        int enterAtStep;
        bool ends;
    };
    // With a minimum of 0, Enter at half a second does nothing, so 0 does not mean that skipping
    // is allowed at once. With 2 seconds, step 60 is at 1 second and too early, while step 125 is
    // just past 2.08 and ends it.
    const Case cases[] = {{0.0f, 30, false}, {2.0f, 60, false}, {2.0f, 125, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << " at " << c.enterAtStep);
        nox::BSplineComponent* path = MakePath();
        path->mMinCinematicTime = c.minimum;
        // Turned on so that the last row can show Enter bypassing the blend, which an ordinary end
        // would go through.
        path->SetInterpolateToPlayer(true);
        path->StartCinematic();
        nox::Input* input = nox::System::Instance()->mInput;
        for (int step = 1; step <= c.enterAtStep; ++step)
        {
            if (step == c.enterAtStep)
                input->InjectKeyTrigger(NOX_KEY_ENTER);
            path->Update();
            // Clears the key trigger, so that it is seen by a single update.
            input->Reset();
        }
        // Straight to the end: no blend back to the player.
        EXPECT_EQ(!c.ends, path->IsRunning());
        EXPECT_EQ(!c.ends, CinematicActive());
        // The first two rows are still running here and hold the cinematic camera, which has to be
        // released before the next row starts its own path.
        path->EndCinematic();
    }
}

TEST_F(SplineWorld, APathWithoutKeysEndsInItsSecondStep)
{
    nox::BSplineComponent* path = MakePath();
    path->mSplineTimeTrack.clear();
    path->mRotationTrack.clear();
    // Clearing the tracks directly bypasses the methods that keep the end time up to date, so it
    // is set by hand.
    path->mEndTime = 0.0f;
    path->StartCinematic();
    path->Update();
    // The first step finds the time already at the end and sets the flag; acting on it is left to
    // the second step.
    EXPECT_TRUE(path->mFlags & nox::BSplineComponent::kAtEnd);
    EXPECT_TRUE(path->IsRunning());
    path->Update();
    EXPECT_FALSE(path->IsRunning());

    // With a blend back, that follows instead, for its duration; one of length 0 ends as
    // if there were none.
    path->SetInterpolateToPlayer(true);
    path->SetInterpolateToPlayerDuration(0.5f);
    path->StartCinematic();
    // One step to reach the end, then 0.5 seconds of blend at 60 steps a second, which is 30. The
    // tolerance again covers float summation.
    EXPECT_NEAR(1 + 30, RunToEnd(path), 1);
    path->SetInterpolateToPlayerDuration(0.0f);
    path->StartCinematic();
    EXPECT_EQ(2, RunToEnd(path));
}

TEST_F(SplineWorld, BlendsMoveTheCameraBetweenMainAndPathAndZeroLengthBlendsSkip)
{
    nox::Camera* main = cameras()->GetMainCamera();
    main->mPosition = glm::vec3(0.0f, 0.0f, 20.0f);
    main->mTarget = glm::vec3(0.0f, 0.0f, 19.0f);
    main->UpdateOrbit();
    nox::BSplineComponent* path = MakePath();
    path->SetInterpolateToCinematic(true);
    path->SetInterpolateToCinematicDuration(1.0f);
    path->StartCinematic();
    nox::Camera* cinematic = cameras()->GetCinematicCamera();
    ExpectNear(main->mPosition, cinematic->mPosition);
    for (int i = 0; i < 30; ++i)
        path->Update();
    // Half-way from the main camera to the path's start, (1, 0, 0).
    ExpectNear(glm::vec3(0.5f, 0.0f, 10.0f), cinematic->mPosition, 1e-3f);
    // The path's own time stands still while the camera blends in, so the path is later followed
    // from its start.
    EXPECT_EQ(0.0f, path->mCinematicTime);

    // A zero-length blend ends in its first step, leaving the camera where it is.
    nox::BSplineComponent* quick = MakePath();
    quick->SetInterpolateToCinematic(true);
    quick->SetInterpolateToCinematicDuration(-3.0f);
    // A negative duration is stored as 0, which makes this the zero-length case.
    EXPECT_EQ(0.0f, quick->mToCinematicDuration);
    // Both paths drive the one cinematic camera, so the first has to let go before the second
    // starts.
    path->EndCinematic();
    quick->StartCinematic();
    const glm::vec3 before = cinematic->mPosition;
    quick->Update();
    EXPECT_EQ(before, cinematic->mPosition);
    EXPECT_FALSE(quick->mFlags & nox::BSplineComponent::kBlendingIn);
    // The step that ended the blend did not advance the path. This one does, so the camera sits
    // one step along the curve.
    quick->Update();
    ExpectNear(quick->Evaluate(kStep).first, cinematic->mPosition);
}

TEST_F(SplineWorld, TheTubeSetUpIsHandedOverOnceAndNeverForZeroSegments)
{
    nox::BSplineComponent::SetTubeHandler(&RecordTube);
    nox::BSplineComponent* path = MakePath();
    path->Update();
    // No geometry component yet: the set-up waits.
    EXPECT_TRUE(Tubes().empty());
    path->mOwner->AddComponent(NOX_CT_GEOMETRY);
    path->Update();
    // The second update shows that a set-up already handed over is not sent again.
    path->Update();
    ASSERT_EQ(1u, Tubes().size());
    // An open path of six points has 6 - 3 = 3 spans, and 8 segments for each make 24. Looping
    // gives one span for each point, so 48 further down.
    EXPECT_EQ((6u - 3u) * 8u, Tubes()[0].mSegments);
    EXPECT_EQ(6, Tubes()[0].mSides);
    EXPECT_EQ(0.25f, Tubes()[0].mRadius);

    // Changing the setting calls for a new set-up, which the next update hands over.
    path->ParseXMLElement("LoopSpline", "1", nullptr);
    path->Update();
    ASSERT_EQ(2u, Tubes().size());
    EXPECT_EQ(6u * 8u, Tubes()[1].mSegments);

    path->mSegment = 0;
    // Setting mSegment directly asks for no new tube; adding a point does. Two updates follow, yet
    // the log line is expected once.
    path->AddControlPoint();
    path->Update();
    path->Update();
    EXPECT_EQ(2u, Tubes().size());
    EXPECT_EQ(1, Logged("BSplineComponent::Update | Segment is 0 on Path; no tube is built"));
    // A sample at any index is the start then, not a division by zero.
    ExpectNear(path->GetPosition(0.0f), path->GetSample(5).first);
}

TEST_F(SplineWorld, SettingsAndTheirErrors)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<Component>"
                             "<RotationKeyFrame><Quat>1 0 0 0</Quat></RotationKeyFrame>"
                             "<RotationKeyFrame Time=\"2\"/>"
                             "<SplineTimeKeyFrame><SplineTime>1</SplineTime></SplineTimeKeyFrame>"
                             "<SplineTimeKeyFrame At=\"3\"><Value>1</Value></SplineTimeKeyFrame>"
                             "<SplineTimeKeyFrame At=\"-3\"><SplineTime>1</SplineTime></SplineTimeKeyFrame>"
                             "<Speed>2</Speed>"
                             "<ControlPoint>1 2</ControlPoint>"
                             "<Side>70000</Side>"
                             "<InterpolateToPlayer>1</InterpolateToPlayer>"
                             "<InterpolateToPlayerDuration>2.5</InterpolateToPlayerDuration>"
                             "<MinCinematicTimer>1.5</MinCinematicTimer>"
                             "</Component>"));
    // A bare component without an owner is enough, since reading settings does not need the
    // object.
    nox::BSplineComponent spline;
    spline.Load(document.FirstChildElement()->FirstChildElement());
    const char* const errors[] = {
        "Error in BSplineComponent::ParseXMLElement(), RotationKeyFrame missing time attrib",
        "Error in BSplineComponent::ParseXMLElement(), Missing tag 'Quat'",
        "Error in BSplineComponent::ParseXMLElement(), SplineTimeKeyFrame missing time attrib",
        "Error in BSplineComponent::ParseXMLElement(), Missing tag 'SplineTime'",
        "Error in BSplineComponent::ParseXMLElement(), Unrecognised tag: 'Speed'",
        "ControlPoint is not three numbers",
        "Side is not a number of sides",
    };
    for (const char* error : errors)
        EXPECT_EQ(1, Logged(error)) << error;
    // A key frame with an error is dropped whole. The one at -3 is complete, but a negative time
    // makes no key either, so both tracks stay empty.
    EXPECT_TRUE(spline.mRotationTrack.empty());
    EXPECT_TRUE(spline.mSplineTimeTrack.empty());
    EXPECT_TRUE(spline.mControlPoints.empty());
    // The settings after the faulty elements still take effect: an error skips its own element and
    // reading goes on.
    EXPECT_TRUE(spline.IsInterpolateToPlayer());
    EXPECT_EQ(2.5f, spline.mToPlayerDuration);
    EXPECT_EQ(1.5f, spline.mMinCinematicTime);
}

TEST_F(SplineWorld, LevelFilesKeepChangedSettingsAndEveryPointKeyAndListener)
{
    nox::GameObject* master = objects()->LoadObject("CameraPath.xml", false);
    nox::BSplineComponent* path = MakePath();
    path->mRadius = 0.5f;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    // False does not mean that nothing was written; the element's children are read back below.
    EXPECT_FALSE(path->SaveXML(element, &document, master));

    // Read back into a fresh component on top of the archetype's copy, it matches.
    nox::BSplineComponent copy;
    copy.Load(element->FirstChildElement());
    EXPECT_EQ(0.5f, copy.mRadius);
    EXPECT_EQ(path->mControlPoints, copy.mControlPoints);
    EXPECT_EQ(path->mSplineTimeTrack, copy.mSplineTimeTrack);
    EXPECT_EQ(path->mRotationTrack.size(), copy.mRotationTrack.size());
    EXPECT_EQ(path->mListeners, copy.mListeners);
    // Segment equals the archetype's value and is left out, while points, keys and listeners are
    // written even though they are unchanged.
    EXPECT_EQ(nullptr, element->FirstChildElement("Segment"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SplineWorld, AnInstanceReadsItsSavedPointsAndKeysBackOverItsArchetypeAsTheyWere)
{
    nox::GameObject* master = objects()->LoadObject("CameraPath.xml", false);
    struct Case
    {
        const char* edit;
        // A plain function pointer is enough, as none of the lambdas below captures anything.
        void (*change)(nox::BSplineComponent&);
    };
    const Case cases[] = {
        {"none", [](nox::BSplineComponent&) {}},
        {"a point moved and the last removed",
         [](nox::BSplineComponent& s)
         {
             s.mControlPoints[1] = glm::vec3(1.0f, 2.0f, 0.0f);
             s.RemoveControlPoint(5);
         }},
        {"a point added", [](nox::BSplineComponent& s) { s.AddControlPoint(); }},
        {"the last spline-time key removed", [](nox::BSplineComponent& s) { s.RemoveSplineTimeKeyFrame(10.0f); }},
        {"a rotation key added and a spline-time key moved",
         [](nox::BSplineComponent& s)
         {
             s.AddRotationKeyFrame(4.0f, glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
             s.RemoveSplineTimeKeyFrame(10.0f);
             s.AddSplineTimeKeyFrame(8.0f, 3.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit);
        nox::BSplineComponent* path = MakePath();
        c.change(*path);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        path->SaveXML(element, &document, master);

        // A new instance of the archetype, given the saved settings as a level gives them.
        nox::BSplineComponent* copy = MakePath();
        // The copy already holds the archetype's points and keys. Load has to replace them with
        // the saved ones; adding to them would turn six points into twelve in the unedited row.
        copy->Load(element->FirstChildElement());
        EXPECT_EQ(path->mControlPoints, copy->mControlPoints);
        EXPECT_EQ(path->mSplineTimeTrack, copy->mSplineTimeTrack);
        ASSERT_EQ(path->mRotationTrack.size(), copy->mRotationTrack.size());
        for (const auto& key : path->mRotationTrack)
            EXPECT_EQ(1u, copy->mRotationTrack.count(key.first)) << key.first;
        // The end time has to follow the keys just read. In the last row it is 8, not the 10 the
        // archetype brought.
        EXPECT_EQ(path->mEndTime, copy->mEndTime);
        // Settings read later add to what the object has, as the archetype's own do.
        copy->ParseXMLElement("ControlPoint", "9 9 9", nullptr);
        // Replacing belongs to Load. A single element parsed afterwards appends, so the count
        // grows by one.
        EXPECT_EQ(path->mControlPoints.size() + 1, copy->mControlPoints.size());
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SplineWorld, ARecordBringsBackThePhaseAndTheCamera)
{
    nox::BSplineComponent* path = MakePath();
    const auto* archetype = objects()->FindMaster(HashString("CameraPath.xml"))->FindComponent<nox::BSplineComponent>();
    path->StartCinematic();
    // 120 steps bring the cinematic to 2 seconds, well inside the path, so the record catches it
    // in mid-run.
    for (int i = 0; i < 120; ++i)
        path->Update();
    const glm::vec3 position = cameras()->GetCinematicCamera()->mPosition;
    nox::MemoryPool pool(256);
    path->SaveState(&pool, archetype, true);

    RunToEnd(path);
    ASSERT_FALSE(CinematicActive());
    // The camera is handed back and then moved far off, so the position checked below can only be
    // restored by the load.
    cameras()->GetCinematicCamera()->mPosition = glm::vec3(99.0f);

    path->LoadState(&pool, archetype);
    EXPECT_TRUE(CinematicActive());
    EXPECT_TRUE(path->IsRunning());
    EXPECT_NEAR(2.0f, path->mCinematicTime, 1e-4f);
    ExpectNear(position, cameras()->GetCinematicCamera()->mPosition);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);

    // The camera's points are always there; nothing else of an idle path differs (once no
    // cinematic holds the camera).
    path->EndCinematic();
    nox::BSplineComponent* idle = MakePath();
    nox::MemoryPool quiet(256);
    idle->SaveState(&quiet, archetype, true);
    // The camera's two points are six floats, 24 bytes; the rest of an idle path's record takes 2.
    EXPECT_EQ(2 + 6 * 4, quiet.mWritePos - quiet.mBegin);
}
