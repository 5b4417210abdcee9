// The editor's files: saving the running level (and the undo history's snapshots of it),
// numbered backups of what a save overwrites, new and other levels, and prefabs.
//
// Names typed into the File bar are file names, never paths: a name that is empty, holds a
// folder separator, ".." or a control character is refused with a box, as is the template
// level's name. Level names keep the case the levels folder gives them and are compared
// as lower-cased copies.
#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "ui/TextComponent.h"
#include "ui/UIComponent.h"
#include "ui/UISpace.h"
#include "world/LevelLoader.h"

#include "platform/Dialog.h"
#include "platform/Files.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cctype>
#include <string>
#include <vector>

std::string LevelEditor::sSaveFileName;
const char* const LevelEditor::sNewLevelName = "NewLevel.xml";

namespace
{
const char kTemplateLevel[] = "level_empty.xml";
// The camera spline archetype of the level files.
const char kCameraSpline[] = "CameraSplineObject.xml";
const char kHero[] = "Hero.xml";
// The stream gun's beams: the gun makes them again whenever it starts.
const char* const kGunBeams[] = {"GunBeam3.xml", "GunBeam5.xml"};

nox::System* Sys()
{
    return nox::System::Instance();
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file name that stays in the folder it is joined to.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

// The archetype file name of an object: its master's when it has one.
const std::string& ArchetypeOf(const nox::GameObject& object)
{
    return object.mMaster ? object.mMaster->mArchetypeName : object.mArchetypeName;
}

std::string DocumentText(const tinyxml2::XMLDocument& document)
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr(), printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0);
}

// A user file through a temporary file and a rename; the old file stays when it fails,
// and `error` says why.
bool WriteDocument(const std::string& path, const tinyxml2::XMLDocument& document, std::string& error)
{
    return plat::WriteFileAtomic(plat::ToNativePath(path), DocumentText(document), &error);
}

// The object's matrices follow its new transform.
void MarkMoved(nox::GameObject& object)
{
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}

// The level's camera splines: the spline archetype's objects, or those typed as camera
// splines, that hang under nothing; the editor's own camera objects are not among them.
bool IsCameraSpline(const nox::GameObject& object)
{
    const u32 types = object.GetTypeMask();
    if ((types & (GAME_GOT_EDITOR_CAMERA_OBJ | GAME_GOT_GIZMO)) != 0)
        return false;
    if (ArchetypeOf(object) != kCameraSpline && (types & NOX_GOT_CAMERA_SPLINE) == 0)
        return false;
    const nox::AttachmentComponent* attachment = object.mAttachmentComponent;
    return !attachment || !attachment->HasRoot();
}

// An "Object" element of that type is a camera spline: the spline archetype, or an archetype
// typed as one.
bool IsCameraSplineArchetype(const std::string& type)
{
    if (type == kCameraSpline)
        return true;
    const nox::GameObjectManager* manager = Sys()->mObjectManager;
    const nox::GameObject* master = manager ? manager->FindMaster(HashString(type)) : nullptr;
    return master && (master->GetTypeMask() & NOX_GOT_CAMERA_SPLINE) != 0;
}

// How far the layout moved the object towards a window edge when it started: its text and
// its user interface each move it by their flush for the window's display mode.
glm::vec3 LayoutShift(const nox::GameObject& object)
{
    const nox::Window* window = Sys()->mWindow;
    const int width = window ? window->mModeWidth : nox::kUIReferenceWidth;
    const int height = window ? window->mModeHeight : nox::kUIReferenceHeight;
    int flushes[2] = {NOX_UI_FLUSH_NONE, NOX_UI_FLUSH_NONE};
    if (const nox::TextComponent* text = object.FindComponent<nox::TextComponent>())
        flushes[0] = text->GetFlushType();
    if (const nox::UIComponent* ui = object.FindComponent<nox::UIComponent>())
        flushes[1] = ui->GetFlushType();
    glm::vec3 shift(0.0f);
    for (const int flush : flushes)
        shift += nox::FlushedPosition(glm::vec3(0.0f), flush, width, height);
    return shift;
}

// The objects a save writes, for the time of the save, as the level file gives them: a user
// interface's behaviours put back what they animate (the button under the pointer is
// written as it rests, and every button with the depth of its scale), and for a level an
// object kept at a window edge stands where the level put it, before the layout moved it
// (the next start moves it again). Each object is put back as it stood when the save ends.
class AsWritten
{
public:
    AsWritten(const nox::GameObjectGroup& objects, bool laidOut)
    {
        for (const auto& entry : objects.mHandles)
        {
            if (!entry.second.IsValid())
                continue;
            nox::GameObject& object = *entry.second.mObject;
            nox::UIComponent* ui = object.FindComponent<nox::UIComponent>();
            const glm::vec3 shift = laidOut ? LayoutShift(object) : glm::vec3(0.0f);
            if (!ui && shift == glm::vec3(0.0f))
                continue;
            nox::GraphicsComponent* graphics = object.mGraphicsComponent;
            mKept.push_back({&object, object.mPosition, object.mScale, graphics ? graphics->mColor : nox::Color()});
            if (ui)
                ui->Rest();
            object.mPosition -= shift;
            MarkMoved(object);
        }
    }

