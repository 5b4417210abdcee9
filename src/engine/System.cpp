// System's start-up, loop and shutdown: the one place that knows every manager.
#include "core/System.h"

#include "ai/AIManager.h"
#include "audio/AudioLayeringManager.h"
#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/RandomSequence.h"
#include "core/SaveManager.h"
#include "core/StringManager.h"
#include "core/StringToEnum.h"
#include "core/Window.h"
#include "engine/EngineRegistration.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "grid/GridManager.h"
#include "objects/AttachmentManager.h"
#include "objects/DebugManager.h"
#include "objects/GameManager.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/TileManager.h"

#include "platform/Process.h"
#include "platform/Time.h"

#include <chrono>

namespace nox
{
namespace
{
template <class T> void DeleteManager(T*& manager)
{
    delete manager;
    manager = nullptr;
}

// One step of the shutdown: its log line, and a sign of life for the quit watchdog.
void ShutdownStep(const char* line)
{
    plat::ReportProgress();
    NOX_LOG(1) << line << std::endl;
}

// How long the watchdog's writer waits for the settings or the log file while the main
// thread holds them: both are held for moments only, unless the main thread is stuck in
// the middle of a write.
constexpr std::chrono::milliseconds kUnansweredQuitWait(1000);
} // namespace

std::string System::WriteSettingsOnUnansweredQuit(const std::string& reason)
{
    SaveManager* settings = SaveManager::Instance();
    std::string problem;
    std::string line = "System::WriteSettingsOnUnansweredQuit | " + reason;
    if (settings->WriteSettings(&problem, kUnansweredQuitWait) == SaveManager::WriteStatus::Written)
        line += "; the settings were written to " + settings->GetFilePath();
    else
        line += "; the settings were not written: " + problem;
    Logger::Instance()->GetStream().Buffer().WriteLineToFile(line, kUnansweredQuitWait);
    return line;
}

void System::Init(GameState* firstState)
{
    NOX_LOG(0) << "System::Init" << std::endl;
    RandomSequenceManager::Instance()->Load();

    NOX_LOG(0) << "System::Init | Creating StringToEnum" << std::endl;
    mStringToEnum = new StringToEnum();

    // The settings come before the window, which takes its size from them.
    NOX_LOG(0) << "System::Init | Loading SaveData" << std::endl;
    SaveManager::Instance()->Load();
    // From here on a termination signal that the main thread cannot answer still ends the
    // game with these settings written.
    plat::WatchUnansweredQuit(&System::WriteSettingsOnUnansweredQuit);

    NOX_LOG(0) << "System::Init | Creating Window" << std::endl;
    mWindow = new Window();
    NOX_LOG(0) << "System::Init | Creating Input" << std::endl;
    mInput = new Input();
    NOX_LOG(0) << "System::Init | Creating CameraManager" << std::endl;
    mCameraManager = new CameraManager();
    NOX_LOG(0) << "System::Init | Creating GraphicsManager" << std::endl;
    mGraphicsManager = new GraphicsManager();
    if (mGraphicsManager->Failed())
    {
        // Without a renderer there is no game to run; the rest is still made so that the
        // shutdown can take it down in order.
        mRunning = false;
        mExitCode = 1;
    }
    NOX_LOG(0) << "System::Init | Creating TextureManager" << std::endl;
    mTextureManager = new TextureManager();
    NOX_LOG(0) << "System::Init | Creating FontManager" << std::endl;
    mFontManager = new FontManager();
    NOX_LOG(0) << "System::Init | Creating ShaderManager" << std::endl;
    mShaderManager = new ShaderManager();
    NOX_LOG(0) << "System::Init | Creating MeshManager" << std::endl;
    mMeshManager = new MeshManager();
    NOX_LOG(0) << "System::Init | Creating MaterialManager" << std::endl;
    mMaterialManager = new MaterialManager();
    NOX_LOG(0) << "System::Init | Creating ParticleSystemManager" << std::endl;
    mParticleSystemManager = new ParticleSystemManager();
    NOX_LOG(0) << "System::Init | Creating StringManager" << std::endl;
    mStringManager = new StringManager();
    // The renderer loads through the resource managers, so they exist by now.
    mGraphicsManager->Load();

    NOX_LOG(0) << "System::Init | Creating FrameRateController" << std::endl;
    mFrameRateController = new FrameRateController(60.0f);
    NOX_LOG(0) << "System::Init | Creating PhysicsManager" << std::endl;
    mPhysicsManager = new PhysicsManager();
    NOX_LOG(0) << "System::Init | Creating GameObjectManager" << std::endl;
    mObjectManager = new GameObjectManager();
    NOX_LOG(0) << "System::Init | Creating GameStateManager" << std::endl;
    mStateManager = new GameStateManager(firstState);
    NOX_LOG(0) << "System::Init | Creating SoundManager" << std::endl;
    mSoundManager = new SoundManager();
    NOX_LOG(0) << "System::Init | Creating AIManager" << std::endl;
    mAIManager = new AIManager();
    NOX_LOG(0) << "System::Init | Creating UIManager" << std::endl;
    mUIManager = new UIManager();
    NOX_LOG(0) << "System::Init | Creating AttachmentManager" << std::endl;
    mAttachmentManager = new AttachmentManager();
    NOX_LOG(0) << "System::Init | Creating GridManager" << std::endl;
    mGridManager = new GridManager();
    mGridManager->Init();
    NOX_LOG(0) << "System::Init | Creating TileManager" << std::endl;
    mTileManager = new TileManager(*mGridManager, *mMeshManager, mMaterialManager, mShaderManager);
    mTileManager->LoadPartModels();
    if (mGraphicsManager)
        mGraphicsManager->SetTileSource(mTileManager);
    NOX_LOG(0) << "System::Init | Creating AudioLayeringManager" << std::endl;
    mAudioLayeringManager = new AudioLayeringManager();

    // Last, after every manager that owns a factory list, and before the game adds its own.
    NOX_LOG(0) << "System::Init | Registering Stuff" << std::endl;
    RegisterEngineEnums();
    RegisterEngineComponents();
    RegisterForceGenerators();
    RegisterSteerGenerators();
    RegisterPrimitives();
    RegisterEngineMessageHandlers();
    RegisterGraphs();
    RegisterUIButtons();
}

int System::GameLogicUpdate()
{
    FrameRateController* frc = mFrameRateController;
    frc->StartFrame();
    frc->Update();

    int steps = 0;
    while (frc->mAccumulator > frc->mStep)
    {
        frc->mAccumulator -= frc->mStep;
        // A frame catching up on many steps, or on a few long ones, still ends within a
        // step of a termination signal.
        if (plat::QuitRequested())
            mRunning = false;
        if (!mRunning)
            break;
        ++steps;

        DebugManager::Instance()->Clear();
        // Input first: the keys the pump delivers are triggered in this step.
        mInput->Update();
        mWindow->Update();
        mAudioLayeringManager->Update();
        mSoundManager->Update(frc->mStep);
        {
            ProfileScope timer("GameLogicUpdate");
            mStateManager->Update();
        }
        mObjectManager->RecycleDestroyedObjects();

        if (mInput->IsKeyPressed(NOX_KEY_ALT))
        {
            if (mInput->IsKeyTriggered(NOX_KEY_F4))
                mRunning = false;
            else if (mInput->IsKeyTriggered(NOX_KEY_ENTER))
                mWindow->SwitchFullScreen(!mWindow->mFullScreen);
        }
    }

    // Never a drawing without a step, nor while a state command waits: the stack is about
    // to change. Nor once a termination signal asks the game to quit: no one would see it.
    if (steps > 0 && mStateManager->IsRunning() && !plat::QuitRequested())
        mStateManager->Draw();

    frc->EndFrame();
    if (frc->mStep > frc->mFrameTime)
        plat::SleepMs(static_cast<u32>((frc->mStep - frc->mFrameTime) * 1000.0f));
    return steps;
}

void System::Shutdown()
{
    ShutdownStep("System::Shutdown");
    // The states go first, while every manager they unload through still exists.
    ShutdownStep("System::Shutdown | Deleting GSM");
    DeleteManager(mStateManager);
    ShutdownStep("System::Shutdown | Deleting GameObjManager");
    DeleteManager(mObjectManager);
    ShutdownStep("System::Shutdown | Deleting PhysicsManager");
    DeleteManager(mPhysicsManager);
    ShutdownStep("System::Shutdown | Deleting CameraManager");
    DeleteManager(mCameraManager);
    ShutdownStep("System::Shutdown | Deleting AudioLayeringManager");
    DeleteManager(mAudioLayeringManager);
    ShutdownStep("System::Shutdown | Deleting Input");
    DeleteManager(mInput);
    ShutdownStep("System::Shutdown | Deleting FRC");
    DeleteManager(mFrameRateController);
    ShutdownStep("System::Shutdown | Deleting StringManager");
    DeleteManager(mStringManager);
    ShutdownStep("System::Shutdown | Deleting ParticleSystemManager");
    DeleteManager(mParticleSystemManager);
    ShutdownStep("System::Shutdown | Deleting MaterialManager");
    DeleteManager(mMaterialManager);
    ShutdownStep("System::Shutdown | Deleting TileManager");
    if (mGraphicsManager)
        mGraphicsManager->SetTileSource(nullptr);
    DeleteManager(mTileManager);
    ShutdownStep("System::Shutdown | Deleting GridManager");
    DeleteManager(mGridManager);
    ShutdownStep("System::Shutdown | Deleting MeshManager");
    DeleteManager(mMeshManager);
    ShutdownStep("System::Shutdown | Deleting ShaderManager");
    DeleteManager(mShaderManager);
    ShutdownStep("System::Shutdown | Deleting FontManager");
    DeleteManager(mFontManager);
    ShutdownStep("System::Shutdown | Deleting TextureManager");
    DeleteManager(mTextureManager);
    // The renderer goes after every resource manager and before the window it draws into.
    ShutdownStep("System::Shutdown | Deleting GraphicsManager");
    DeleteManager(mGraphicsManager);
    ShutdownStep("System::Shutdown | Deleting Window");
    DeleteManager(mWindow);
    ShutdownStep("System::Shutdown | Deleting StringToEnum");
    DeleteManager(mStringToEnum);
    ShutdownStep("System::Shutdown | Deleting SoundManager");
    DeleteManager(mSoundManager);
    ShutdownStep("System::Shutdown | Deleting AIManager");
    DeleteManager(mAIManager);
    ShutdownStep("System::Shutdown | Deleting UIManager");
    DeleteManager(mUIManager);
    ShutdownStep("System::Shutdown | Deleting AttachmentManager");
    DeleteManager(mAttachmentManager);
    ShutdownStep("System::Shutdown | Saving SaveData");
    // The quit watchdog stands down; if it is writing the settings already, this never returns.
    plat::ClaimQuitSave();
    SaveManager::Instance()->Save();
    NOXDeleteSingletons();
}

void NOXDeleteSingletons()
{
    NOX_LOG(1) << "NOXDeleteSingletons | Deleting Singletons" << std::endl;
    if (PathManager::Exists())
        PathManager::DeleteInstance();
    if (GameObjectCollectionManager::Exists())
        GameObjectCollectionManager::DeleteInstance();
    if (DebugManager::Exists())
        DebugManager::DeleteInstance();
    if (Logger::Exists())
        Logger::DeleteInstance();
    if (GameManagerManager::Exists())
        GameManagerManager::DeleteInstance();
    if (SaveManager::Exists())
        SaveManager::DeleteInstance();
    if (RandomSequenceManager::Exists())
        RandomSequenceManager::DeleteInstance();
}
} // namespace nox
