/*
 * Checks how a particle system is built from its XML file: how values are converted, what fills
 * the places the file leaves empty, and which names and counts are refused. The tests write a
 * small XML body through the fixture, request it by name from the particle system manager, then
 * compare the returned object's fields, the error boxes caught and the log. Box counts are written
 * as NOX_EDITOR ? n : 0 because the boxes are expected in editor builds alone, while refusals are
 * looked up in the log in either build.
 */
#include "graphics/ParticleSystem.h"

#include "core/FileLimits.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"
#include "support/ParticleTestWorld.h"

#include <tinyxml2.h>

namespace
{
using gfxtest::ParticleTest;

// Compares one component at a time, so a failure names the axis that differs. The comparison is
// exact, with no tolerance: a value that went through different float rounding fails.
void ExpectVec3(const glm::vec3& expected, const glm::vec3& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

// Checks the channels separately, so a mismatch shows which one is off and not merely that the
// colours differ.
void ExpectColor(const nox::Color& expected, const nox::Color& actual)
{
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
}
} // namespace

TEST_F(ParticleTest, AFileWithOnlyAMeshGetsEveryDefaultAndTwoMessages)
{
    // The mesh is given, so just the shader and the material fall back, with one message for each.
    WriteParticleSystem("MeshOnly.xml", "<Mesh>Cube.NOXModel</Mesh>");
    nox::ParticleSystem* ps = particleSystems()->GetResource("MeshOnly.xml");
    ASSERT_NE(nullptr, ps);

    const nox::ParticleSystem defaults;
    EXPECT_EQ(0.0f, ps->MinVelocity);
    EXPECT_EQ(1.0f, ps->MaxVelocity);
    // The default angles are the table's numbers as they stand: radians, not converted.
    ExpectVec3(glm::vec3(-90.0f, 0.0f, 0.0f), ps->MinDirectionEulerAngles);
    ExpectVec3(glm::vec3(90.0f, 360.0f, 360.0f), ps->MaxDirectionEulerAngles);
    ExpectVec3(glm::vec3(-90.0f, 0.0f, 0.0f), ps->MinFacingInitialEulerAngles);
    ExpectVec3(glm::vec3(-90.0f, 0.0f, 0.0f), ps->MaxFacingInitialEulerAngles);
    EXPECT_EQ(10.0f, ps->BoundingRadius);
    // 0xFFFFFFFF is opaque white: all four channels, alpha included, are 255.
    ExpectColor(nox::ColorFromRGBA(0xFFFFFFFFu), ps->MaxEndColor);
    ExpectColor(nox::Color(), ps->RimColor);
    EXPECT_EQ(glm::vec4(1.0f), ps->MinColorMultiplier);
    ExpectVec3(glm::vec3(1.0f), ps->MaxMidScale);
    EXPECT_EQ(1.0f, ps->MaxUniformScale);
    EXPECT_EQ(NOX_BM_NORMAL, ps->BlendingMode);
    EXPECT_FALSE(ps->Transparent);
    EXPECT_FALSE(ps->OrientToCamera);

    ASSERT_EQ(1u, ps->mMeshes.size());
    // Pointers are compared, not contents: the particle system must hold the mesh manager's own
    // shared mesh, which a second request for the name returns again.
    EXPECT_EQ(meshes()->GetResource("Cube.NOXModel"), ps->mMeshes[0]);
    EXPECT_EQ(nox::System::Instance()->mShaderManager->GetResource("Default.xml"), ps->mShader);
    EXPECT_EQ(nox::System::Instance()->mMaterialManager->GetResource("White.xml"), ps->mMaterial);
    // Two is the total, so a further message of another kind would fail here before the texts are
    // looked at.
    ASSERT_EQ(test::Boxes(2), test::Caught().errorBoxes.size());
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("ParticleSystem::Load | No shader Specified for particle system MeshOnly.xml"));
    EXPECT_EQ(NOX_EDITOR ? 1 : 0,
              test::BoxesContaining("ParticleSystem::Load | No material Specified for particle system MeshOnly.xml"));
}

