/*
 * Plays clips on a small eight-bone rig and checks the time, pose and saved data that come out of
 * the animation component. Tests take an instance from the rig's archetype, choose a clip, set
 * speed and time by hand, and then step it, because a step both moves the time and rebuilds the
 * bones and the palette. The order matters: choosing a different clip puts the time back to 0, so
 * a start time has to be written after the clip is chosen. Key sampling is also tested directly,
 * and saved records and XML are compared with the archetype the instance came from.
 */
#include "graphics/AnimationComponent.h"

#include "core/BinaryIO.h"
#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "graphics/Bone.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "nox/Config.h"
#include "support/GraphicsTestWorld.h"

#include <glm/gtc/matrix_transform.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>

namespace
{
using gfxtest::GraphicsTest;

// One frame at 60 frames per second. Update moves the time by this same amount, as the settings
// test at the end shows.
constexpr float kStep = 1.0f / 60.0f;

// The animation component has no settings here, so instances start without a clip and with speed
// 0. Tests that need the clip to move have to set mSpeed themselves. The skeleton and clips come
// from the mesh named in the graphics component.
const char kRigged[] = R"(<Component Type="NOX_CT_ANIMATION"/>
<Component Type="NOX_CT_GRAPHICS"><Mesh>Rig.NOXModel</Mesh></Component>)";

class AnimationTest : public GraphicsTest
{
protected:
    // The base set-up runs first because the archetype file is written into the world it prepares.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        WriteArchetype("Rigged.xml", kRigged);
    }

    // A new instance of the rig's archetype, and its animation component.
    static nox::AnimationComponent& Rigged(nox::GameObject** object = nullptr)
    {
        nox::GameObject* made = objects()->MakeInstance("Rigged.xml");
        if (object)
            *object = made;
        return made->GetComponent<nox::AnimationComponent>();
    }

    // Returns the exact bytes SaveState wrote. The string is built from a pointer and a length, so
    // zero bytes inside the record are kept. With delta true, only what differs from master is
    // written after the leading mask byte.
    static std::string Record(nox::AnimationComponent& animation, const nox::Component* master, bool delta)
    {
        nox::MemoryPool pool(64);
        animation.SaveState(&pool, master, delta);
        return std::string(reinterpret_cast<const char*>(pool.mBegin), pool.mWritePos - pool.mBegin);
    }
};

// The dot product of two unit quaternions is the cosine of half the angle between them, so a
// tolerance of 1e-5 lets through rotations up to about half a degree apart.
void ExpectNear(const glm::quat& expected, const glm::quat& actual)
{
    // q and -q are one rotation.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-5f) << "w " << actual.w << " z " << actual.z;
}
} // namespace

