// The stream gun: what it aims at, how it holds and lets go of an object (beam width,
// ghost mode, lights), how it turns the arm, and the rewind bullet's life and hits.
#include "game/EditorMode.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/rewind/TimeRewindBulletComponent.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "graphics/AnimationComponent.h"
#include "nox/Config.h"
#include "graphics/Bone.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/AttachmentComponent.h"
#include "physics/CollisionDetComponent.h"
#include "states/GameStateManager.h"
#include "support/RewindTestWorld.h"
#include "support/SystemLogLines.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using rewindtest::RewindWorld;

// Drives the stream gun through a small simulated world and checks the state it leaves behind. The
// fixture builds the camera, the state manager and a gunner with a hand-made skeleton. Most tests
// then place objects on or near the camera's ray, set mButtonHeld and call Step, which lets the
// gun aim, engage or release. Results are read from the gun's own fields and from the colours,
// bones, lights and log lines it changes. Some checks call AimAngle, SaveState, LoadState or
// OnCollision directly, so no step can disturb what they measure.
constexpr u32 kHeroBones = 15;
const nox::Color kAimRim = nox::ColorFromRGBA(0xAAAAFFFFu);
// The glm::quat constructor takes w first, so this is no rotation at all.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// A flat skeleton of the hero's 15 bones at rest; the right hand (bone 13) hangs beside
// the body.
void GiveSkeleton(nox::AnimationComponent& animation)
{
    // Filled in order of bone ID, root first, so that an index into mBones is also the bone's ID;
    // OverrideTarget relies on this.
    std::vector<nox::Bone*> bones;
    // The root has ID 0 and room for 14 children, one for each of the other bones.
    nox::Bone* root = new nox::Bone(nullptr, kHeroBones - 1, 0, false, glm::mat4(1.0f));
    bones.push_back(root);
    for (u32 id = 1; id < kHeroBones; ++id)
    {
        nox::Bone* bone = new nox::Bone(root, 0, id, false, glm::mat4(1.0f));
        // Bone IDs start at 1 below the root, child slots at 0: bone 13 sits in slot 12.
        root->mChildren[id - 1] = bone;
        bones.push_back(bone);
    }
    for (nox::Bone* bone : bones)
        bone->mScale = glm::vec3(1.0f);
    bones[13]->mTranslation = glm::vec3(-0.25f, 1.0f, 0.0f);
    // The bones are handed over here and this function keeps no hold on them. The palette is built
    // afterwards, from the scales and the hand position set above.
    animation.SetSkeleton(nullptr, bones);
    animation.BuildPalette(0.0f);
}

