#include "game/GameRun.h"

#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameOptions.h"
#include "game/Registration.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/MainMenuState.h"
#include "nox/Config.h"
#include "objects/GameObjectCollection.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

#if NOX_EDITOR
#include "platform/TweakBars.h"
#endif

#include "platform/Process.h"
#include "platform/WindowSystem.h"

#include <utility>


namespace
{
// The rewind manager of the run, with its history pools reserved before the entry runs:
// this file is linked into every program that runs the game, and this is its only object
// with static storage.
[[maybe_unused]] TimeRewindManager& sTimeRewind = TimeRewindManager::Global();
} // namespace

int RunGame(const std::function<nox::GameState*()>& makeFirstState, FailedLevelHandler onFailedLevel)
{
    // An interrupt, a termination request or a closed terminal ends the game as a quit does:
    // the main loop stops and the shutdown saves the settings. Installed before the window
    // layer starts, which then leaves these handlers in place.
    plat::InstallQuitSignals();

    NOX_LOG(0) << "Main | Pushing Stack for collection manager" << std::endl;
    // A state's collections join the top stack in their constructors, so it must exist
    // before the first state is built.
    nox::GameObjectCollectionManager::Instance()->PushStack();
    NOX_LOG(0) << "Main | Init system" << std::endl;
    nox::GameState* firstState = makeFirstState();
    nox::System* system = nox::System::Instance();
    system->Init(firstState);
    // Installed before the first step, which loads the first state.
    if (system->mStateManager)
        system->mStateManager->SetLoadFailureHandler(onFailedLevel ? std::move(onFailedLevel)
                                                                   : &MainMenuState::ReplaceFailedLevel);

#if NOX_EDITOR
    const char* barError = nullptr;
    if (!plat::InitTweakBars(&barError))
        NOX_LOG(1) << "Main | Tweak bars not started: " << barError << std::endl;
#endif

    nox::SaveManager* settings = nox::SaveManager::Instance();
    const float sensitivity = settings->GetValue("Sensitivity", kDefaultSensitivity);
    settings->CheckNumberSetting("Main", "Sensitivity", sensitivity);
    SetSensitivityOption(sensitivity);
    SetPostProcessingOption(settings->GetValue("PostProcessing", true));
    SetParticlesOption(settings->GetValue("Particles", true));

    RegisterGameEnums();
    RegisterGameComponents();
    RegisterGameMessageHandlers();
    RegisterAIStates();
    RegisterGameButtons();
    SetupSaveFolder();
    RegisterAudioLayeringConditions();

    while (system->mRunning)
    {
        if (plat::QuitRequested())
        {
            system->mRunning = false;
            break;
        }
        system->GameLogicUpdate();
    }
    // Progress record of the run: how far the level clock got.
    NOX_LOG(0) << "Main | Main loop ended at level clock " << system->mFrameRateController->mLevelClock << std::endl;

    const int exitCode = system->mExitCode;
    system->Shutdown();
#if NOX_EDITOR
    plat::TerminateTweakBars();
#endif
    nox::System::DeleteInstance();
    // A run that could not open its window or OpenGL context did not start the game.
    return exitCode;
}
