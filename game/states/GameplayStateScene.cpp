// GameplayState's level elements and drawing.
#include "audio/AudioLayeringManager.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/GameOptions.h"
#include "game/LevelEditorHooks.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "graphics/GraphicsManager.h"
#include "grid/GridManager.h"
#include "nox/Config.h"
#include "physics/PhysicsManager.h"
#include "world/TileManager.h"

#include <algorithm>
#include <tinyxml2.h>

#include <sstream>

// Turns level file elements into state and manager settings, writes part of them back on save, and
// draws the frame. Parsing handles one element per call and ignores names it does not know;
// elements for a manager that is absent are skipped. Saving first removes the old elements it is
// about to replace, so saving over an existing document does not double them. Drawing lends faded
// alphas to the objects hiding the hero for the main pass only, then puts their own alphas back.
void GameplayState::ParseLevelElement(const std::string& name, const std::string& text,
                                      const tinyxml2::XMLElement* element)
{
    nox::System* system = nox::System::Instance();
    if (name == "TimeRewind")
    {
        mRewind->ParseXmlElement(element);
    }
    else if (name == "Skyboxes")
    {
        mSkyboxDescriptions = ParseSkyboxes(element, SkyboxDescription());
    }
    else if (name == "FogColor")
    {
        if (system->mGraphicsManager)
        {
            std::istringstream in(text);
            nox::ReadColor(in, system->mGraphicsManager->mFogColor);
        }
    }
    else if (name == "HexGrid")
    {
        if (system->mGridManager)
            system->mGridManager->LoadGridFile(text);
    }
    else if (name == "HexMesh")
    {
        const tinyxml2::XMLAttribute* count = element ? element->FirstAttribute() : nullptr;
        if (count && system->mTileManager)
        {
            // The comparison is unsigned, so a negative count becomes a huge value and is cut to
            // kMaxLevelMeshes, just like one that is too large.
            const u32 files = std::min<u32>(nox::ReadXMLInt(count), nox::TileManager::kMaxLevelMeshes);
            system->mTileManager->LoadLevelMeshes(text, static_cast<s32>(files));
        }
    }
    else if (name == "HexTile")
    {
        // The shipping build draws the tiles from the meshes generated from them.
#if NOX_EDITOR
        if (system->mTileManager)
            system->mTileManager->LoadTileFile(text);
#endif
    }
    else if (name == "MaxContactIteration")
    {
        // Text that does not parse leaves the resolver's present iteration count as it was.
        unsigned value = 0;
        if (nox::ParseXMLText(text, value) && system->mPhysicsManager)
            system->mPhysicsManager->mContactResolver.mIterations = value;
    }
    else if (name == "GlobalAmbient")
    {
        if (system->mGraphicsManager)
        {
            std::istringstream in(text);
            nox::ReadColor(in, system->mGraphicsManager->mGlobalAmbient);
        }
    }
    else if (name == "BGM")
    {
        // Each BGM element appends a track, so file order is list order, and saving writes the
        // names back in that same order.
        mBGMs.push_back(BGMEntry{text, 0});
    }
    else if (name == "AudioLayering")
    {
        if (nox::AudioLayeringManager* layering = system->mAudioLayeringManager)
            layering->ParseXmlElement(element);
    }
}

void GameplayState::SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root)
{
    nox::GameState::SaveLevelElements(document, root);
    // The root may hold the elements of the file written over; every one of them is read
    // again on load, so the old ones go before the state writes what it holds now.
    for (const char* name : {"BGM", "TimeRewind"})
        while (tinyxml2::XMLElement* old = root.FirstChildElement(name))
            root.DeleteChild(old);
    for (const BGMEntry& track : mBGMs)
        nox::AppendXMLTextElement(&root, &document, "BGM", track.mName);
    if (tinyxml2::XMLElement* old = root.FirstChildElement("Skyboxes"))
        root.DeleteChild(old);
    WriteSkyboxes(document, root, mSkyboxDescriptions);
    if (nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager)
        layering->SaveXml(document, root, kAudioLayeringConditionTypes);
    // Must stay last: with global rewind enabled the function ends here and the file holds no
    // TimeRewind element, the old one having been removed above. Anything added below would be
    // saved only when rewind is disabled.
    if (mRewind->IsGlobalRewindEnabled())
        return;
    tinyxml2::XMLElement* rewind = document.NewElement("TimeRewind");
    tinyxml2::XMLElement* enabled = document.NewElement("GlobalRewindEnabled");
    enabled->SetText("0");
    rewind->InsertEndChild(enabled);
    root.InsertEndChild(rewind);
}

void GameplayState::Draw()
{
    // The level editor draws in the state's place (in Game mode the scene only, in its
    // other modes the scene and its bars); without one the state draws its scene.
#if NOX_EDITOR
    if (DrawLevelEditor(mLevelEditor))
        return;
#endif
    nox::GameState::Draw();
}

void GameplayState::DrawScene()
{
    mDrawables.Purge();
    mEmitters.Purge();
    nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager;
    if (!graphics)
        return;
    // With particles switched off, both passes below get this empty group in place of mEmitters.
    nox::GameObjectGroup noEmitters;
    nox::GameObjectGroup& emitters = GetParticlesOption() ? static_cast<nox::GameObjectGroup&>(mEmitters) : noEmitters;
    {
        nox::ProfileScope timer("PrepareObjects");
        graphics->ShadowMapProcess(mDrawables, emitters, mLights);
    }
    // Comes after the shadow pass, which therefore still sees the objects' own alphas. An object
    // with alpha 255 that starts hiding the hero is drawn at 245, then 10 lower each frame down to
    // 135, then held at 127; once clear it climbs by 20 a frame back to 255.
    FadeObstructingObjects();
    {
        nox::ProfileScope timer("DrawObjects");
        graphics->Process(mDrawables, emitters, mLights, true);
    }
    // Needs the alphas recorded by the fade above, so nothing may add to mObstructingObjsAlphas
    // between the two calls. Without it the next fade would take the lowered alpha for the
    // object's own and halve it again.
    RestoreObstructingObjects();
    // Runs before the debug and interface drawing, so those go on top of its result.
    if (GetPostProcessingOption() && mPostPro)
        mPostPro->Render(mRewind->GetAppliedSpeed(), mRewind->IsRewinding());
    graphics->DebugDraw();
    mUIObjects.Purge();
    mTexts.Purge();
    graphics->DrawUI(mUIObjects, mTexts);
    if (mShowStats)
        graphics->DrawStats();
}