    ~AsWritten()
    {
        for (const Kept& kept : mKept)
        {
            kept.object->mPosition = kept.position;
            kept.object->SetScale(kept.scale);
            if (kept.object->mGraphicsComponent)
                kept.object->mGraphicsComponent->mColor = kept.color;
            MarkMoved(*kept.object);
        }
    }

    AsWritten(const AsWritten&) = delete;
    AsWritten& operator=(const AsWritten&) = delete;

private:
    struct Kept
    {
        nox::GameObject* object;
        glm::vec3 position;
        glm::vec3 scale;
        nox::Color color;
    };
    std::vector<Kept> mKept;
};

void RefuseName(const std::string& text)
{
    plat::ShowMessageBox("Invalid save filename", text.c_str(), true);
}
} // namespace

// "Invalid save filename" boxes name what is wrong; the template level is never written.
bool LevelEditor::SaveLevel(tinyxml2::XMLDocument* document, bool force)
{
    std::string name = sSaveFileName;
    if (!IsPlainFileName(name))
    {
        RefuseName("A level file name must not be empty or hold a folder, \"..\" or a control character: " + name);
        return false;
    }
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".xml") != 0)
        name += ".xml";
    if (Lower(name) == kTemplateLevel)
    {
        RefuseName("Cannot save over Level_Empty.xml, please set a new name");
        return false;
    }
    nox::LevelLoader* loader = mState ? mState->GetLevelLoader() : nullptr;
    if (!loader)
        return false;
    const std::string path = nox::PathManager::Instance()->GetPath(NOX_PATH_LEVELS, name);

    if (CurrentMode() == kStopMode || force)
    {
        if (!document)
        {
            BackupFile(path);
            mRebuildFileBarPending = true;
        }
        if (!SerializeLevel(path, document))
        {
            // The name stays in "Filename" for the designer to mend; the next save goes
            // there again.
            mKeepSaveNamePending = !document;
            return false;
        }
        if (document)
        {
            // A snapshot is handed back to the state when it is restored. The editor never
            // changes the level's music, and reading its tracks and layers again would add
            // them a second time.
            if (tinyxml2::XMLElement* root = document->RootElement())
                for (const char* name : {"BGM", "AudioLayering"})
                    while (tinyxml2::XMLElement* music = root->FirstChildElement(name))
                        root->DeleteChild(music);
            return true;
        }
        // What was written is the loader's level now, so the restart makes the objects from
        // the file. Reading the file again would hand the state its music, layers and skies a
        // second time.
        mLevelName = name;
        RestartLevel();
        return true;
    }

    // Outside Stop mode the level runs on from where play took it: only the camera splines,
    // which are edited while it runs, go back into the level as it was last loaded. The
    // game's spline archetype is named "CameraSpline.xml"; splines of other archetypes are
    // known by their type.
    NOX_ASSERT(!document);
    if (document)
        return false;
    mRebuildFileBarPending = true;
    BackupFile(path);
    std::vector<nox::GameObjectHandle> splines;
    for (const auto& entry : mState->mStateObjects.mHandles)
    {
        const nox::GameObjectHandle& handle = entry.second;
        if (handle.IsValid() && IsCameraSpline(*handle.mObject))
            splines.push_back(handle);
    }
    tinyxml2::XMLDocument* level = loader->mDocument;
    tinyxml2::XMLElement* root = level ? level->FirstChildElement() : nullptr;
    tinyxml2::XMLElement* init = root ? root->FirstChildElement("Init") : nullptr;
    tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr;
    if (!objects)
    {
        NOX_LOG(1) << "LevelEditor::SaveLevel | The level as loaded has no objects list; nothing was written to "
                   << path << std::endl;
        return false;
    }
    for (tinyxml2::XMLElement* child = objects->FirstChildElement(); child;)
    {
        tinyxml2::XMLElement* next = child->NextSiblingElement();
        const char* type = child->Attribute("Type");
        if (type && IsCameraSplineArchetype(type))
            objects->DeleteChild(child);
        child = next;
    }
    for (const nox::GameObjectHandle& spline : splines)
        nox::LevelLoader::SaveObjectInstance(spline, objects, level);
    std::string error;
    if (!WriteDocument(path, *level, error))
    {
        NOX_LOG(2) << nox::LogLineWithPath("LevelLoader::SaveXMLFile | Failed to save ", path, ": " + error)
                   << std::endl;
        return false;
    }
    // The level runs on as play left it, so the save looks like nothing happened: say what it
    // wrote, and what it did not.
    NOX_LOG(1) << "LevelEditor::SaveLevel | Outside Stop mode only the camera splines were written to " << path
               << "; the level's other changes are not saved (Stop mode, F1, saves the whole level)" << std::endl;
    return true;
}

