// Meshes on a real OpenGL context (Mesa's software renderer under Xvfb in CI): their
// buffers, what they hold, and drawing through Bind and Draw.
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Mesh.h"
#include "graphics/ModelFile.h"
#include "support/GraphicsTestWorld.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "DisplaySupport.h"

namespace
{
// Every test gets its own window and GL context in a scratch folder. Googletest calls TearDown
// even when SetUp skips or stops at a failed assertion, so mSystem tells it whether there is
// anything to take down.
class MeshGpuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp here, with mSystem still null and the working directory
        // unchanged.
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        const std::string folder = test::ScratchFolder() + "/gpu";
        std::filesystem::create_directories(folder + "/assets/meshes");
        ASSERT_EQ(0, chdir(folder.c_str()));

        // Set before the window is created. The drawing test's viewport and the pixel it reads
        // count on 64 by 64.
        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings["Width"] = "64";
        settings["Height"] = "64";
        settings["FullScreen"] = "0";
        mSystem = nox::System::Instance();
        mSystem->mWindow = new nox::Window();
        mSystem->mGraphicsManager = new nox::GraphicsManager();
        ASSERT_TRUE(mSystem->mGraphicsManager->HasGL());
    }

    void TearDown() override
    {
        // Null also means the directory never changed: nothing between the chdir in SetUp and the
        // assignment of mSystem can end SetUp early.
        if (!mSystem)
            return;
        // Reverse order of creation: the graphics manager goes while the window still exists, and
        // both go before the System that points to them.
        delete mSystem->mGraphicsManager;
        delete mSystem->mWindow;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    // A failed query leaves the -1 in place, which no real size equals. The target is left unbound
    // afterwards, so a check leaves no buffer bound for the code that follows.
    static GLint BufferSize(GLenum target, u32 buffer)
    {
        GLint size = -1;
        glBindBuffer(target, buffer);
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glBindBuffer(target, 0);
        return size;
    }

    // Zero is no usage hint, so a failed query cannot pass for one.
    static GLint BufferUsage(GLenum target, u32 buffer)
    {
        GLint usage = 0;
        glBindBuffer(target, buffer);
        glGetBufferParameteriv(target, GL_BUFFER_USAGE, &usage);
        glBindBuffer(target, 0);
        return usage;
    }

    // Count is in elements of T, not bytes. Asking for more than the buffer holds is a GL error
    // that copies nothing and leaves the vector zeroed.
    template <typename T> static std::vector<T> BufferContents(GLenum target, u32 buffer, std::size_t count)
    {
        std::vector<T> contents(count);
        glBindBuffer(target, buffer);
        glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), contents.data());
        glBindBuffer(target, 0);
        return contents;
    }

    nox::System* mSystem = nullptr;
    std::string mOldDirectory;
};

// Vertex i stands at (x, i, 0), so x tells one upload from another and y tells the vertices apart;
// the other members keep their defaults.
std::vector<nox::MeshVertex> Vertices(std::size_t count, float x)
{
    std::vector<nox::MeshVertex> vertices(count);
    for (std::size_t i = 0; i < count; ++i)
        vertices[i].mPosition = glm::vec3(x, static_cast<float>(i), 0.0f);
    return vertices;
}
} // namespace

