#include "core/System.h"

#include "core/DebugManager.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/RandomSequence.h"
#include "core/SaveManager.h"
#include "objects/GameManager.h"
#include "objects/GameObjectCollection.h"

namespace nox
{
System::System()
    : mRunning(true), mStringToEnum(nullptr), mWindow(nullptr), mFrameRateController(nullptr), mInput(nullptr),
      mObjectManager(nullptr), mStateManager(nullptr), mGraphicsManager(nullptr), mCameraManager(nullptr),
      mTextureManager(nullptr), mFontManager(nullptr), mShaderManager(nullptr), mMaterialManager(nullptr),
      mPhysicsManager(nullptr), mAIManager(nullptr), mMeshManager(nullptr), mSoundManager(nullptr),
      mParticleSystemManager(nullptr), mUIManager(nullptr), mStringManager(nullptr), mAttachmentManager(nullptr),
      mGridManager(nullptr), mTileManager(nullptr), mAudioLayeringManager(nullptr)
{
}

System::~System()
{
}

void System::Init(GameState*)
{
}

void System::GameLogicUpdate()
{
}

void System::Shutdown()
{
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
