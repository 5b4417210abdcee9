// Shader programs on a real context: what the descriptions say and what their failures
// log, the locations of linked and unlinked programs, sampler units, texture and material
// binding, and the light block.
#include "core/System.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightData.h"
#include "graphics/Material.h"
#include "graphics/MaterialManager.h"
#include "graphics/Shader.h"
#include "graphics/ShaderManager.h"
#include "graphics/Texture.h"
#include "support/SystemLogLines.h"

#include <GL/glew.h>
#include <algorithm>

#include "GLWorld.h"

using gltest::GLTest;
using gltest::Graphics;
using gltest::LoadShader;
using gltest::LogWatch;

namespace
{
// Checks loaded shader programs against a live GL context by comparing what a program reports with
// what GL itself holds. The helpers here read the active unit, the texture bindings and the
// sampler values back from GL. The binding, material and light tests load a program, make it
// current through Graphics().UseShader, act on it, read the state back and finally make no program
// current. Assertions and error boxes gather in test::Caught(), and its counts add up within a
// test until Clear is called, so the order of the checks matters.
GLint ActiveUnit()
{
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

// GL answers a binding query for the active unit only, so this switches to `unit` first and leaves
// it active. A test that wants to know which unit BindTexture left active must call ActiveUnit
// before this.
GLint BoundOnUnit(int unit, GLenum binding)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint texture = 0;
    glGetIntegerv(binding, &texture);
    return texture;
}

// Reads from the named program, which need not be the current one. Without a valid location GL
// reports an error and writes nothing, so the -1 remains and matches no real unit.
GLint SamplerUnit(const nox::Shader& shader, nox::ShaderUniform slot)
{
    GLint unit = -1;
    glGetUniformiv(shader.GetProgram(), shader.GetUniformLocation(slot), &unit);
    return unit;
}
} // namespace