TEST_F(MeshGpuTest, UploadingAgainKeepsTheBufferNamesAndReplacesTheContents)
{
    nox::Mesh mesh;
    const std::vector<nox::MeshVertex> first = Vertices(3, 1.0f);
    const u16 firstIndices[] = {0, 1, 2};
    // Three vertices and one triangle; the last argument, true, gives the static usage checked
    // below.
    mesh.UploadBuffers(first.data(), firstIndices, 3, 1, true);
    const u32 vertexBuffer = mesh.GetVertexBuffer();
    const u32 indexBuffer = mesh.GetIndexBuffer();
    ASSERT_NE(0u, vertexBuffer);
    ASSERT_NE(0u, indexBuffer);
    // A vertex takes 72 bytes, that is 18 floats; three 16-bit indices take 6 bytes.
    EXPECT_EQ(3 * 72, BufferSize(GL_ARRAY_BUFFER, vertexBuffer));
    EXPECT_EQ(6, BufferSize(GL_ELEMENT_ARRAY_BUFFER, indexBuffer));
    EXPECT_EQ(GL_STATIC_DRAW, BufferUsage(GL_ARRAY_BUFFER, vertexBuffer));

    const std::vector<nox::MeshVertex> second = Vertices(4, 2.0f);
    const std::vector<u16> secondIndices = {0, 1, 2, 2, 1, 3};
    // Larger than the first upload, with the other usage hint: two triangles make 6 indices, 12
    // bytes.
    mesh.UploadBuffers(second.data(), secondIndices.data(), 4, 2, false);
    EXPECT_EQ(vertexBuffer, mesh.GetVertexBuffer());
    EXPECT_EQ(indexBuffer, mesh.GetIndexBuffer());
    EXPECT_EQ(12u, mesh.GetIndexByteCount());
    EXPECT_EQ(4 * 72, BufferSize(GL_ARRAY_BUFFER, vertexBuffer));
    EXPECT_EQ(GL_STREAM_DRAW, BufferUsage(GL_ELEMENT_ARRAY_BUFFER, indexBuffer));
    EXPECT_EQ(secondIndices, BufferContents<u16>(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, 6));
    // Read as plain floats, 18 to a vertex, so vertex 3 starts at float 54 and its colour at 54 +
    // 14 = 68.
    const std::vector<float> floats = BufferContents<float>(GL_ARRAY_BUFFER, vertexBuffer, 4 * 18);
    EXPECT_EQ(2.0f, floats[18 * 3]);      // position x of vertex 3
    EXPECT_EQ(3.0f, floats[18 * 3 + 1]);  // its y
    EXPECT_EQ(1.0f, floats[18 * 3 + 14]); // its colour, white by default

    // The names were saved before the release, since the getter returns 0 after it; glIsBuffer
    // then shows that GL itself has dropped them.
    mesh.Release();
    EXPECT_EQ(0u, mesh.GetVertexBuffer());
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(MeshGpuTest, SkinnedModelFillsItsWeightAndBoneBuffers)
{
    nox::ModelData model = gfxtest::RigModel();
    // The first bone differs for each vertex, so vertices stored in the wrong order would show.
    for (int v = 0; v < 3; ++v)
    {
        model.mSkin.mSkin[v].mWeights[0] = 0.75f;
        model.mSkin.mSkin[v].mWeights[1] = 0.25f;
        model.mSkin.mSkin[v].mBones[0] = static_cast<float>(v);
        model.mSkin.mSkin[v].mBones[1] = 7.0f;
    }
    // The relative name lands in the scratch folder that SetUp made current.
    ASSERT_TRUE(nox::WriteModelFile("Rig.NOXModel", model));
    nox::Mesh mesh;
    ASSERT_TRUE(mesh.Load("Rig.NOXModel"));
    ASSERT_NE(0u, mesh.GetWeightBuffer());
    ASSERT_NE(0u, mesh.GetBoneIndexBuffer());
    // Four floats for each vertex, 16 bytes, in both buffers; bone indices are stored as floats
    // too.
    EXPECT_EQ(3 * 16, BufferSize(GL_ARRAY_BUFFER, mesh.GetWeightBuffer()));
    EXPECT_EQ(3 * 16, BufferSize(GL_ARRAY_BUFFER, mesh.GetBoneIndexBuffer()));
    const std::vector<float> weights = BufferContents<float>(GL_ARRAY_BUFFER, mesh.GetWeightBuffer(), 12);
    const std::vector<float> bones = BufferContents<float>(GL_ARRAY_BUFFER, mesh.GetBoneIndexBuffer(), 12);
    EXPECT_EQ((std::vector<float>{0.75f, 0.25f, 0, 0, 0.75f, 0.25f, 0, 0, 0.75f, 0.25f, 0, 0}), weights);
    EXPECT_EQ((std::vector<float>{0, 7, 0, 0, 1, 7, 0, 0, 2, 7, 0, 0}), bones);
}

TEST_F(MeshGpuTest, BoundMeshDrawsWithItsVertexColours)
{
    // Positions straight to clip space, the colour attribute to the fragment.
    const char* vertexSource = "#version 120\nattribute vec3 aVertex;\nattribute vec4 aVertexCol;\n"
                               "varying vec4 vColor;\nvoid main() { vColor = aVertexCol; "
                               "gl_Position = vec4(aVertex, 1.0); }\n";
    const char* fragmentSource = "#version 120\nvarying vec4 vColor;\nvoid main() { gl_FragColor = vColor; }\n";
    const GLuint program = glCreateProgram();
    for (const auto& stage :
         {std::make_pair(GL_VERTEX_SHADER, vertexSource), std::make_pair(GL_FRAGMENT_SHADER, fragmentSource)})
    {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    // A binding takes effect only at the next link, so it has to come before glLinkProgram.
    glBindAttribLocation(program, 0, nox::GetMeshAttributeName(nox::NOX_MESH_ATTR_VERTEX));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);

    // One triangle that covers the whole viewport, green.
    std::vector<nox::MeshVertex> vertices(3);
    // The long edge runs along x + y = 2, through the corner (1, 1), so the triangle covers the
    // whole clip square.
    vertices[0].mPosition = glm::vec3(-1.0f, -1.0f, 0.0f);
    vertices[1].mPosition = glm::vec3(3.0f, -1.0f, 0.0f);
    vertices[2].mPosition = glm::vec3(-1.0f, 3.0f, 0.0f);
    for (nox::MeshVertex& v : vertices)
        v.mColor = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    const u16 indices[] = {0, 1, 2};
    nox::Mesh mesh;
    mesh.UploadBuffers(vertices.data(), indices, 3, 1, true);

    int locations[nox::NOX_MESH_ATTR_NUM];
    // Slots whose name the program does not use get -1, and Bind and Unbind receive them like
    // that.
    for (int slot = 0; slot < nox::NOX_MESH_ATTR_NUM; ++slot)
        locations[slot] = glGetAttribLocation(program, nox::GetMeshAttributeName(slot));
    ASSERT_EQ(0, locations[nox::NOX_MESH_ATTR_VERTEX]);
    ASSERT_GE(locations[nox::NOX_MESH_ATTR_VERTEXCOL], 0);

    // A scissor left on would clip the clear as well as the triangle.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 64, 64);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mesh.Bind(locations);
    mesh.Draw();
    mesh.Unbind(locations);
    glFinish();
    unsigned char pixel[4] = {0, 0, 0, 0};
    // The middle pixel was cleared to black, so green can only come from the mesh's colour
    // attribute; the limits leave room for rounding.
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_LT(pixel[0], 16);
    EXPECT_GT(pixel[1], 240);
    EXPECT_LT(pixel[2], 16);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // GL puts off deleting a program while it is current, so it is unset first.
    glUseProgram(0);
    glDeleteProgram(program);
}