// Fixture that adds to the rewind world what the gun needs in order to aim: a main camera, a game
// state on the stack and a gunner with bones.
class StreamGunTest : public RewindWorld
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since everything below works on the System instance.
        RewindWorld::SetUp();
        nox::System* system = nox::System::Instance();
        system->mCameraManager = new nox::CameraManager();
        Play("Empty.xml");
        system->mStateManager = new nox::GameStateManager(mState);
        // The camera looks down -z from z = 20; the aim ray starts one unit ahead of it.
        nox::Camera* camera = system->mCameraManager->GetMainCamera();
        camera->mPosition = glm::vec3(0.0f, 0.0f, 20.0f);
        camera->mTarget = glm::vec3(0.0f, 0.0f, 19.0f);
        camera->UpdateOrbit();
        // The gunner stands well off the z axis, along which the camera looks, so it does not get
        // between the aim ray and the objects the tests place near the origin.
        mGunner = Spawn("Gunner.xml", glm::vec3(30.0f, 0.0f, 30.0f), "Gunner");
        GiveSkeleton(mGunner->GetComponent<nox::AnimationComponent>());
        // Cleared last, so that the tests' checks for no asserts cover their own steps and not the
        // set-up.
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        // The state belongs to the rewind world, which uninitialises and deletes it.
        system->mStateManager->mStateStack.clear();
        delete system->mStateManager;
        // Set to null once deleted, so that the base teardown finds no dangling manager in the
        // system.
        system->mStateManager = nullptr;
        // Before the rewind world's teardown, which deletes the system itself.
        delete system->mCameraManager;
        system->mCameraManager = nullptr;
        RewindWorld::TearDown();
    }

    TimeRewindStreamGunComponent& gun() { return mGunner->GetComponent<TimeRewindStreamGunComponent>(); }
    // An empty string means that nothing is aimed at. A target without a name would read the same,
    // so tests that use this give their objects names.
    std::string AimedName() { return gun().mAimedTarget.IsValid() ? gun().mAimedTarget->GetName() : ""; }

    // A beam object that does not exist, or has no graphics, counts as hidden.
    static bool BeamVisible(const std::string& name)
    {
        nox::GameObject* beam = Named(name);
        return beam && beam->mGraphicsComponent && beam->mGraphicsComponent->GetVisible();
    }

    bool HandLightOn()
    {
        const nox::GameObjectGroup lights =
            mGunner->mAttachmentComponent->GetAttachedObjects(HashString("light"));
        // EXPECT does not end the function on failure, so the return below still has to check for
        // an empty group before it takes the first light.
        EXPECT_EQ(1u, lights.Size());
        return !lights.mHandles.empty() && lights.mHandles.begin()->second->GetComponent<nox::LightComponent>().mActive;
    }

    nox::GameObject* mGunner = nullptr;
};

// The rotation the gun asks of a bone: where its timed override ends.
glm::quat OverrideTarget(const nox::AnimationComponent& animation, u32 bone)
{
    // The keys are looked up by time, and the key at the end time holds the final rotation.
    // Without one the result is the zero quaternion, which equals no rotation, so a missing
    // override fails the comparison instead of passing as identity.
    const nox::Bone& b = *animation.mBones[bone];
    const auto end = b.mOverrideKeys.find(b.mOverrideEnd);
    return end == b.mOverrideKeys.end() ? glm::quat(0.0f, 0.0f, 0.0f, 0.0f) : end->second;
}

glm::quat TurnAboutY(float degrees, float side)
{
    // A quaternion holds the half angle: 15 degrees with side 1 gives h = 7.5 degrees, so w is
    // about 0.991 and y about 0.131. Side -1 flips only the sign of y.
    const float h = glm::radians(degrees) * 0.5f;
    return glm::quat(std::cos(h), 0.0f, side * std::sin(h), 0.0f);
}
} // namespace

