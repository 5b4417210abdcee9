/*
 * Starts the System as running, with exit code 0 and null manager pointers. The destructor deletes
 * no manager, so whatever the pointers still own has to be deleted before the System goes away.
 */
#include "core/System.h"

namespace nox
{
System::System()
    : mRunning(true), mExitCode(0), mStringToEnum(nullptr), mWindow(nullptr), mFrameRateController(nullptr),
      mInput(nullptr), mObjectManager(nullptr), mStateManager(nullptr), mGraphicsManager(nullptr),
      mCameraManager(nullptr), mTextureManager(nullptr), mFontManager(nullptr), mShaderManager(nullptr),
      mMaterialManager(nullptr), mPhysicsManager(nullptr), mAIManager(nullptr), mMeshManager(nullptr),
      mSoundManager(nullptr), mParticleSystemManager(nullptr), mUIManager(nullptr), mStringManager(nullptr),
      mAttachmentManager(nullptr), mGridManager(nullptr), mTileManager(nullptr), mAudioLayeringManager(nullptr)
{
}

System::~System()
{
}

} // namespace nox