TEST_F(ParticleTest, FileValuesAreReadInTheirUnitsAndOrder)
{
    // Angles are given in degrees, colours as 0 to 255 per channel and the multiplier as plain
    // floats. An unknown tag sits in the middle and MaxVelocity comes twice, so the elements after
    // the unknown tag show that reading goes on.
    WriteParticleSystem("Full.xml", R"(
<MinDirectionEulerAngles>90 0 0</MinDirectionEulerAngles>
<MaxFacingVelocityEulerAngles>0 180 -45</MaxFacingVelocityEulerAngles>
<MinStartColor>255 128 0 255</MinStartColor>
<RimColor>1 2 3 260</RimColor>
<MaxColorMultiplier>0.5 1 1.5 2</MaxColorMultiplier>
<MinStartScale>1 2 3</MinStartScale>
<MaxVelocity>4.5</MaxVelocity>
<Bogus>1</Bogus>
<Transparent>1</Transparent>
<OrientToCamera>0</OrientToCamera>
<BlendingMode>NOX_BM_ADD</BlendingMode>
<Mesh>Cube.NOXModel</Mesh>
<Mesh>Rig.NOXModel</Mesh>
<Shader>Default.xml</Shader>
<Material>White.xml</Material>
<MaxVelocity>5</MaxVelocity>)");
    nox::ParticleSystem* ps = particleSystems()->GetResource("Full.xml");
    ASSERT_NE(nullptr, ps);
    // 90 degrees become 1.5707964 radians. Only angles found in the file are converted.
    ExpectVec3(glm::vec3(1.5707964f, 0.0f, 0.0f), ps->MinDirectionEulerAngles);
    ExpectVec3(glm::vec3(0.0f, 180.0f * 0.017453292f, -45.0f * 0.017453292f), ps->MaxFacingVelocityEulerAngles);
    // The angles the file leaves out keep their unconverted defaults.
    ExpectVec3(glm::vec3(90.0f, 360.0f, 360.0f), ps->MaxDirectionEulerAngles);
    // The numbers 255 128 0 255 become the bytes FF 80 00 FF, red first and alpha last.
    ExpectColor(nox::ColorFromRGBA(0xFF8000FFu), ps->MinStartColor);
    // An alpha of 260 does not fit in a byte. It is expected to wrap to 260 - 256 = 4, not to be
    // clamped to 255.
    ExpectColor(nox::ColorFromRGBA(0x01020304u), ps->RimColor);
    EXPECT_EQ(glm::vec4(0.5f, 1.0f, 1.5f, 2.0f), ps->MaxColorMultiplier);
    ExpectVec3(glm::vec3(1.0f, 2.0f, 3.0f), ps->MinStartScale);
    EXPECT_EQ(5.0f, ps->MaxVelocity); // the later element wins
    EXPECT_TRUE(ps->Transparent);
    EXPECT_EQ(NOX_BM_ADD, ps->BlendingMode);
    // Repeated Mesh elements add up in file order, whereas a repeated MaxVelocity replaces the
    // earlier value.
    ASSERT_EQ(2u, ps->mMeshes.size());
    EXPECT_EQ("Cube.NOXModel", ps->mMeshes[0]->mResourceName);
    EXPECT_EQ("Rig.NOXModel", ps->mMeshes[1]->mResourceName);
    // The unknown tag is reported, the rest of the file still read, and nothing defaulted.
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("ParticleSystem::ParseValue | Unrecognized tag: Bogus"));
    EXPECT_EQ(0, test::BoxesContaining("Specified for particle system"));

    // A second request is the same system; the file is not read again.
    std::filesystem::remove("assets/particlesystems/Full.xml");
    EXPECT_EQ(ps, particleSystems()->GetResource("Full.xml"));
    EXPECT_EQ(1u, particleSystems()->GetResourceCount());
}

TEST_F(ParticleTest, AMissingFileDrawsWhiteCubes)
{
    // A failed load still gives an object, kept under the requested name and filled with the
    // fallbacks, so the caller gets something it can draw instead of null.
    nox::ParticleSystem* ps = particleSystems()->GetResource("Missing.xml");
    ASSERT_NE(nullptr, ps);
    EXPECT_EQ("Missing.xml", ps->mResourceName);
    ASSERT_EQ(1u, ps->mMeshes.size());
    EXPECT_EQ("Cube.NOXModel", ps->mMeshes[0]->mResourceName);
    EXPECT_NE(nullptr, ps->mShader);
    EXPECT_NE(nullptr, ps->mMaterial);
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("ParticleSystem::Load | Failed to load Missing.xml"));
    // Mesh, shader and material are all unset here, which makes three messages against the two of
    // a file that names a mesh.
    EXPECT_EQ(NOX_EDITOR ? 3 : 0, test::BoxesContaining("Specified for particle system Missing.xml"));

    nox::ParticleSystem bare;
    // The boxes of the failed load above are dropped first, so the count below belongs to the
    // LoadXML call alone.
    test::Caught().Clear();
    bare.LoadXML(nullptr);
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("ParticleSystem::LoadXML | Trying to load invalid element"));
}

