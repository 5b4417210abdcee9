// Writing levels back: the editor's save and undo snapshots, single objects as differences
// from their archetypes, and the dependency list rebuilt from what the state loaded.
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsManager.h"
#include "grid/GridManager.h"
#include "nox/Config.h"
#include "objects/Component.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "world/LevelDependencies.h"
#include "world/LevelLoader.h"
#include "world/TileManager.h"

#include "platform/Files.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace nox
{
namespace
{
std::string DocumentText(tinyxml2::XMLDocument& document)
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}

#if NOX_EDITOR
// Why the save of `path` cannot be written for a name the file system refuses, the level's
// own or that of a side file it writes (grid, tiles and their model, named after
// `baseName`), as what the failure line says after the path; "" when every name fits.
std::string SaveNameTooLong(const std::string& path, const std::string& baseName)
{
    const std::string own = plat::NameTooLongReason(plat::ToNativePath(path));
    if (!own.empty())
        return ": " + own;
    System* system = System::Instance();
    PathManager* paths = PathManager::Instance();
    struct SideFile
    {
        const char* kind;
        std::string name;
        NOX_PATH_TYPE folder;
    };
    std::vector<SideFile> sideFiles;
    if (system->mGridManager && system->mGridManager->GetCellCount() > 0)
        sideFiles.push_back({"grid", baseName + ".NOXGrid", NOX_PATH_GRIDS});
    if (const TileManager* tiles = system->mTileManager; tiles && tiles->GetTileCount() > 0)
    {
        sideFiles.push_back({"tile", baseName + ".NOXTile", NOX_PATH_TILE});
        const std::size_t meshes = tiles->GetMeshContainers().size();
        sideFiles.push_back(
            {"tile model", baseName + ".NOXModel" + std::to_string(meshes > 0 ? meshes - 1 : 0), NOX_PATH_MESHES});
    }
    for (const SideFile& side : sideFiles)
    {
        // The side file's name is the level's again: its end, which differs, is enough.
        const std::string reason = plat::NameTooLongReason(plat::ToNativePath(paths->GetPath(side.folder, side.name)));
        if (!reason.empty())
            return std::string(": its ") + side.kind + " file " + ShortenedForLog(side.name, 32) + ": " + reason;
    }
    return std::string();
}

void DeleteFirstChild(tinyxml2::XMLElement* parent, const char* name)
{
    if (tinyxml2::XMLElement* child = parent->FirstChildElement(name))
        parent->DeleteChild(child);
}
#endif

void DeleteEveryChild(tinyxml2::XMLElement* parent, const char* name)
{
    while (tinyxml2::XMLElement* child = parent->FirstChildElement(name))
        parent->DeleteChild(child);
}

// More backups than any folder will hold: the search for a free name ends there.
const int kMaxBackups = 100000;
} // namespace

bool LevelLoader::BackupFile(const std::string& path)
{
    const std::string native = plat::ToNativePath(path);
    std::string bytes;
    if (!plat::ReadFile(native, bytes))
        return true;
    // An existing backup is never written over, whatever it holds.
    std::string backup;
    for (int n = 0; n < kMaxBackups; ++n)
    {
        const std::string candidate = native + ".bak" + std::to_string(n);
        if (!plat::FileExists(candidate))
        {
            backup = candidate;
            break;
        }
    }
    if (backup.empty())
    {
        NOX_LOG(2) << LogLineWithPath("LevelLoader::BackupFile | No free backup name for ", path, "") << std::endl;
        return false;
    }
    // A file the XML library reads is kept as it writes it; one it cannot read is kept as
    // it is, so nothing of it is lost when the save replaces it.
    tinyxml2::XMLDocument parsed;
    const bool xml = parsed.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
    std::string error;
    if (!plat::WriteFileAtomic(backup, xml ? DocumentText(parsed) : bytes, &error))
    {
        NOX_LOG(2) << LogLineWithPath("LevelLoader::BackupFile | Failed to save ", backup, ": " + error) << std::endl;
        return false;
    }
    return true;
}