// The instance must own its bones, with parent and child links leading into its own array, while
// the clips stay shared. A link left pointing at the archetype would make one instance's pose
// depend on another object.
TEST_F(AnimationTest, TheArchetypesSkeletonIsCopiedIntoEveryInstance)
{
    nox::GameObject* master = objects()->LoadObject("Rigged.xml", false);
    const auto* archetype = master->FindComponent<nox::AnimationComponent>();
    ASSERT_NE(nullptr, archetype);
    ASSERT_EQ(gfxtest::kRigBones, archetype->GetBoneCount());
    // The addresses are compared: the component refers to the mesh's own clip container and holds
    // no copy of it.
    EXPECT_EQ(&meshes()->GetResource("Rig.NOXModel")->GetClips(), archetype->mClips);

    nox::GameObject* object = nullptr;
    nox::AnimationComponent& animation = Rigged(&object);
    ASSERT_EQ(gfxtest::kRigBones, animation.GetBoneCount());
    ASSERT_EQ(gfxtest::kRigBones, animation.mPalette.size());
    EXPECT_EQ(archetype->mClips, animation.mClips);
    for (u32 i = 0; i < gfxtest::kRigBones; ++i)
    {
        SCOPED_TRACE(i);
        const nox::Bone* from = archetype->mBones[i];
        const nox::Bone* bone = animation.mBones[i];
        EXPECT_NE(from, bone);
        EXPECT_EQ(i, bone->mId);
        EXPECT_EQ(from->mBindMatrix, bone->mBindMatrix);
        // This has to stop the test on a mismatch, because the branch below reads the archetype
        // bone's parent whenever the instance's bone has one.
        ASSERT_EQ(from->mParent == nullptr, bone->mParent == nullptr);
        if (bone->mParent)
        {
            // A parent's mId serves as its index in the instance's array, which is why mId must
            // equal the position in mBones.
            EXPECT_EQ(animation.mBones[from->mParent->mId], bone->mParent);
        }
        ASSERT_EQ(from->mChildren.size(), bone->mChildren.size());
        for (std::size_t c = 0; c < bone->mChildren.size(); ++c)
            EXPECT_EQ(animation.mBones[from->mChildren[c]->mId], bone->mChildren[c]);
    }

    // At rest every bone sits where its bind matrix undoes it: the palette is the identity.
    animation.SetAnimation("Rise", false);
    // With speed 0 the time stays at 0, where "Rise" has not lifted the root yet, so this step
    // only builds the palette.
    animation.Advance(kStep);
    for (const glm::mat4& matrix : animation.mPalette)
        EXPECT_EQ(glm::mat4(1.0f), matrix);

    // Bone 3 in world space follows the object; there is no bone 8.
    object->SetTransform(glm::vec3(5.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    glm::mat4 world(0.0f);
    ASSERT_TRUE(animation.GetBoneWorldMatrix(3, world));
    // Column 3 of a matrix is its translation. Bone 3 rests at y 3 in the rig, and the object adds
    // 5 along x.
    EXPECT_EQ(glm::vec4(5.0f, 3.0f, 0.0f, 1.0f), world[3]);
    // The bone count is the first index out of range. The call reports it by its result alone,
    // without an error box or an assert.
    EXPECT_FALSE(animation.GetBoneWorldMatrix(gfxtest::kRigBones, world));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Each case runs on a fresh instance, and the expected times show the clip lengths: "Swing" lasts
// 1 second, "Rise" 2 and "Still" 0. For example, 0.99 plus one step is 1.00667, which wraps to
// 0.00667, while "Rise" from 1.9 would reach 2.4 after 30 steps and is held at 2.
TEST_F(AnimationTest, PlaybackWrapsClampsAndEnds)
{
    // A case gives the clip, the starting state and the number of steps, then the time and ended
    // flag expected afterwards. An empty clip name means SetAnimation is not called at all.
    struct Case
    {
        const char* name;
        const char* clip;
        bool loop;
        float speed;
        float start;
        int steps;
        float time;
        bool ended;
    };
    const Case cases[] = {
        {"loop wraps past the end", "Swing", true, 1.0f, 0.99f, 1, 0.99f + kStep - 1.0f, false},
        {"a time on the end stays", "Swing", true, 0.0f, 1.0f, 1, 1.0f, false},
        {"loop wraps below 0", "Swing", true, -1.0f, 0.0f, 1, 1.0f - kStep, false},
        {"clamp at the end", "Rise", false, 1.0f, 1.9f, 30, 2.0f, true},
        {"backwards clamps at 0, never ends", "Rise", false, -1.0f, 1.0f, 200, 0.0f, false},
        {"a looping clip without length stays at 0", "Still", true, 1.0f, 0.5f, 3, 0.0f, false},
        {"no clip: time runs, nothing else", "", true, 1.0f, 0.0f, 6, 6 * kStep, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::AnimationComponent& animation = Rigged();
        if (*c.clip)
            animation.SetAnimation(c.clip, c.loop);
        // Speed and time are set after the clip, since SetAnimation would put the time back to 0.
        animation.mSpeed = c.speed;
        animation.mTime = c.start;
        for (int i = 0; i < c.steps; ++i)
            animation.Advance(kStep);
        EXPECT_NEAR(c.time, animation.mTime, 1e-6f);
        EXPECT_EQ(c.ended, animation.HasEnded());
    }
    // The clip without length is reported once, however many steps it plays.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Looping clip Still has length 0; its time stays at 0"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// Added up in single precision, 120 steps of 1/60 come out just under 2, so the clip is still
// running after step 120. Step 121 goes past the length and is clamped, which is why the final
// time can be compared exactly.
TEST_F(AnimationTest, NonLoopingClipEndsAtTheStepThatReachesItsLength)
{
    nox::AnimationComponent& animation = Rigged();
    animation.SetAnimation("Rise", false);
    animation.mSpeed = 1.0f;
    for (int step = 1; step <= 120; ++step)
    {
        animation.Advance(kStep);
        ASSERT_FALSE(animation.HasEnded()) << "step " << step;
    }
    EXPECT_LT(animation.mTime, 2.0f);
    animation.Advance(kStep);
    EXPECT_TRUE(animation.HasEnded());
    EXPECT_EQ(2.0f, animation.mTime);
    // The pose is the clip's last: the root at y 2.
    EXPECT_EQ(glm::vec4(0.0f, 2.0f, 0.0f, 1.0f), animation.mPalette[0][3]);
}

// Asking for the clip already playing returns its id but changes neither its time nor its loop
// flag, so callers may repeat the request each frame without restarting it.
TEST_F(AnimationTest, SetAnimationRestartsOnlyAnotherClip)
{
    nox::AnimationComponent& animation = Rigged();
    EXPECT_EQ(HashString("Rise"), animation.SetAnimation("Rise", false));
    animation.mTime = 1.25f;
    // The loop argument differs from the first call, yet mLoop stays false below because the clip
    // is the same.
    EXPECT_EQ(HashString("Rise"), animation.SetAnimation("Rise", true));
    EXPECT_EQ(1.25f, animation.mTime);
    EXPECT_FALSE(animation.mLoop);
    animation.SetAnimation("Swing", true);
    EXPECT_EQ(0.0f, animation.mTime);
    EXPECT_TRUE(animation.mLoop);
    EXPECT_EQ(HashString("Swing"), animation.mClipId);
}

TEST_F(AnimationTest, KeysAreBracketedAndBlended)
{
    const nox::Vec3Keys keys = {{1.0f, glm::vec3(0.0f)}, {3.0f, glm::vec3(4.0f, 0.0f, -2.0f)}};
    struct Case
    {
        float t;
        glm::vec3 value;
    };
    const Case cases[] = {
        {-5.0f, glm::vec3(0.0f)},             // before the first key: the first key
        {1.0f, glm::vec3(0.0f)},              // on a key
        {1.5f, glm::vec3(1.0f, 0.0f, -0.5f)}, // a quarter of the way
        {3.0f, glm::vec3(4.0f, 0.0f, -2.0f)}, // on the last key
        {9.0f, glm::vec3(4.0f, 0.0f, -2.0f)}, // after it: the last key
        {std::nanf(""), glm::vec3(0.0f)},     // no order: the first key
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(c.value, nox::SampleVec3Track(keys, c.t, glm::vec3(7.0f)));
    }
    // The third argument is the value for a track without keys. The cases above pass it too, and
    // it must not show up in their results.
    EXPECT_EQ(glm::vec3(7.0f), nox::SampleVec3Track(nox::Vec3Keys(), 1.0f, glm::vec3(7.0f)));

    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const nox::QuatKeys rotations = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}, {1.0f, turn}};
    ExpectNear(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
               nox::SampleRotationTrack(rotations, 0.5f));
    // A rotation track without keys gives the identity.
    EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nox::SampleRotationTrack(nox::QuatKeys(), 0.5f));

    // The rig's "Swing" at 0.25: bone 1 turned by 45 degrees, its children carried along.
    nox::AnimationComponent& animation = Rigged();
    animation.SetAnimation("Swing", true);
    animation.mTime = 0.25f;
    // A step of length 0 leaves the time at 0.25 but still rebuilds the pose from it.
    animation.Advance(0.0f);
    ExpectNear(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)), animation.mBones[1]->mRotation);
    // Bone 3 lies 2 units above bone 1, which sits at y 1. Turning that offset by 45 degrees
    // around z gives (-1.414, 1.414), so the tip lands at about (-1.414, 2.414).
    const glm::vec4 tip = animation.mBones[3]->mMatrix[3];
    EXPECT_NEAR(-2.0f * std::sqrt(0.5f), tip.x, 1e-5f);
    EXPECT_NEAR(1.0f + 2.0f * std::sqrt(0.5f), tip.y, 1e-5f);
}

