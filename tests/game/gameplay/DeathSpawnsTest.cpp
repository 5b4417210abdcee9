// The dead copies and time explosions objects leave behind, over objects of every kind: with
// and without animation, graphics, body and beams, boxes and spheres.
#include "game/gameplay/DeathSpawns.h"

#include "game/states/GameplayState.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "support/FlowTestWorld.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test runs in a started GameplayState over a level that holds just a hero. SetUp writes four
// archetypes that differ in the parts they own, Make puts one of them at a fixed pose, and the
// test hands it to SpawnDeadObject or SpawnTimeExplosion and compares the result with the source.
// The tables pair each archetype with the spawned archetype its parts should select. The two
// spawns treat the source differently: the dead copy destroys it, the explosion leaves it alive.
class DeathSpawnsTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        // The three scale factors differ so that a mixed-up axis or a wrong largest scale shows.
        // The outline is set to a visible colour because the dead copy is expected to drop it.
        WriteAsset("objects/Block.xml", R"(<Object><Scale>2 3 4</Scale>
            <Component Type="NOX_CT_GRAPHICS"><Mesh>Cube.NOXModel</Mesh><Material>White.xml</Material>
              <ShaderProgram>Default.xml</ShaderProgram><Color>200 40 40 255</Color>
              <OutlineColor>255 255 0 255</OutlineColor></Component>
            <Component Type="NOX_CT_PHYSICS"><Mass>1</Mass><CanSleep>0</CanSleep></Component>
            <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize>
              </Primitive></Component></Object>)");
        // Has a collider but no body, and a sphere where the block has a box, so the explosion's
        // choice of shape can be told apart.
        WriteAsset("objects/Ball.xml", R"(<Object>
            <Component Type="NOX_CT_GRAPHICS"><Mesh>Sphere.NOXModel</Mesh><Material>White.xml</Material>
              <ShaderProgram>Default.xml</ShaderProgram></Component>
            <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_SPHERE"><Radius>0.5</Radius></Primitive>
              </Component></Object>)");
        // Has a body but no collider, so an explosion has no primitive to copy from it.
        WriteAsset("objects/Puppet.xml", R"(<Object>
            <Component Type="NOX_CT_ANIMATION"><Clip>Walk</Clip><Speed>1</Speed><Loop>1</Loop></Component>
            <Component Type="NOX_CT_GRAPHICS"><Mesh>Tinker.NOXModel</Mesh><Material>White.xml</Material>
              <ShaderProgram>Default.xml</ShaderProgram></Component>
            <Component Type="NOX_CT_PHYSICS"><Mass>1</Mass><CanSleep>0</CanSleep></Component></Object>)");
        // Owns no component at all, which takes both spawn functions through their paths for
        // missing parts.
        WriteAsset("objects/Wisp.xml", "<Object/>");
        WriteAsset("levels/Morgue.xml", R"(<Level><Init><Objects>
            <Object Type="PatrolNode.xml"><Name>Hero</Name></Object></Objects></Init></Level>)");
        Start(new GameplayState("Morgue.xml"));
    }

    // The position and velocity given here are the constants the tests expect to find again on the
    // copies. An object without a body simply gets no velocity.
    nox::GameObjectHandle Make(const std::string& archetype)
    {
        nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt(archetype, glm::vec3(1.0f, 2.0f, 3.0f), glm::quat(1, 0, 0, 0));
        if (handle->mPhysicsComponent)
            handle->mPhysicsComponent->mVelocity = glm::vec3(0.0f, 5.0f, 0.0f);
        return handle;
    }

    // Gives an empty string when the graphics or the shader is missing, so a wrong copy fails the
    // comparison instead of crashing the test.
    static std::string ShaderOf(const nox::GameObject& object)
    {
        const nox::Shader* shader = object.mGraphicsComponent ? object.mGraphicsComponent->GetShader() : nullptr;
        return shader ? shader->mResourceName : "";
    }
};
} // namespace