#if NOX_EDITOR
bool LevelLoader::SaveXMLFile(const std::string& path, const std::string& baseName, const GameObjectGroup& objects,
                              tinyxml2::XMLDocument* target)
{
    System* system = System::Instance();
    const bool toFile = target == nullptr;
    if (toFile)
    {
        // Checked before anything is written: a name the file system refuses would otherwise
        // stop the save half way, the level or its side files written and the rest not.
        const std::string tooLong = SaveNameTooLong(path, baseName);
        if (!tooLong.empty())
        {
            NOX_LOG(2) << LogLineWithPath("LevelLoader::SaveXMLFile | Failed to save ", path, tooLong) << std::endl;
            return false;
        }
    }
    // A save is built apart and only becomes the loader's document once it is on disk, so a
    // failed write leaves the running level's data as it was.
    tinyxml2::XMLDocument* document = toFile ? new tinyxml2::XMLDocument() : target;

    // The file's other elements (its dependencies and the state's settings) stay as they
    // are. A snapshot starts from the running level rather than from whatever file the save
    // name points at; a save under a new name starts from the running level too, so that it
    // keeps its dependencies and settings.
    if (toFile)
    {
        if (!ReadXMLDocument(path, *document) && mDocument)
            mDocument->DeepCopy(document);
    }
    else if (mDocument)
        mDocument->DeepCopy(document);
    else
        ReadXMLDocument(path, *document);

    tinyxml2::XMLElement* root = document->FirstChildElement();
    tinyxml2::XMLElement* init = nullptr;
    if (!root)
    {
        document->Clear();
        root = document->NewElement("Level");
        document->InsertEndChild(root);
        init = document->NewElement("Init");
        root->InsertEndChild(init);
    }
    else
    {
        // The last "Init" is the one the loader reads.
        for (tinyxml2::XMLElement* element = root->FirstChildElement("Init"); element;
             element = element->NextSiblingElement("Init"))
            init = element;
        if (init)
            init->DeleteChildren();
        else
        {
            init = document->NewElement("Init");
            root->InsertEndChild(init);
        }
    }

    // The editor paints no tiles: a snapshot keeps the level's grid, tile and tile-mesh
    // elements exactly as the level holds them, since it writes none of their side files.
    if (toFile)
    {
        DeleteFirstChild(root, "HexGrid");
        GridManager* grid = system->mGridManager;
        if (grid && grid->GetCellCount() > 0)
        {
            const std::string gridFile = baseName + ".NOXGrid";
            grid->SaveGridFile(gridFile);
            AppendXMLTextElement(root, document, "HexGrid", gridFile);
        }
    }

    if (GraphicsManager* graphics = system->mGraphicsManager)
    {
        DeleteFirstChild(root, "GlobalAmbient");
        WriteXMLElement<Color>(root, document, "GlobalAmbient", graphics->mGlobalAmbient);
        DeleteFirstChild(root, "FogColor");
        WriteXMLElement<Color>(root, document, "FogColor", graphics->mFogColor);
    }

    if (toFile)
    {
        DeleteEveryChild(root, "HexMesh");
        DeleteFirstChild(root, "HexTile");
        TileManager* tiles = system->mTileManager;
        if (tiles && tiles->GetTileCount() > 0)
        {
            const std::string tileFile = baseName + ".NOXTile";
            const std::string meshName = baseName + ".NOXModel";
            tiles->SaveTileFile(tileFile);
            tiles->SaveLevelMeshes(meshName, true);
            AppendXMLTextElement(root, document, "HexTile", tileFile);
            tinyxml2::XMLElement* meshes = AppendXMLTextElement(root, document, "HexMesh", meshName);
            meshes->SetAttribute("Count", static_cast<int>(tiles->GetMeshContainers().size()));
        }
    }

    if (mOwner)
        mOwner->SaveLevelElements(*document, *root);

    tinyxml2::XMLElement* objectList = document->NewElement("Objects");
    init->InsertEndChild(objectList);
    for (const auto& entry : objects.mHandles)
        SaveObjectInstance(entry.second, objectList, document);

    if (!toFile)
    {
        RepointElements(document);
        return true;
    }

    std::string error;
    if (!plat::WriteFileAtomic(plat::ToNativePath(path), DocumentText(*document), &error))
    {
        NOX_LOG(2) << LogLineWithPath("LevelLoader::SaveXMLFile | Failed to save ", path, ": " + error) << std::endl;
        delete document;
        return false;
    }
    // The document now is that file's level, whatever the loader read its objects from
    // before (an undo snapshot among them): a restart makes them from it, and a later
    // dependency save goes to that file too.
    tinyxml2::XMLDocument* old = mDocument;
    mDocument = document;
    mDependenciesSource = document;
    mInitSource = document;
    mFilePath = path;
    RepointElements(document);
    delete old;
    return true;
}