TEST_F(ParticleTest, NamesOutsideTheFolderAndMeshesPastTheBoundAreRefused)
{
    // A system named out of its folder is never read: it draws white cubes, as a missing
    // one does, after the line that names it.
    const std::string outside = "../../../../../../../../../../dev/zero";
    // The path climbs to the root and down to a device that supplies zero bytes without end, so a
    // loader that opened it and read to the end of the file would never return.
    const nox::ParticleSystem* refused = particleSystems()->GetResource(outside);
    ASSERT_EQ(1u, refused->mMeshes.size());
    EXPECT_EQ("Cube.NOXModel", refused->mMeshes[0]->mResourceName);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "ParticleSystem::Load | Refusing file name outside the assets folder: " +
                                                   outside + "\n"));

    // The meshes, shader and material it names leave their folders neither.
    WriteParticleSystem("Outward.xml",
                        "<Mesh>" + outside + "</Mesh><Shader>/dev/zero</Shader><Material>" + outside + "</Material>");
    const nox::ParticleSystem* outward = particleSystems()->GetResource("Outward.xml");
    ASSERT_EQ(1u, outward->mMeshes.size());
    // Three loaders do the refusing, each with its own prefix, so the lines show that each name
    // got as far as its loader and was stopped there. The shader's name starts at the root and the
    // other two climb out with "..", which covers both ways of leaving a folder.
    EXPECT_EQ(1u, test::Count(test::LogFile(),
                              "LoadModelFile | Refusing file name outside the assets folder: " + outside + "\n"));
    EXPECT_EQ(1u,
              test::Count(test::LogFile(), "Shader::Load | Refusing file name outside the assets folder: /dev/zero\n"));
    EXPECT_EQ(1u, test::Count(test::LogFile(),
                              "Material::Load | Refusing file name outside the assets folder: " + outside + "\n"));

    // Meshes up to the bound, the rest ignored with one line.
    std::string meshes;
    // Six more than the bound, so a check that stops one too late gives a different size, and a
    // message for each ignored mesh would give more than one line.
    for (std::size_t i = 0; i < nox::limits::kMaxParticleMeshes + 6; ++i)
        meshes += "<Mesh>Cube.NOXModel</Mesh>";
    WriteParticleSystem("Crowded.xml", meshes);
    const nox::ParticleSystem* crowded = particleSystems()->GetResource("Crowded.xml");
    EXPECT_EQ(nox::limits::kMaxParticleMeshes, crowded->mMeshes.size());
    // The expected text spells the bound as 64, so it has to change together with
    // kMaxParticleMeshes.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "ParticleSystem::ParseValue | Crowded.xml names more than 64 meshes; "
                                               "the rest are ignored\n"));

    // Shaders and materials: each named one is loaded, so only the first sixteen are.
    std::string named;
    // These shaders do not exist, so trying to load one leaves a failure line that can be looked
    // for. Missing0 to Missing15 are the first sixteen.
    for (int i = 0; i < 100; ++i)
        named += "<Shader>Missing" + std::to_string(i) + ".xml</Shader>";
    WriteParticleSystem("Named.xml", named + "<Material>White.xml</Material>");
    const nox::ParticleSystem* flooded = particleSystems()->GetResource("Named.xml");
    // The last accepted shader wins, so number 15 shows that sixteen were taken. The material
    // comes after the hundred shaders and shares their bound, so it is among the ignored names.
    EXPECT_EQ("Missing15.xml", flooded->mShader->mResourceName);
    EXPECT_EQ("Cube.NOXModel", flooded->mMeshes[0]->mResourceName);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "ParticleSystem::ParseValue | Named.xml names more than 16 shaders and "
                                               "materials; the rest are ignored\n"));
    // The seventeenth name must not even be tried: ignoring it after a load would still cost the
    // load and leave this line.
    EXPECT_EQ(0u, test::Count(test::LogFile(), "Shader::Load | Failed to load Missing16.xml"));
}