TEST_F(StreamGunTest, AimsAtTheNearestObjectItMayTakeAndLooksThroughIgnoredOnes)
{
    struct Placed
    {
        const char* archetype;
        glm::vec3 position;
        const char* name;
    };
    struct Case
    {
        const char* what;
        std::vector<Placed> objects;
        const char* aimed;
    };
    // The ray starts at z = 19 and runs towards -z, so an object at z = 5 is met before the target
    // at z = 0. A screen there is passed over, while a wall or a barred object ends the search
    // with no target. The last two cases bracket the thickness of the cast: 3 units aside is
    // caught, 6 is not.
    const std::vector<Case> cases = {
        {"on the ray", {{"GunTarget.xml", {0, 0, 0}, "Target"}}, "Target"},
        {"flagged as not rewindable alone", {{"GunTargetBarred.xml", {0, 0, 0}, "Barred"}}, ""},
        {"not typed for the gun", {{"Crate.xml", {0, 0, 0}, "Plain"}}, ""},
        {"behind an ignored screen",
         {{"GunScreen.xml", {0, 0, 5}, "Screen"}, {"GunTarget.xml", {0, 0, 0}, "Target"}},
         "Target"},
        {"behind a wall", {{"GunWall.xml", {0, 0, 5}, "Wall"}, {"GunTarget.xml", {0, 0, 0}, "Target"}}, ""},
        {"behind a barred one",
         {{"GunTargetBarred.xml", {0, 0, 5}, "Barred"}, {"GunTarget.xml", {0, 0, 0}, "Target"}},
         ""},
        {"beside the ray, within the thick cast", {{"GunTarget.xml", {3, 0, 0}, "Target"}}, "Target"},
        {"too far beside the ray", {{"GunTarget.xml", {6, 0, 0}, "Target"}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<nox::GameObject*> placed;
        for (const Placed& p : c.objects)
            placed.push_back(Spawn(p.archetype, p.position, p.name));
        Step();
        EXPECT_EQ(c.aimed, AimedName());
        for (nox::GameObject* object : placed)
        {
            // Only the aimed object wears the aiming rim and a pulsing white outline.
            const nox::GraphicsComponent& graphics = object->GetComponent<nox::GraphicsComponent>();
            // Where nothing should be aimed at, the expected name is empty and matches no placed
            // object, so each of them must then go without the rim.
            if (object->GetName() == c.aimed)
            {
                EXPECT_EQ(kAimRim, graphics.GetRimColor());
                // The outline's alpha pulses, so a range is checked and the test does not depend
                // on the moment of the pulse.
                EXPECT_GE(graphics.GetOutlineColor().a, 100);
                EXPECT_LE(graphics.GetOutlineColor().a, 150);
            }
            else
            {
                EXPECT_NE(kAimRim, graphics.GetRimColor()) << object->GetName();
            }
        }
        // Aiming elsewhere gives the object its own colours back.
        const nox::Color outlineBefore = gun().mSavedOutlineColor;
        // 100 units aside is far outside the cast. The saved outline colour was copied above,
        // while the gun still aimed at the object.
        for (nox::GameObject* object : placed)
            object->mPosition.x += 100.0f;
        // The position was written straight into the field, so the collision shape is refreshed by
        // hand for the next cast to meet the object at its new place.
        for (nox::GameObject* object : placed)
            object->GetComponent<nox::CollisionDetComponent>().UpdatePrimitive();
        Step();
        EXPECT_EQ("", AimedName());
        for (nox::GameObject* object : placed)
        {
            EXPECT_NE(kAimRim, object->GetComponent<nox::GraphicsComponent>().GetRimColor());
            if (object->GetName() == c.aimed)
            {
                EXPECT_EQ(outlineBefore, object->GetComponent<nox::GraphicsComponent>().GetOutlineColor());
            }
        }
        for (nox::GameObject* object : placed)
            objects().DestroyObject(object);
        // Objects of one case must be gone before the next, or they would still stand on the ray.
        objects().RecycleDestroyedObjects();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(StreamGunTest, WithoutControlOrOutsideGameModeNothingIsAimed)
{
    Spawn("GunTarget.xml", glm::vec3(0.0f), "Target");
    // Clearing the flags takes control from the hero; the target stays on the ray throughout.
    mGunner->GetComponent<HeroControlComponent>().mStateFlags = 0;
    Step();
    EXPECT_EQ("", AimedName());
    mGunner->GetComponent<HeroControlComponent>().mStateFlags = HeroControlComponent::kControlEnabled;
#if NOX_EDITOR
    // The editor's Pause mode stops the aim too.
    SetEditorMode(EDITOR_MODE_PAUSE);
    Step();
    SetEditorMode(EDITOR_MODE_GAME);
    EXPECT_EQ("", AimedName());
#endif
    // With control and game mode both back, the same target is aimed at. This shows that the empty
    // results above came from the flags and the mode, not from where the target stands.
    Step();
    EXPECT_EQ("Target", AimedName());
}

TEST_F(StreamGunTest, HoldingNarrowsTheBeamFrom2To06InNineteenStepsAndReleasingLetsGo)
{
    nox::GameObject* target = Spawn("GunTarget.xml", glm::vec3(0.0f), "Target");
    mButtonHeld = true;
    std::vector<float> widths;
    // Two steps more than the nineteen needed, to see that the width stays at its lower limit.
    for (int step = 0; step < 21; ++step)
    {
        Step();
        widths.push_back(gun().mBeamWidth);
    }
    ASSERT_TRUE(gun().mEngagedTarget.IsValid());
    EXPECT_EQ(target->GetID(), gun().mEngagedTarget.GetID());
    for (int step = 0; step < 21; ++step)
    {
        SCOPED_TRACE(step);
        // Step n of a hold leaves 2 - 0.075n, but no less than 0.6. Step 18 gives 0.65; step 19
        // would give 0.575 and is held at 0.6.
        EXPECT_NEAR(std::max(2.0f - 0.075f * static_cast<float>(step + 1), 0.6f), widths[step], 1e-5f);
    }
    EXPECT_GT(widths[17], 0.6f);
    // Compared exactly, because the limit itself is stored rather than a sum with rounding error.
    EXPECT_EQ(0.6f, widths[18]) << "the nineteenth step of a hold reaches the narrowest beam";

    // Held: a ghost, two beams, the hand light on, the hero's rim yellow.
    EXPECT_TRUE(target->GetComponent<TimeRewindComponent>().IsGhost());
    EXPECT_TRUE(BeamVisible("Beam3"));
    EXPECT_TRUE(BeamVisible("Beam5"));
    EXPECT_TRUE(HandLightOn());
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFF00FFu), mGunner->GetComponent<nox::GraphicsComponent>().GetRimColor());
    EXPECT_TRUE(gun().mBeamShown);
    // The music layers hear of the held object through the hero's gun.
    mGunner->SetName("Hero");
    // The conditions take no argument and have to find the gun themselves, so the gunner bears the
    // hero's name just for these calls.
    EXPECT_TRUE(ConditionSTRObject().Evaluate());
    EXPECT_TRUE(ConditionSTRTarget().Evaluate());
    mGunner->SetName("Gunner");

    // Let go: the object leaves ghost mode and the gun looks idle again.
    mButtonHeld = false;
    Step();
    EXPECT_FALSE(gun().mEngagedTarget.IsValid());
    EXPECT_FALSE(target->GetComponent<TimeRewindComponent>().IsGhost());
    // The width jumps back to 2 in the step of the release; it does not widen gradually.
    EXPECT_EQ(2.0f, gun().mBeamWidth);
    EXPECT_FALSE(BeamVisible("Beam3"));
    EXPECT_FALSE(BeamVisible("Beam5"));
    EXPECT_FALSE(HandLightOn());
    EXPECT_EQ(nox::Color(), mGunner->GetComponent<nox::GraphicsComponent>().GetRimColor());
    mGunner->SetName("Hero");
    EXPECT_FALSE(ConditionSTRObject().Evaluate());
    mGunner->SetName("Gunner");

    // The next hold starts from the widest beam again.
    mButtonHeld = true;
    Step();
    ASSERT_TRUE(gun().mEngagedTarget.IsValid());
    // One step into the new hold: 2 - 0.075 = 1.925. A width carried over from the last hold would
    // show 0.6 here.
    EXPECT_NEAR(1.925f, gun().mBeamWidth, 1e-6f);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Each hold and each release is one line of the log, naming the object, or its ID when it
// has no name.
TEST_F(StreamGunTest, TheLogNamesWhatItHoldsAndLetsGo)
{
    for (const char* name : {"Target", ""})
    {
        SCOPED_TRACE(name);
        nox::GameObject* target = Spawn("GunTarget.xml", glm::vec3(0.0f), name);
        // The second pass spawns an object with no name, which the log must call by "#" and its
        // ID.
        const std::string called = *name ? std::string(name) : "#" + std::to_string(target->GetID());
        // The log as it stands is kept so that its length can be cut off later, leaving just the
        // lines this pass added.
        const std::string before = test::LogFile();
        mButtonHeld = true;
        // Three held steps must still give a single Holding line, so the gun logs the start of a
        // hold and not each step of it.
        Step(3);
        mButtonHeld = false;
        Step();
        // Lines of other classes are dropped, and whatever follows " at (" is cut off, so the
        // comparison does not depend on positions. A line without that part is kept whole.
        std::vector<std::string> lines;
        for (const std::string& line : test::Lines(test::LogFile().substr(before.size())))
            if (line.find("TimeRewindStreamGunComponent::") == 0)
                lines.push_back(line.substr(0, line.find(" at (")));
        EXPECT_EQ(
            (std::vector<std::string>{"TimeRewindStreamGunComponent::Update | Holding " + called + " (GunTarget.xml)",
                                      "TimeRewindStreamGunComponent::PostUpdate | Released " + called}),
            lines);
        // The target is removed so that the second pass finds only its own object on the ray.
        objects().DestroyObject(target);
        Step();
    }
}

TEST_F(StreamGunTest, AHeldButtonTakesNoNewTargetWhileBlockedUntilReleased)
{
    nox::GameObject* target = Spawn("GunTarget.xml", glm::vec3(0.0f), "Target");
    // The block is set before the button goes down, so the hold below begins under it.
    gun().SetBlockedUntilRelease(true);
    mButtonHeld = true;
    Step(3);
    EXPECT_FALSE(gun().mEngagedTarget.IsValid());
    EXPECT_FALSE(target->GetComponent<TimeRewindComponent>().IsGhost());
    mButtonHeld = false;
    // One step with the button up is enough to lift the block; the next press then engages the
    // same target.
    Step();
    EXPECT_FALSE(gun().IsBlockedUntilRelease());
    mButtonHeld = true;
    Step();
    EXPECT_TRUE(gun().mEngagedTarget.IsValid());
}

TEST_F(StreamGunTest, TheArmTurnsTowardsTheHeldObjectByItsAngle)
{
    struct Case
    {
        const char* what;
        glm::vec3 at; // the target relative to the hero, which faces +z
        float angle;
        float side;
        bool outerBones;
    };
    // Places the first target 10 units away at exactly 10 degrees, which is below the limits of
    // both neck and arm, so both turn by the full angle.
    const float s10 = std::sin(glm::radians(10.0f));
    const float c10 = std::cos(glm::radians(10.0f));
    // The angle is measured on the ground plane from +z, so the heights 2 and -3 do not change the
    // 45 degrees. The side is the sign of x and becomes the y of the turning axis. A target
    // straight above has no direction on the plane, which gives angle 0 and a zero axis.
    const std::vector<Case> cases = {
        {"10 degrees to the left", {10 * s10, 0, 10 * c10}, 10.0f, 1.0f, false},
        {"45 degrees to the left", {6, 2, 6}, 45.0f, 1.0f, true},
        {"45 degrees to the right", {-6, -3, 6}, 45.0f, -1.0f, true},
        {"straight above", {0, 8, 0}, 0.0f, 0.0f, false},
    };
    // At z = 40 the gunner and the targets around it are behind the camera, away from the aim ray.
    mGunner->mPosition = glm::vec3(0.0f, 0.0f, 40.0f);
    // The position was written directly, so the cached matrices are marked stale; otherwise the
    // target's place relative to the hero could be worked out from the old position.
    mGunner->mWorldMatrixValid = 0;
    mGunner->mInvWorldMatrixValid = 0;
    const nox::AnimationComponent& animation = mGunner->GetComponent<nox::AnimationComponent>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh bones: no override yet.
        GiveSkeleton(mGunner->GetComponent<nox::AnimationComponent>());
        nox::GameObject* target = Spawn("GunTarget.xml", mGunner->mPosition + c.at, "Held");
        // The target is engaged by hand, since the ray cannot reach it; the held button makes the
        // step keep it.
        gun().mEngagedTarget = nox::GameObjectHandle(target->GetID(), target);
        mButtonHeld = true;
        Step();
        EXPECT_NEAR(c.angle, gun().mAimAngle, 1e-3f);
        EXPECT_FALSE(std::isnan(gun().mAimAngle));
        EXPECT_EQ(glm::vec3(0.0f, c.side, 0.0f), gun().mAimAxis);
        EXPECT_TRUE(gun().mArmAimActive);

        const glm::quat neck = OverrideTarget(animation, TimeRewindStreamGunComponent::kNeckBone);
        const glm::quat arm = OverrideTarget(animation, TimeRewindStreamGunComponent::kUpperArmBone);
        // The neck turns at most 15 degrees and the upper arm at most 25, so at 45 degrees both
        // stop at their limits. With no side the gun still sets an override, and it must be the
        // identity.
        const glm::quat expectNeck = c.side != 0.0f ? TurnAboutY(std::min(c.angle, 15.0f), c.side) : kIdentity;
        const glm::quat expectArm = c.side != 0.0f ? TurnAboutY(std::min(c.angle, 25.0f), c.side) : kIdentity;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(expectNeck[k], neck[k], 1e-5f);
            EXPECT_NEAR(expectArm[k], arm[k], 1e-5f);
            EXPECT_FALSE(std::isnan(neck[k]));
        }
        for (u32 bone : {TimeRewindStreamGunComponent::kForearmBone, TimeRewindStreamGunComponent::kOuterHandBone})
        {
            SCOPED_TRACE(bone);
            const nox::Bone& b = *animation.mBones[bone];
            if (!c.outerBones)
            {
                EXPECT_FALSE(b.mOverrideActive) << "bones 10 and 14 join only from 30 degrees on";
                continue;
            }
            const glm::quat turned = OverrideTarget(animation, bone);
            // Each of the two outer bones turns by 10 degrees when the target is at 45.
            const glm::quat expected = TurnAboutY(10.0f, c.side);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(expected[k], turned[k], 1e-5f);
        }

        // Released with a step before the target is destroyed, so the gun lets go of it while it
        // still exists.
        mButtonHeld = false;
        Step();
        objects().DestroyObject(target);
        objects().RecycleDestroyedObjects();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(StreamGunTest, AimAngleIsNeverNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        glm::vec3 local;
        float degrees;
    };
    // Height and the sign of x play no part, and a target directly behind gives 180. Infinite or
    // NaN input and a zero vector give 0. The pair of 3e30 must still give 45, although its
    // squares, about 9e60, overflow a float.
    const std::vector<Case> cases = {
        {{0, 0, 1}, 0.0f},      {{1, 0, 1}, 45.0f},    {{-1, 7, 1}, 45.0f},    {{1, 0, 0}, 90.0f},
        {{0, 0, -2}, 180.0f},   {{0, 5, 0}, 0.0f},     {{0, -3, 0}, 0.0f},     {{0, 0, 0}, 0.0f},
        {{inf, 0, 1}, 0.0f},    {{nan, 0, 1}, 0.0f},   {{1, 0, nan}, 0.0f},    {{3e30f, 0, 3e30f}, 45.0f},
        {{1e-30f, 0, 1}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.local.x << " " << c.local.y << " " << c.local.z);
        const float angle = TimeRewindStreamGunComponent::AimAngle(c.local);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(c.degrees, angle, 1e-4f);
    }
}

TEST_F(StreamGunTest, RecordRoundTripRestoresTheArmAim)
{
    TimeRewindStreamGunComponent& source = gun();
    // These fields are set to values that differ from a fresh component's, because the record
    // holds only differences.
    source.mAimAngle = 45.0f;
    source.mAimAxis = glm::vec3(0.0f, -1.0f, 0.0f);
    source.mArmAimActive = true;
    source.mLocalHitPoint = glm::vec3(0.5f, -0.25f, 0.125f);
    source.mBeamShown = true;
    nox::MemoryPool pool(256);
    // A default-built component serves as the baseline the record is compared with.
    const TimeRewindStreamGunComponent archetype;
    source.SaveState(&pool, &archetype, true);
    // Mask (u32): hit point x, y, z (0x70), beam shown (0x400), aim angle (0x800), arm aim
    // (0x1000) and axis y (0x4000); the unresolved handles match the archetype's.
    u32 mask = 0;
    // The mask is the first thing in the record. It is copied out bytewise, which needs no
    // alignment of the pool's memory.
    std::memcpy(&mask, pool.mBegin, sizeof(mask));
    EXPECT_EQ(0x5c70u, mask);
    // 26 bytes: the mask, three floats of the hit point, one byte for the beam, the angle, one
    // byte for the arm aim and the one axis component that is not zero.
    EXPECT_EQ(4u + 3 * 4 + 1 + 4 + 1 + 4, static_cast<u32>(pool.mWritePos - pool.mBegin));

    // Wiped so that the checks below can pass only on what LoadState brings back.
    source.mAimAngle = 0.0f;
    source.mArmAimActive = false;
    source.mAimAxis = glm::vec3(0.0f);
    source.LoadState(&pool, &archetype);
    EXPECT_EQ(45.0f, source.mAimAngle);
    EXPECT_EQ(glm::vec3(0.0f, -1.0f, 0.0f), source.mAimAxis);
    EXPECT_TRUE(source.mArmAimActive);
    // No step has run in this test and the skeleton was fresh, so an override on this bone can
    // come only from the load. The restored 45 degrees is past the 30 from which the outer bones
    // join in.
    const nox::AnimationComponent& animation = mGunner->GetComponent<nox::AnimationComponent>();
    EXPECT_TRUE(animation.mBones[TimeRewindStreamGunComponent::kOuterHandBone]->mOverrideActive)
        << "loading the record turned the arm as it was";
}

TEST_F(StreamGunTest, ARewindBulletLivesThirtyStepsAndGhostsOnlyRewindableObjectsItHits)
{
    nox::GameObject* bullet = Spawn("RewindBullet.xml", glm::vec3(0.0f, 60.0f, 0.0f));
    // A handle reports when its object is gone, which the raw pointer cannot do.
    const nox::GameObjectHandle handle(bullet->GetID(), bullet);
    Step(29);
    EXPECT_TRUE(handle.IsValid());
    Step();
    EXPECT_FALSE(handle.IsValid()) << "half a second is thirty steps";

    struct Case
    {
        const char* other;
        bool ghost;
    };
    for (const Case& c : std::vector<Case>{{"Crate.xml", true}, {"GunScreen.xml", false}, {"", false}})
    {
        SCOPED_TRACE(c.other);
        nox::GameObject* shot = Spawn("RewindBullet.xml", glm::vec3(0.0f, 60.0f, 0.0f));
        const nox::GameObjectHandle shotHandle(shot->GetID(), shot);
        // An empty archetype name stands for a hit without another object. Otherwise the object is
        // placed 120 units from the bullet, so the direct call below is their only contact.
        nox::GameObject* other = *c.other ? Spawn(c.other, glm::vec3(0.0f, -60.0f, 0.0f)) : nullptr;
        nox::GameObjectHandle otherHandle(other ? other->GetID() : 0, other);
        // Counted with the bullet and the other object already in the world.
        const std::size_t before = objects().mActiveObjects.size();
        shot->GetComponent<TimeRewindBulletComponent>().OnCollision(other ? &otherHandle : nullptr);
        EXPECT_FALSE(shotHandle.IsValid());
        // The bullet went, an explosion came.
        EXPECT_EQ(before, objects().mActiveObjects.size());
        if (other)
        {
            // The screen has a rewind component too, yet must not become a ghost; having the
            // component is not enough.
            EXPECT_EQ(c.ghost, other->GetComponent<TimeRewindComponent>().IsGhost());
        }
        objects().RecycleDestroyedObjects();
    }
}