void LevelEditor::LevelObjects(nox::GameObjectGroup& objects) const
{
    objects.Clear();
    if (!mState)
        return;
    // Every object the state made, its user interface among them.
    objects.Add(mState->mStateObjects);
    objects.Add(mState->mUIObjects);
    objects.Purge();
    // The heads-up objects the state makes for itself whenever it starts.
    const nox::GameObjectHandle* const headsUp[] = {
        &mState->mCrosshair, &mState->mClockFace, &mState->mClockLongHand, &mState->mClockShortHand,
        &mState->mBarTop,    &mState->mBarBottom, &mState->mFadeIn,        &mState->mExitFade,
        &mState->mDeathText, &mState->mResumeText};
    for (const nox::GameObjectHandle* handle : headsUp)
        if (handle->mID != 0)
            objects.Remove(*handle);
    // The key-frame timeline's strip, its key markers and tooltip.
    objects.Remove(mTimelineObjects);

    std::vector<nox::GameObjectHandle> dropped;
    for (const auto& entry : objects.mHandles)
    {
        nox::GameObject& object = *entry.second.mObject;
        const u32 types = object.GetTypeMask();
        const std::string& archetype = ArchetypeOf(object);
        bool drop = object.HasComponent(GAME_CT_SOUNDREWIND) ||
                    (object.HasComponent(NOX_CT_UI) && !(types & GAME_GOT_UI_NEED_SAVING)) ||
                    (types & (GAME_GOT_GIZMO | GAME_GOT_GUN_SPLINE | GAME_GOT_EDITOR_HIDDEN_OBJ)) != 0 ||
                    std::find(std::begin(kGunBeams), std::end(kGunBeams), archetype) != std::end(kGunBeams);
        if (!drop)
        {
            // Every object has one; the accessor reports one that does not and adds it.
            nox::AttachmentComponent* attachment =
                object.mAttachmentComponent ? object.mAttachmentComponent : object.GetAttachmentComponent();
            drop = attachment && attachment->HasRoot();
        }
        if (drop)
            dropped.push_back(entry.second);
    }
    for (const nox::GameObjectHandle& handle : dropped)
        objects.Remove(handle);
}

bool LevelEditor::SerializeLevel(const std::string& path, tinyxml2::XMLDocument* document)
{
    nox::LevelLoader* loader = mState ? mState->GetLevelLoader() : nullptr;
    if (!loader)
        return false;
    nox::GameObjectGroup objects;
    LevelObjects(objects);
    const AsWritten asWritten(objects, true);
    return loader->SaveXMLFile(path, sSaveFileName, objects, document);
}

bool LevelEditor::BackupFile(const std::string& path)
{
    return nox::LevelLoader::BackupFile(path);
}

void LevelEditor::NewLevel()
{
    const int mode = CurrentMode();
    bool change = false;
    if (mode == kPauseMode || mode == kPlayMode)
    {
        change = plat::AskQuestion("Creating new level", "Are you sure you want to create a new level? ",
                                   plat::QuestionButtons::OkCancel) == plat::Answer::Ok;
    }
    else if (mode == kStopMode)
    {
        const plat::Answer answer =
            plat::AskQuestion("Creating new level", "Do you want to save before creating a new level?",
                              plat::QuestionButtons::YesNoCancel);
        // Yes goes on only once the level is saved.
        change = answer == plat::Answer::No || (answer == plat::Answer::Yes && SaveLevel(nullptr, false));
    }
    else
        NOX_ASSERT(false);
    if (change)
        if (nox::GameStateManager* states = Sys()->mStateManager)
            states->ChangeState<GameplayState>("Level_Empty.xml");
}

void LevelEditor::LoadLevel(int index)
{
    if (index == mLoadedLevelIndex)
        return;
    if (index < 0 || static_cast<size_t>(index) >= mLevelFiles.size())
        return;
    const std::string name = mLevelFiles[static_cast<size_t>(index)];
    const int mode = CurrentMode();
    bool change = false;
    if (mode == kPauseMode || mode == kPlayMode)
    {
        change = plat::AskQuestion("Loading new level", ("Are you sure you want to load " + name).c_str(),
                                   plat::QuestionButtons::OkCancel) == plat::Answer::Ok;
    }
    else if (mode == kStopMode)
    {
        const plat::Answer answer = plat::AskQuestion(
            "Loading new level", "Do you want to save before loading a new level?", plat::QuestionButtons::YesNoCancel);
        change = answer == plat::Answer::No || (answer == plat::Answer::Yes && SaveLevel(nullptr, false));
    }
    else
        NOX_ASSERT(false);
    if (change)
        if (nox::GameStateManager* states = Sys()->mStateManager)
            states->ChangeState<GameplayState>(name);
}

