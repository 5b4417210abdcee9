/*
 * Makes the one window, OpenGL context and set of managers that the drawing tests share, in a
 * gtest environment set up before the first test and taken down after the last. Set-up keeps its
 * outcome in one reason string, which starts as a failure and turns null only at the very end; the
 * fixture reads it before each test and skips while it is set. Set-up also moves the process into
 * a scratch folder, so the asset paths used later are relative to that folder. The helper
 * functions reach the managers through the System singleton and need a finished world.
 */
#include "GLWorld.h"

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/SaveManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/Window.h"
#include "engine/EngineRegistration.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ShaderManager.h"
#include "objects/GameObjectManager.h"
#include "support/GraphicsManagers.h"
#include "support/SystemLogLines.h"

#include "platform/Files.h"
#include "platform/WindowSystem.h"

#include <GL/glew.h>

#include <filesystem>
#include <unistd.h>

namespace gltest
{
namespace
{
const char* sWhyNot = "the world was not made";
std::string sStartUpLog;

class World : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (plat::GetEnv("DISPLAY").empty())
        {
            sWhyNot = "no X display";
            return;
        }
        namespace fs = std::filesystem;
        const std::string root = test::ScratchFolder() + "/world";
        for (const char* folder : {"materials", "textures", "shaders", "fonts", "meshes"})
        {
            fs::create_directories(root + "/assets/" + folder);
            fs::copy(test::SourcePath(std::string("assets/") + folder), root + "/assets/" + folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        // Copied after the game's assets, so a fixture with the same relative path replaces the
        // game's file.
        fs::copy(test::SourcePath("tests/fixtures/gl"), root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (chdir(root.c_str()) != 0)
        {
            sWhyNot = "cannot enter the asset folder";
            return;
        }

        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings["Width"] = std::to_string(kWindowWidth);
        settings["Height"] = std::to_string(kWindowHeight);
        settings["FullScreen"] = "0";
        nox::System* system = nox::System::Instance();
        system->mWindow = new nox::Window();
        test::MakeGraphicsManagers();
        if (system->mGraphicsManager->Failed() || !system->mGraphicsManager->HasGL())
        {
            sWhyNot = "no OpenGL context";
            return;
        }
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mGraphicsManager->Load();
        // Taken after Load, so the start-up lines are in it and nothing a test logs later can be.
        sStartUpLog = test::LogFile();
        sWhyNot = nullptr;
    }

    void TearDown() override
    {
        // The managers go while the window still exists, and the System instance goes after them
        // because it holds the pointers being deleted.
        nox::System* system = nox::System::Instance();
        delete system->mFrameRateController;
        test::DeleteGraphicsManagers();
        delete system->mWindow;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }
};

::testing::Environment* const sWorld = ::testing::AddGlobalTestEnvironment(new World());
} // namespace

const char* WhyNoWorld()
{
    return sWhyNot;
}

const std::string& StartUpLog()
{
    return sStartUpLog;
}

// Dereferences without a check, so it may be called only once WhyNoWorld() is null, which GLTest
// sees to.
nox::GraphicsManager& Graphics()
{
    return *nox::System::Instance()->mGraphicsManager;
}

nox::Shader* LoadShader(const std::string& name)
{
    return nox::System::Instance()->mShaderManager->LoadResource(name, false);
}

void WriteAsset(const std::string& relative, const std::string& contents)
{
    const std::filesystem::path path = std::filesystem::path("assets") / relative;
    std::filesystem::create_directories(path.parent_path());
    plat::WriteFileAtomic(path.string(), contents);
}

std::vector<u8> ReadPixels(int x, int y, int width, int height)
{
    std::vector<u8> pixels(static_cast<size_t>(width) * height * 4);
    // With no row padding, pixel (px, py) of the rectangle starts at byte (py * width + px) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

LogWatch::LogWatch() : mStart(test::LogFile().size())
{
}

std::string LogWatch::Text() const
{
    const std::string log = test::LogFile();
    // substr throws when its start lies past the end, so a log that has become shorter gives an
    // empty text instead.
    return log.size() > mStart ? log.substr(mStart) : std::string();
}

bool LogWatch::Has(const std::string& line) const
{
    // Compares whole lines; a line that merely contains the text does not count.
    for (const std::string& written : test::Lines(Text()))
    {
        if (written == line)
            return true;
    }
    return false;
}

void GLTest::SetUp()
{
    // GTEST_SKIP returns from here, and gtest then leaves out the test body.
    if (const char* why = WhyNoWorld())
        GTEST_SKIP() << why;
    test::Caught().Clear();
}
} // namespace gltest

void gltest::StartObjectWorld()
{
    // Each object is in place before the registration that follows it. A second call without
    // deleting them first would overwrite both pointers.
    nox::System* system = nox::System::Instance();
    system->mStringToEnum = new nox::StringToEnum();
    RegisterEngineEnums();
    system->mObjectManager = new nox::GameObjectManager();
    nox::RegisterEngineComponents();
}