void LevelLoader::SaveObjectInstance(const GameObjectHandle& handle, tinyxml2::XMLElement* parent,
                                     tinyxml2::XMLDocument* document)
{
    if (!handle.IsValid())
        return;
    GameObject* object = handle.operator->();
    GameObjectManager* manager = System::Instance()->mObjectManager;
    GameObject* master = manager ? manager->FindMaster(object->mArchetypeHash) : nullptr;

    tinyxml2::XMLElement* element = document->NewElement("Object");
    parent->InsertEndChild(element);
    element->SetAttribute("Type", master ? master->mArchetypeName.c_str() : object->mArchetypeName.c_str());

    // Without its archetype an object is written out in full.
    if (!master || object->mName != master->mName)
        WriteXMLElement<std::string>(element, document, "Name", object->mName);
    if (!master || !XMLValuesEqual(object->mPosition, master->mPosition))
        WriteXMLElement<glm::vec3>(element, document, "Position", object->mPosition);
    if (!master || !XMLValuesEqual(object->mOrientation, master->mOrientation))
        WriteQuatElement(element, document, "Rotation", object->mOrientation);
    if (!master || !XMLValuesEqual(object->mScale, master->mScale))
        WriteXMLElement<glm::vec3>(element, document, "Scale", object->mScale);

    for (const GameObject::ComponentEntry& entry : object->GetComponents())
        entry.mComponent->SaveComponentXML(element, document, master);
}
#endif

bool LevelLoader::SaveDependencies()
{
    if (!mDocument)
    {
        NOX_LOG(2) << "LevelLoader::SaveDependencies | No level was loaded from " << mFilePath << "; nothing was saved"
                   << std::endl;
        return false;
    }
    // The list replaces the file's own, its order and comments with it: the file is kept as
    // a backup first, as every save over a level keeps one, and nothing is written without.
    if (!BackupFile(mFilePath))
    {
        NOX_LOG(2) << LogLineWithPath("LevelLoader::SaveDependencies | No backup of ", mFilePath,
                                      " could be kept; nothing was saved")
                   << std::endl;
        return false;
    }

    if (tinyxml2::XMLElement* root = mDocument->FirstChildElement())
    {
        // Every old list goes: the loader reads the last one, which must be the new one.
        DeleteEveryChild(root, "Dependencies");
        tinyxml2::XMLElement* dependencies = mDocument->NewElement("Dependencies");
        root->InsertFirstChild(dependencies);

        std::vector<std::string> names;
        for (const LevelDependencyKind& kind : LevelDependencyKinds())
        {
            dependencies->InsertEndChild(mDocument->NewComment(kind.mComment));
            names.clear();
            kind.mList(names);
            for (const std::string& name : names)
                AppendXMLTextElement(dependencies, mDocument, kind.mElement, name);
        }

        RepointElements(mDocument);
    }

    std::string error;
    if (!plat::WriteFileAtomic(plat::ToNativePath(mFilePath), DocumentText(*mDocument), &error))
    {
        NOX_LOG(2) << LogLineWithPath("LevelLoader::SaveDependencies | Failed to save ", mFilePath, ": " + error)
                   << std::endl;
        return false;
    }
    return true;
}
} // namespace nox