void LevelEditor::SavePrefabXML()
{
    if (CurrentMode() != kStopMode)
        return;
    mSelection.Purge();
    if (mSelection.Size() == 0)
        return;
    if (mSelection.Size() == 1 && ArchetypeOf(*mSelection.mHandles.begin()->second.mObject) == kHero)
    {
        NOX_LOG(2) << "Hero object cannot be saved" << std::endl;
        return;
    }
    if (!IsPlainFileName(mPrefabName))
    {
        RefuseName("A prefab name must not be empty or hold a folder, \"..\" or a control character: " + mPrefabName);
        return;
    }
    mRebuildCreateBarPending = true;
    const std::string path = nox::PathManager::Instance()->GetPath(NOX_PATH_PREFAB, mPrefabName + ".xml");
    BackupFile(path);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Objects");
    document.InsertEndChild(root);
    const AsWritten asWritten(mSelection, false);
    for (const auto& entry : mSelection.mHandles)
    {
        nox::GameObject& object = *entry.second.mObject;
        if (ArchetypeOf(object) == kHero)
        {
            NOX_LOG(2) << "Hero object cannot be saved" << std::endl;
            continue;
        }
        const glm::vec3 position = object.mPosition;
        object.mPosition = position - mSelectionCentre;
        MarkMoved(object);
        nox::LevelLoader::SaveObjectInstance(entry.second, root, &document);
        object.mPosition = position;
        MarkMoved(object);
    }
    // The prefab folder is made on the first save.
    plat::CreateFolder(plat::ToNativePath(nox::PathManager::Instance()->GetPath(NOX_PATH_PREFAB, "")));
    std::string error;
    if (!WriteDocument(path, document, error))
        NOX_LOG(2) << nox::LogLineWithPath("LevelEditor::SavePrefabXML | Failed to save ", path, ": " + error)
                   << std::endl;
}

void LevelEditor::CreatePrefabXML(const std::string& fileName)
{
    const std::string path = nox::PathManager::Instance()->GetPath(NOX_PATH_PREFAB, fileName);
    tinyxml2::XMLDocument document;
    if (!IsPlainFileName(fileName) || !nox::ReadXMLDocument(path, document))
    {
        NOX_LOG(2) << "LevelEditor::CreatePrefabXML | Failed to load " << path << std::endl;
        return;
    }
    tinyxml2::XMLElement* root = document.RootElement();
    nox::GameObjectManager* manager = Sys()->mObjectManager;
    nox::LevelLoader* loader = mState ? mState->GetLevelLoader() : nullptr;
    if (!root || !manager || !loader)
        return;

    mUndoStack.Push();
    ClearSelection();
    glm::vec3 spawn(0.0f);
    if (mCamera)
    {
        const glm::mat3 rotation = glm::mat3_cast(mCamera->GetOrientation());
        spawn = mCamera->mPosition - 100.0f * rotation[2];
    }
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
        if (!attribute)
            continue;
        const std::string archetype = attribute->Value();
        // The prefab file is outside input: its archetypes stay in the objects folder.
        if (!nox::IsAssetName(archetype))
        {
            NOX_LOG(2) << "LevelEditor::CreatePrefabXML | Refusing archetype " << archetype << " in " << path
                       << std::endl;
            continue;
        }
        const nox::GameObjectHandle handle =
            manager->MakeInstanceAt(archetype, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!handle.IsValid())
            continue;
        SelectObject(handle);
        nox::GameObject& object = *handle.mObject;
        loader->ApplyObjectSettings(object, element->FirstChildElement());
        object.mPosition += spawn;
        object.mPrevPosition = object.mPosition;
        MarkMoved(object);
    }
    mPlacingNewObjects = true;
    // The new objects follow the mouse on the move gizmo, which stands at their centre: they
    // were selected before they took their places.
    UpdateGizmo();
    SetGizmoType(Gizmo::kTranslation);
    Gizmo::Create(mGizmo, mGizmoType, mSelectionCentre);
}

void LevelEditor::HandlePrefabKey()
{
    const nox::Input* input = Sys()->mInput;
    if (!input || mPlacingNewObjects || mPrefabFiles.empty())
        return;
    if (input->IsKeyPressed(kKeyShift) || !input->IsKeyTriggered(kKeyD))
        return;
    const size_t index = mPrefabListIndex >= 0 && static_cast<size_t>(mPrefabListIndex) < mPrefabFiles.size()
                             ? static_cast<size_t>(mPrefabListIndex)
                             : 0;
    CreatePrefabXML(mPrefabFiles[index]);
}