TEST_F(GLTest, DescriptionsAndTheirFailuresAreLoggedAsTheySay)
{
    struct Case
    {
        const char* name;
        bool linked;
        std::vector<std::string> lines; // in the log after the load, in this order
        // Independent of the number of lines: OnlyVertex.xml logs a line and raises no box, while
        // Lost.xml logs two lines for one box.
        size_t errorBoxes;
    };
    // The messages print the folder with backslashes. In the Escape.xml case the refusal quotes
    // the file name alone, while the zero-length line has this folder in front of it.
    const std::string source = "assets\\shaders\\sourcecode\\";
    const Case cases[] = {
        {"Geometry.xml", true, {"Error: Geoemtry shader not supported by this engine"}, 1},
        {"Odd.xml", true, {"Unrecognised tag: 'Tessellation'"}, 1},
        {"Lost.xml", false, {"Shader::Load | Failed to load Lost.xml", "Missing vertex shader filename"}, 1},
        {"Empty.xml", false, {"Shader::Load | Trying to load invalid element", "Missing vertex shader filename"}, 1},
        {"OnlyVertex.xml", false, {"Missing fragment shader filename"}, 0},
        {"Joined.xml", true, {}, 0},
        // A stage that does not compile leaves the program unlinked.
        {"BrokenSecond.xml",
         false,
         {"Error compiling source code '" + source + "Broken.vert'", "Shader failed to create vertex shader."},
         2},
        // A missing source adds nothing after the "#version" line, which alone does not compile.
        {"MissingSource.xml",
         false,
         {"Unable to open shader file: '" + source + "Nowhere.vert'",
          "0 length source code detected for shader file: " + source + "Nowhere.vert",
          "Shader failed to create vertex shader."},
         3},
        {"Escape.xml",
         false,
         {"Shader::Load | Refusing file name outside the assets folder: ..\\..\\Outside.vert",
          "0 length source code detected for shader file: " + source + "..\\..\\Outside.vert",
          "Shader failed to create vertex shader."},
         3},
        {"Unlinked.xml", false, {"glLinkProgram failed."}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case counts its own boxes, so those of the case before must go first.
        test::Caught().Clear();
        LogWatch log;
        const nox::Shader* shader = LoadShader(c.name);
        // A failed load still gives a shader object, whose IsLinked then answers false; only a
        // null pointer ends the test here.
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(c.linked, shader->IsLinked());
        const std::vector<std::string> lines = test::Lines(log.Text());
        auto at = lines.begin();
        for (const std::string& line : c.lines)
        {
            // The search resumes at the previous match, which enforces the order yet lets other
            // lines stand in between. Once a line is missing, `at` stays at the end and the later
            // lines of that case are reported as well.
            at = std::find(at, lines.end(), line);
            EXPECT_NE(lines.end(), at) << "missing or out of order: " << line;
        }
        EXPECT_EQ(test::Boxes(c.errorBoxes), test::Caught().errorBoxes.size());
    }
    // Loading, whether it links or not, must not make a program current.
    EXPECT_EQ(nullptr, Graphics().GetCurrentShader());
}

TEST_F(GLTest, AnUnlinkedProgramHasNoLocationsAndALinkedOneItsVocabulary)
{
    const nox::Shader* unlinked = LoadShader("Unlinked.xml");
    ASSERT_FALSE(unlinked->IsLinked());
    for (int i = 0; i < nox::NOX_SA_NUM; ++i)
        EXPECT_EQ(-1, unlinked->GetAttributeLocation(static_cast<nox::ShaderAttribute>(i)));
    for (int i = 0; i < nox::NOX_SU_NUM; ++i)
        EXPECT_EQ(-1, unlinked->GetUniformLocation(static_cast<nox::ShaderUniform>(i)));
    // GL raises an error when asked for a location in a program that is not linked, so the -1
    // answers above must come without leaving such an error behind.
    EXPECT_EQ(GL_NO_ERROR, glGetError());

    const nox::Shader* probe = LoadShader("Probe.xml");
    ASSERT_TRUE(probe->IsLinked());
    // Attribute 0 is always the position.
    EXPECT_EQ(0, probe->GetAttributeLocation(nox::NOX_SA_VERTEX));
    EXPECT_NE(-1, probe->GetAttributeLocation(nox::NOX_SA_TEXCOORD));
    // A linked program also answers -1 for a name it does not declare.
    EXPECT_EQ(-1, probe->GetAttributeLocation(nox::NOX_SA_BONE));
    EXPECT_NE(-1, probe->GetMatrixLocation(nox::NOX_SM_INVPROJ));
    EXPECT_EQ(-1, probe->GetMatrixLocation(nox::NOX_SM_BONE));
    EXPECT_TRUE(probe->HasUniform(nox::NOX_SU_LIGHTFARS));
    EXPECT_FALSE(probe->HasUniform(nox::NOX_SU_SAMPLES));
    // Every declared sampler has the unit of its slot from the start.
    EXPECT_EQ(0, SamplerUnit(*probe, nox::NOX_SU_COLORMAP));
    // The unit follows the slot and not the count of samplers declared. The binding tests below
    // rely on 3 for the normal map and 6 for the environment map.
    EXPECT_EQ(3, SamplerUnit(*probe, nox::NOX_SU_NORMALMAP));
    EXPECT_EQ(6, SamplerUnit(*probe, nox::NOX_SU_ENVIRONMENTMAP));
    EXPECT_EQ(8, SamplerUnit(*probe, nox::NOX_SU_DEPTHMAP));
    EXPECT_EQ(9, SamplerUnit(*probe, nox::NOX_SU_SHADOWMAP));
}

TEST_F(GLTest, TexturesBindToTheUnitOfTheirSlotAndTheRightTarget)
{
    nox::Shader* probe = LoadShader("Probe.xml");
    Graphics().UseShader(probe);
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    // The first bind fixes the target of a generated name: textures[0] becomes a 2D texture and
    // textures[1] a cube map. Binding either to the other target later would be a GL error, which
    // the check at the end would find.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textures[1]);

    glActiveTexture(GL_TEXTURE2);
    // The program declares no specular map: nothing changes, not even the active unit.
    probe->BindTexture(textures[0], nox::NOX_SHADER_MAPTYPE_SPECULAR);
    EXPECT_EQ(2, ActiveUnit());

    probe->BindTexture(textures[0], nox::NOX_SHADER_MAPTYPE_NORMAL);
    EXPECT_EQ(3, ActiveUnit());
    EXPECT_EQ(static_cast<GLint>(textures[0]), BoundOnUnit(3, GL_TEXTURE_BINDING_2D));
    probe->BindTexture(textures[1], nox::NOX_SHADER_MAPTYPE_ENVIRONMENT);
    EXPECT_EQ(static_cast<GLint>(textures[1]), BoundOnUnit(6, GL_TEXTURE_BINDING_CUBE_MAP));
    // A unit holds a separate binding for each target, so this shows that the cube map did not
    // also disturb the 2D binding of unit 6.
    EXPECT_EQ(0, BoundOnUnit(6, GL_TEXTURE_BINDING_2D));
    // Covers the undeclared specular map too: skipping it is silent. It also means that the count
    // of one below belongs to the rim colour call alone.
    EXPECT_TRUE(test::Caught().asserts.empty());

    // A declared uniform that is not a sampler is not a slot to bind to.
    probe->BindTexture(textures[0], nox::NOX_SU_RIMCOLOR);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("type < NOX_SHADER_MAPTYPE_NUM", test::Caught().asserts[0]);

    // A texture that did not load asserts and binds nothing in particular.
    test::Caught().Clear();
    // Default constructed and never loaded, which is enough to make its initialised check fail.
    nox::Texture missing;
    probe->BindTextureResource(&missing, nox::NOX_SHADER_MAPTYPE_COLOR);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("mIsInitialize", test::Caught().asserts[0]);

    Graphics().UseShader(nullptr);
    glDeleteTextures(2, textures);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLTest, AMaterialBindsEveryMapTheProgramSamplesAndAssertsOnceOnAMissingOne)
{
    nox::System* system = nox::System::Instance();
    nox::Shader* probe = LoadShader("Probe.xml");
    nox::Material* white = system->mMaterialManager->LoadResource("White.xml", true);
    Graphics().UseShader(probe);
    probe->SetMaterial(white);
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_EQ(white, probe->GetCurrentMaterial());
    EXPECT_EQ(static_cast<GLint>(white->GetTexture(nox::NOX_SHADER_MAPTYPE_COLOR)->GetGLTexture()),
              BoundOnUnit(0, GL_TEXTURE_BINDING_2D));
    EXPECT_EQ(static_cast<GLint>(white->GetTexture(nox::NOX_SHADER_MAPTYPE_ENVIRONMENT)->GetGLTexture()),
              BoundOnUnit(6, GL_TEXTURE_BINDING_CUBE_MAP));

    // A material without a normal map: the assertion, and the other maps still bound.
    nox::Material partial;
    // White's normal map serves as the colour map here, so the expected texture for unit 0 is read
    // from `partial` and not from `white`.
    partial.mMaps[nox::NOX_SHADER_MAPTYPE_COLOR] = white->GetTexture(nox::NOX_SHADER_MAPTYPE_NORMAL);
    partial.mMaps[nox::NOX_SHADER_MAPTYPE_ENVIRONMENT] = white->GetTexture(nox::NOX_SHADER_MAPTYPE_ENVIRONMENT);
    probe->SetMaterial(&partial);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("material->GetTexture(static_cast<MapType>(i)) != 0", test::Caught().asserts[0]);
    EXPECT_EQ(static_cast<GLint>(partial.mMaps[0]->GetGLTexture()), BoundOnUnit(0, GL_TEXTURE_BINDING_2D));
    // Once per material and map: a material whose file failed is bound in every frame.
    probe->SetMaterial(&partial);
    probe->SetMaterial(&partial);
    // Still one after three SetMaterial calls with the same material.
    EXPECT_EQ(1u, test::Caught().asserts.size());

    // Making another program current gives up the material.
    Graphics().UseShader(nullptr);
    // The program was holding the address of `partial`, a local of this test, so it has to let go
    // before that object is destroyed.
    EXPECT_EQ(nullptr, probe->GetCurrentMaterial());
}

TEST_F(GLTest, TheLightBlockGoesOnlyToProgramsWithLightColoursAndNeverPastFiveLights)
{
    nox::Shader* probe = LoadShader("Probe.xml");
    nox::LightData lights;
    for (int i = 0; i < nox::LightData::MAX_LIGHTS; ++i)
    {
        // Every light gets its own non-zero value: light 0 has 0.1 and light 4 has 0.1 * 5 = 0.5,
        // the value read back below.
        lights.mDiffuses[i] = glm::vec4(0.1f * static_cast<float>(i + 1));
        lights.mTypes[i] = i % 4;
    }
    lights.mShadowBias = 0.25f;
    Graphics().UseShader(probe);
    // Seven is more than the block holds: the call asserts, then carries on with the count cut to
    // five.
    probe->SetLights(lights, 7);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("num <= LightData::MAX_LIGHTS", test::Caught().asserts[0]);
    GLint count = 0;
    glGetUniformiv(probe->GetProgram(), probe->GetUniformLocation(nox::NOX_SU_LIGHTSNUM), &count);
    EXPECT_EQ(5, count);
    GLfloat diffuse[4] = {};
    // An array element has a location of its own, so the last of the five lights is looked up by
    // its full name.
    glGetUniformfv(probe->GetProgram(), glGetUniformLocation(probe->GetProgram(), "uLightDiffuses[4]"), diffuse);
    EXPECT_FLOAT_EQ(0.5f, diffuse[0]);
    GLfloat bias = 0.0f;
    glGetUniformfv(probe->GetProgram(), probe->GetUniformLocation(nox::NOX_SU_SHADOWMAPBIAS), &bias);
    EXPECT_FLOAT_EQ(0.25f, bias);
    // Setting the lights and the shadow bias must leave the shadow map's sampler on its unit.
    EXPECT_EQ(9, SamplerUnit(*probe, nox::NOX_SU_SHADOWMAP));

    // No light colours, no light uniforms: not even the count.
    nox::Shader* noLights = LoadShader("NoLights.xml");
    ASSERT_TRUE(noLights->IsLinked());
    Graphics().UseShader(noLights);
    // glUniform1i writes to the current program, hence UseShader first. The 3 differs both from
    // the 2 passed to SetLights and from the 5 still in `count`, so reading 3 back proves that the
    // uniform was left alone and that the query worked.
    glUniform1i(noLights->GetUniformLocation(nox::NOX_SU_LIGHTSNUM), 3);
    noLights->SetLights(lights, 2);
    glGetUniformiv(noLights->GetProgram(), noLights->GetUniformLocation(nox::NOX_SU_LIGHTSNUM), &count);
    EXPECT_EQ(3, count);
    Graphics().UseShader(nullptr);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}