// An override runs on step time, not on the clip's time, so it moves here although the clip's
// speed is 0. Turning over 0.2 seconds takes 12 steps: half way after 6, complete after 12, and
// still held after 30.
TEST_F(AnimationTest, BoneRotationOverridesTurnHoldAndEaseBack)
{
    nox::AnimationComponent& animation = Rigged();
    animation.SetAnimation("Rise", true);
    const glm::quat rest(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat target = glm::angleAxis(glm::radians(60.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // A reference into the live skeleton, so each check below sees the result of the latest step.
    const nox::Bone& bone = *animation.mBones[6];

    // A reset without an override and an index past the bones change nothing.
    animation.ResetBoneRotation(6);
    animation.SetBoneRotation(gfxtest::kRigBones, target, 0.2f);
    EXPECT_FALSE(bone.mOverrideActive);

    animation.SetBoneRotation(6, target, 0.2f);
    struct Case
    {
        int steps;   // palette builds so far
        float share; // of the way from rest to the target
    };
    const Case turning[] = {{6, 0.5f}, {12, 1.0f}, {30, 1.0f}};
    // Carries over from case to case. The step counts are totals, so the second case adds 6 steps
    // and the third adds 18.
    int done = 0;
    for (const Case& c : turning)
    {
        SCOPED_TRACE(c.steps);
        for (; done < c.steps; ++done)
            animation.Advance(kStep);
        ExpectNear(nox::Slerp(rest, target, c.share), bone.mRotation);
    }
    // Other bones keep the clip's rotation.
    EXPECT_EQ(rest, animation.mBones[5]->mRotation);

    animation.ResetBoneRotation(6);
    // A copy, because it is compared with the bone's keys after the second reset.
    const nox::QuatKeys returning = bone.mOverrideKeys;
    // The way back takes 0.45 seconds, which is 27 steps.
    EXPECT_EQ(0.45f, bone.mOverrideEnd);
    animation.Advance(kStep);
    animation.ResetBoneRotation(6); // already on its way back: nothing changes
    EXPECT_EQ(returning, bone.mOverrideKeys);
    // Starts at 1 because one step was already taken between the two resets, making 27 in all.
    for (int i = 1; i < 27; ++i)
        animation.Advance(kStep);
    ExpectNear(rest, bone.mRotation);
    // On the step that arrives at rest the override is still marked active, even though the
    // rotation already matches the clip's.
    EXPECT_TRUE(bone.mOverrideActive);
}

// A record is a mask byte followed by the fields whose bits are set, in the order clip id, time,
// speed, loop. A full record has mask 0x0F and 14 bytes: 1 + 4 + 4 + 4 + 1.
TEST_F(AnimationTest, RecordsHoldClipTimeSpeedAndLoop)
{
    nox::GameObject* master = objects()->LoadObject("Rigged.xml", false);
    auto* archetype = master->FindComponent<nox::AnimationComponent>();
    // Set on the archetype before the instance is made, so the instance starts with the same clip
    // and loop flag.
    archetype->SetAnimation("Rise", true);
    nox::AnimationComponent& animation = Rigged();

    // Nothing differs from the archetype, so the record is a single mask byte of 0.
    EXPECT_EQ(std::string(1, '\0'), Record(animation, archetype, true));
    animation.mTime = 1.5f;
    animation.mSpeed = -1.0f;
    std::string full;
    nox::ByteWriter writer(full);
    writer.WriteU8(0x0F);
    writer.WriteU32(HashString("Rise"));
    writer.WriteF32(1.5f);
    writer.WriteF32(-1.0f);
    writer.WriteU8(1);
    // Without delta all four fields are written, even the clip and loop flag that match the
    // archetype.
    EXPECT_EQ(full, Record(animation, archetype, false));

    // Only the time differs: loading that record takes the rest from the archetype and
    // shows the pose at the restored time at once.
    animation.mSpeed = 0.0f;
    // The pool is kept this time, because LoadState reads the record back from it.
    nox::MemoryPool pool(64);
    animation.SaveState(&pool, archetype, true);
    EXPECT_EQ(0x02, pool.mBegin[0]);
    // From here to the load, all that the record must restore is spoiled: clip, time, loop flag,
    // speed and the built palette.
    animation.SetAnimation("Swing", false);
    animation.mSpeed = 5.0f;
    animation.mPalette[0] = glm::mat4(0.0f);
    animation.LoadState(&pool, archetype);
    // Loading must consume exactly what was saved, or whatever follows in the same pool would be
    // read from the wrong place.
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_EQ(HashString("Rise"), animation.mClipId);
    EXPECT_EQ(1.5f, animation.mTime);
    EXPECT_EQ(0.0f, animation.mSpeed);
    EXPECT_TRUE(animation.mLoop);
    EXPECT_EQ(glm::vec4(0.0f, 1.5f, 0.0f, 1.0f), animation.mPalette[0][3]);
}

// The log gets a line on each step that looks for the clip in vain, while the box appears once for
// each pair of component and clip. The steps are 5 + 1 + 1 + 1, which gives 8 lines.
TEST_F(AnimationTest, AMissingClipIsShownOncePerComponentAndClip)
{
    nox::AnimationComponent& first = Rigged();
    nox::AnimationComponent& second = Rigged();
    first.SetAnimation("Dance", true);
    first.mSpeed = 1.0f;
    for (int i = 0; i < 5; ++i)
        first.Advance(kStep);
    EXPECT_NEAR(5 * kStep, first.mTime, 1e-6f); // the time still runs
    second.SetAnimation("Dance", true);
    second.Advance(kStep);
    first.SetAnimation("Jump", true);
    first.Advance(kStep);
    // Going back to a clip already reported must not raise another box, so a component has to
    // remember more than its latest missing clip.
    first.SetAnimation("Dance", true);
    first.Advance(kStep);

    EXPECT_EQ(8u, test::Count(test::LogFile(), "Unable to find animation\n"));
#if NOX_EDITOR
    EXPECT_EQ(3,
              test::BoxesContaining("Unable to find animation")); // first and Dance, second and Dance, first and Jump
#endif
}

// Settings are read from the archetype's XML and handed on to the instance. When saving, the
// instance writes only what differs from the archetype.
TEST_F(AnimationTest, SettingsAreReadAndWrittenWhereTheyDiffer)
{
    WriteArchetype("Walker.xml", R"(<Component Type="NOX_CT_ANIMATION">
  <Clip>Swing</Clip><Speed>0.5</Speed><Loop>0</Loop>
</Component>
<Component Type="NOX_CT_GRAPHICS"><Mesh>Rig.NOXModel</Mesh></Component>)");
    nox::GameObject* master = objects()->LoadObject("Walker.xml", false);
    auto* archetype = master->FindComponent<nox::AnimationComponent>();
    EXPECT_EQ(HashString("Swing"), archetype->mClipId);
    EXPECT_EQ(0.5f, archetype->mSpeed);
    EXPECT_FALSE(archetype->mLoop);

    // An instance plays its archetype's clip from the start.
    nox::GameObject* object = objects()->MakeInstance("Walker.xml");
    auto& animation = object->GetComponent<nox::AnimationComponent>();
    // One frame at speed 0.5 moves the time by half a step, about 0.00833 seconds.
    animation.Update();
    EXPECT_NEAR(0.5f * kStep, animation.mTime, 1e-7f);

    struct Case
    {
        nox::AnimationComponent* component;
        const char* written;
    };
    animation.SetAnimation("Rise", false);
    // The archetype writes all three settings even though the master passed in is its own object.
    // The instance shares speed 0.5 and loop off with it, so only the changed clip is written.
    const Case cases[] = {
        {archetype, "<Clip>Swing</Clip><Speed>0.5</Speed><Loop>0</Loop>"},
        {&animation, "<Clip>Rise</Clip>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        EXPECT_FALSE(c.component->SaveXML(element, &document, master));
        // The second argument asks for compact output, so there are no line breaks or indents to
        // allow for in the expected text.
        tinyxml2::XMLPrinter printer(nullptr, true);
        // Printing the children one at a time keeps the enclosing Component element out of the
        // text.
        for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling())
            child->Accept(&printer);
        EXPECT_EQ(c.written, std::string(printer.CStr()));
    }
}
