// The System singleton: the running flag and one owned pointer to every engine manager.
//
// Every subsystem reaches the managers through System::Instance(); the pointers are null
// until System::Init fills them, so code that can run earlier tests them. This header is
// the directory only: it names the managers without including them, so the lowest layer
// can hold it. Init, GameLogicUpdate and Shutdown, which create, drive and delete every
// manager, are defined by the engine layer at the top (engine/System.cpp); only the entry
// point and tests that run the whole engine call them.
#pragma once

#include "core/Singleton.h"

#include <string>

namespace nox
{
class StringToEnum;
class Window;
class FrameRateController;
class Input;
class GameObjectManager;
class GameStateManager;
class GraphicsManager;
class CameraManager;
class TextureManager;
class FontManager;
class ShaderManager;
class MaterialManager;
class PhysicsManager;
class AIManager;
class MeshManager;
class SoundManager;
class ParticleSystemManager;
class UIManager;
class StringManager;
class AttachmentManager;
class GridManager;
class TileManager;
class AudioLayeringManager;
class GameState;

class System : public Singleton<System>
{
public:
    System();
    ~System() override;

    // Creates every manager in its fixed order; `firstState` is handed to the state manager.
    void Init(GameState* firstState);
    // One frame: zero or more fixed steps, at most one drawing, then a sleep. Returns the
    // number of steps it ran.
    int GameLogicUpdate();
    // Deletes every manager in its fixed order, saves the settings, deletes the singletons.
    void Shutdown();
    // In place of a main thread that does not answer a termination signal (the platform's
    // quit watchdog, on its own thread, once Init has loaded the settings): writes the
    // settings as they stand and logs `reason` with what became of them, in the one line
    // it returns.
    static std::string WriteSettingsOnUnansweredQuit(const std::string& reason);

    bool mRunning;
    // The process's exit status: 0, or 1 when start-up failed (the main loop then never
    // runs and the program ends after an orderly shutdown).
    int mExitCode;
    StringToEnum* mStringToEnum;
    Window* mWindow;
    FrameRateController* mFrameRateController;
    Input* mInput;
    GameObjectManager* mObjectManager;
    GameStateManager* mStateManager;
    GraphicsManager* mGraphicsManager;
    CameraManager* mCameraManager;
    TextureManager* mTextureManager;
    FontManager* mFontManager;
    ShaderManager* mShaderManager;
    MaterialManager* mMaterialManager;
    PhysicsManager* mPhysicsManager;
    AIManager* mAIManager;
    MeshManager* mMeshManager;
    SoundManager* mSoundManager;
    ParticleSystemManager* mParticleSystemManager;
    UIManager* mUIManager;
    StringManager* mStringManager;
    AttachmentManager* mAttachmentManager;
    GridManager* mGridManager;
    TileManager* mTileManager;
    AudioLayeringManager* mAudioLayeringManager;
};
} // namespace nox
