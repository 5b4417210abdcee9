/*
 * Runs a level through its phases by passing the state's object collections to the engine's
 * managers. A step goes from the clock through objects, physics, UI pick and attachments to
 * skyboxes and tiles, and a draw hands the drawables, emitters, lights, UI objects and texts to
 * the renderer. An object with a UI component has to be moved from mDrawables to mUIObjects, or
 * the scene passes would get it too. Collections hold handles that can outlive their objects,
 * which is why several walks purge first. Most managers are optional, and a missing one just skips
 * its part.
 */
#include "states/GameState.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "objects/AttachmentManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"
#include "world/TileManager.h"

#include "platform/Process.h"

#include <vector>

namespace nox
{
namespace
{
bool sParticlesShown = true;
} // namespace

GameState::GameState(const std::string& levelName, int stateKind)
    : mLevelName(levelName), mLevelLoader(nullptr), mStateObjects(NOX_GOT_ANY, std::vector<s32>()),
      mDrawables(0, NOX_CT_GRAPHICS), mEmitters(0, NOX_CT_PARTEMITTER),
      mPhysicsObjects(0, std::vector<s32>{NOX_CT_PHYSICS, NOX_CT_COLLISION}), mLights(0, NOX_CT_LIGHT),
      mTexts(0, NOX_CT_TEXT), mStateKind(stateKind), mLoadFailed(false)
{
    mLevelLoader = new LevelLoader(this, &mLevelObjects);
}

GameState::~GameState()
{
    delete mLevelLoader;
    mLevelLoader = nullptr;
}

void GameState::Load()
{
    NOX_LOG(1) << "GameState::Load | Loading Level" << std::endl;
    // Set afresh on each call, so a later successful load clears an earlier failure. After a
    // failure the dependencies are not touched.
    mLoadFailed = !mLevelLoader->LoadXMLFile(mLevelName);
    if (mLoadFailed)
        return;
    mLevelLoader->LoadDependencies();
}

void GameState::Init()
{
    NOX_LOG(1) << "GameState::Init | Initing Level" << std::endl;
    mLevelLoader->InitLevel();
    if (FrameRateController* frc = System::Instance()->mFrameRateController)
        frc->mLevelClock = 0.0f;
}

void GameState::Update()
{
    System* system = System::Instance();
    FrameRateController* frc = system->mFrameRateController;
    // The clock moves before the objects run, so after Init's reset to 0 the first step's objects
    // see one mStep, not 0.
    if (frc)
        frc->mLevelClock += frc->mStep;

    StepObjects();

    // The skyboxes turn with the level clock; the tiles come last.
    if (system->mGraphicsManager)
        system->mGraphicsManager->UpdateSkyboxes();
    if (system->mTileManager)
        system->mTileManager->Update();
}

void GameState::StepObjects()
{
    System* system = System::Instance();
    {
        ProfileScope timer("GameObjectsUpdate");
        mStateObjects.UpdateAll();
    }

    // Placed between the two object passes: physics works with what each Update set, and
    // PostUpdate sees the resulting poses.
    if (system->mPhysicsManager)
        system->mPhysicsManager->Update(mPhysicsObjects);
    // The pick marks the UI object under the mouse; the post-update pass turns the mark
    // into hover calls.
    if (system->mUIManager)
    {
        // Drops handles whose objects are gone, so that the pick is not offered them.
        mUIObjects.Purge();
        system->mUIManager->Update(mUIObjects);
    }

    {
        ProfileScope timer("GameObjectsPostUpdate");
        mStateObjects.PostUpdateAll();
    }

    // Comes last so that attachments work from the poses that physics and PostUpdate left behind.
    if (system->mAttachmentManager)
        system->mAttachmentManager->Update(mStateObjects);
}

void GameState::UnInit()
{
    NOX_LOG(1) << "GameState::UnInit | UnIniting Level" << std::endl;
    // These calls only drop handles. The objects themselves go with DiscardObjects at the end,
    // through mStateObjects, which is set up for any object type rather than for one component.
    mUIObjects.Clear();
    mDrawables.Clear();
    mPhysicsObjects.Clear();
    mLevelObjects.Clear();
    mEmitters.Clear();
    mLights.Clear();
    // mTexts keeps its handles: those of discarded objects no longer resolve and are
    // skipped when drawn.
    mStateObjects.DiscardObjects();
}

void GameState::Unload()
{
    NOX_LOG(1) << "GameState::Unload | Unloading Level" << std::endl;
    mLevelLoader->UnloadSounds();
}

void GameState::Draw()
{
    CameraManager* cameras = System::Instance()->mCameraManager;
    // The bit is or-ed in, so the camera's other clear bits survive, and nothing here removes it
    // afterwards.
    if (cameras && cameras->GetActiveCamera())
        cameras->GetActiveCamera()->mClearMask |= Camera::kColorBufferBit;
    DrawScene();
}

void GameState::DrawScene()
{
    DrawWorld(false);
}

void GameState::SetParticlesShown(bool shown)
{
    sParticlesShown = shown;
}

bool GameState::GetParticlesShown()
{
    return sParticlesShown;
}

void GameState::DrawWorld(bool fullScene)
{
    // Done before the renderer check, so dead handles are dropped even when there is nothing to
    // draw with.
    mDrawables.Purge();
    mEmitters.Purge();
    GraphicsManager* graphics = System::Instance()->mGraphicsManager;
    if (!graphics)
        return;
    GameObjectGroup noEmitters;
    // With particles off, an empty local group takes the place of mEmitters in both passes.
    // mEmitters itself is kept up to date, so switching the option back on shows its particles at
    // the next draw.
    GameObjectGroup& emitters = sParticlesShown ? static_cast<GameObjectGroup&>(mEmitters) : noEmitters;
    {
        ProfileScope timer("PrepareObjects");
        graphics->ShadowMapProcess(mDrawables, emitters, mLights);
    }
    // A termination signal during the frame: the rest of it would be seen by no one, and the
    // quit would wait for it.
    if (plat::QuitRequested())
        return;
    {
        ProfileScope timer("DrawObjects");
        graphics->Process(mDrawables, emitters, mLights, fullScene);
    }
    // Asked again because the signal may have arrived during the scene pass.
    if (plat::QuitRequested())
        return;
    graphics->DebugDraw();
    mUIObjects.Purge();
    mTexts.Purge();
    graphics->DrawUI(mUIObjects, mTexts);
}

// The base ignores such elements without logging; a state with elements of its own overrides this.
void GameState::ParseLevelElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

bool GameState::IsLeavingLevel()
{
    return false;
}

void GameState::SaveLevelElements(tinyxml2::XMLDocument&, tinyxml2::XMLElement&)
{
}

void GameState::SortUIObjects()
{
    mDrawables.Purge();
    // Copied first: members move out of mDrawables during the walk.
    std::vector<GameObjectHandle> drawables;
    drawables.reserve(mDrawables.Size());
    for (const auto& entry : mDrawables.mHandles)
        drawables.push_back(entry.second);
    for (const GameObjectHandle& handle : drawables)
    {
        if (!handle.IsValid())
        {
            // The purge above should have left no such handle. If execution continues, the entry
            // is erased by its ID, because there is no object to ask for components.
            NOX_ASSERT(false);
            mDrawables.mHandles.erase(handle.mID);
            continue;
        }
        if (handle->HasComponent(NOX_CT_UI))
        {
            // The handle refers to the local copy, so removing the entry from mDrawables cannot
            // invalidate it between or after these calls.
            mUIObjects.Add(handle);
            mDrawables.Remove(handle);
        }
    }
}

// An invalid handle is ignored. The UI component is not checked here, unlike in SortUIObjects, so
// the caller must pass an object that belongs to the UI pass; otherwise it vanishes from the scene
// passes.
void GameState::AddUIObject(const GameObjectHandle& handle)
{
    if (!handle.IsValid())
        return;
    mUIObjects.Add(handle);
    mDrawables.Remove(handle);
}
} // namespace nox