TEST_F(DeathSpawnsTest, ADeadCopyTakesTheLookScaleAndPoseAndTheBodyOnlyWhenAsked)
{
    struct Case
    {
        const char* source;
        DeadCopyMotion motion;
        DeadCopyBeams beams;
        const char* copy; // "" for none
        const char* shader;
    };
    // Animation selects the animated archetypes and their skeleton shader, and the beams setting
    // selects the NoBeams variants. Motion changes no archetype name; it shows only in the body
    // checked further down.
    const Case cases[] = {
        {"Block.xml", DeadCopyMotion::kStill, DeadCopyBeams::kWith, "DeadObject.xml", "Dissolve.xml"},
        {"Block.xml", DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWithout, "DeadObjectNoBeams.xml", "Dissolve.xml"},
        {"Puppet.xml", DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWith, "DeadObjectAnimated.xml",
         "DissolveSkeleton.xml"},
        {"Puppet.xml", DeadCopyMotion::kStill, DeadCopyBeams::kWithout, "DeadObjectAnimatedNoBeams.xml",
         "DissolveSkeleton.xml"},
        {"Wisp.xml", DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWith, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.copy);
        nox::GameObjectHandle source = Make(c.source);
        ASSERT_TRUE(source.IsValid());
        // What the checks need from the source is read before the spawn, because its handle is no
        // longer valid afterwards.
        const bool animated = source->FindComponentByType(NOX_CT_ANIMATION) != nullptr;
        // A time away from the clip's start, so a copy that began its animation afresh would be
        // noticed.
        if (animated)
            source->GetComponent<nox::AnimationComponent>().mTime = 0.37f;
        const glm::vec3 scale = source->mScale;

        const nox::GameObjectHandle copy = SpawnDeadObject(source, c.motion, c.beams);
        EXPECT_FALSE(source.IsValid()) << "the source is destroyed, copy or not";
        if (std::string(c.copy).empty())
        {
            EXPECT_FALSE(copy.IsValid());
            continue;
        }
        ASSERT_TRUE(copy.IsValid());
        EXPECT_EQ(c.copy, copy->GetArchetypeName());
        EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), copy->mPosition);
        EXPECT_EQ(scale, copy->mScale);
        // For the block's scale of 2, 3, 4 this is 4. The copy takes its scale from the source, so
        // the largest factor has to follow it.
        EXPECT_EQ(std::max({scale.x, scale.y, scale.z}), copy->mMaxScale);
        // Only an animated copy gets a name, by which a test can look it up in the world; the
        // others stay unnamed.
        EXPECT_EQ(animated ? "DeadHero" : "", copy->GetName());
        EXPECT_EQ(c.shader, ShaderOf(*copy.mObject));
        EXPECT_TRUE(copy->mGraphicsComponent->GetTransparent());
        EXPECT_EQ(nox::Color(), copy->mGraphicsComponent->GetOutlineColor());
        if (animated)
        {
            EXPECT_EQ(0.37f, copy->GetComponent<nox::AnimationComponent>().mTime) << "the pose of the death";
        }
        const bool moves = c.motion == DeadCopyMotion::kKeepsMoving;
        // A still copy has no body at all, rather than a body with zero velocity.
        EXPECT_EQ(moves, copy->mPhysicsComponent != nullptr);
        if (moves)
        {
            EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), copy->mPhysicsComponent->mVelocity);
        }
    }
    // Checked once after all the cases, so the object without parts must also have gone through
    // without an assert or an error box.
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(DeathSpawnsTest, ATimeExplosionIsShapedLikeItsSourceAndLitByChance)
{
    struct Case
    {
        const char* source;
        const char* explosion;
        bool ownMesh;  // the source's mesh, drawn with the explosion's material
        int primitive; // the collider it copies; -1 for the explosion's own
    };
    const Case cases[] = {
        {"Block.xml", "ExplosionTimeCube.xml", true, NOX_PR_BOX},
        {"Ball.xml", "ExplosionTime.xml", true, NOX_PR_SPHERE},
        {"Puppet.xml", "ExplosionTime.xml", false, -1},
        {"Wisp.xml", "ExplosionTime.xml", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        const nox::GameObjectHandle source = Make(c.source);
        // Only the current position moves; the previous one stays where Make put the object. A
        // blast placed by the current position would turn up at 9, 9, 9.
        source->mPosition = glm::vec3(9.0f, 9.0f, 9.0f);
        const nox::GameObjectHandle blast = SpawnTimeExplosion(source);
        ASSERT_TRUE(blast.IsValid());
        EXPECT_TRUE(source.IsValid()) << "the source stays";
        EXPECT_EQ(c.explosion, blast->GetArchetypeName());
        EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), blast->mPosition) << "where the step began";
        // The object without graphics has no mesh, colour or scale to hand on, so its checks end
        // here.
        if (!source->mGraphicsComponent)
            continue;
        const nox::GraphicsComponent& look = *blast->mGraphicsComponent;
        // Both sides are truth values, so the puppet's row demands that the meshes differ, not
        // merely that nothing is checked.
        EXPECT_EQ(c.ownMesh, look.GetMesh() == source->mGraphicsComponent->GetMesh());
        EXPECT_EQ(source->mScale, blast->mScale);
        EXPECT_EQ(NOX_BM_ADD, look.GetBlendingMode());
        EXPECT_EQ(NOX_DT_VORTEX_RANDOM, look.GetDistortionType());
        EXPECT_EQ(3.0f, look.GetDistortionScale());
        if (c.primitive >= 0)
        {
            ASSERT_NE(nullptr, blast->mCollisionDetComponent);
            ASSERT_NE(nullptr, blast->mCollisionDetComponent->GetPrimitive());
            EXPECT_EQ(c.primitive, blast->mCollisionDetComponent->GetPrimitive()->GetType());
        }
        const auto* light = blast->FindComponent<nox::LightComponent>();
        ASSERT_NE(nullptr, light);
        // The light's range grows with the length of the scale vector. For the block that is the
        // root of 4 + 9 + 16, about 5.39, so the range lies between about 21.5 and 43.1.
        const float size = glm::length(blast->mScale);
        EXPECT_GE(light->GetLightFar(), 4.0f * size);
        EXPECT_LE(light->GetLightFar(), 8.0f * size);
        EXPECT_EQ(5.0f, light->GetIntensityMultiplier());
        EXPECT_EQ(source->mGraphicsComponent->GetColor(), light->GetDiffuse());
    }

    // The range is drawn from the game's generator: the same seed, the same light.
    std::vector<float> ranges;
    for (const u32 seed : {5u, 5u, 6u})
    {
        const nox::GameObjectHandle source = Make("Block.xml");
        // Seeded after the source is made, so that random draws made while creating it cannot
        // shift the ones the explosion takes.
        plat::SRand(seed);
        ranges.push_back(SpawnTimeExplosion(source)->FindComponent<nox::LightComponent>()->GetLightFar());
    }
    EXPECT_EQ(ranges[0], ranges[1]);
    EXPECT_NE(ranges[0], ranges[2]);
}
