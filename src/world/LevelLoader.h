// The level file of one game state: reading it, preloading what it lists, making its
// initial objects, and (for the editor) writing it back.
//
// A level file is an XML document in the levels folder. Its root (any name; the writer
// makes "Level") holds "Dependencies" (the archetypes and resources to preload, one
// element per name), "Init" (one or more "Objects" elements with the level's initial
// "Object" and "Random" instances) and any number of further elements that the owning
// state reads itself (ParseLevelElement). Where the root holds several "Dependencies" or
// "Init" elements the last one counts.
//
// The loader keeps the parsed document for the state's lifetime, so a restart makes the
// same instances again without reading the file. mDependencies and mInit point into a
// document: whatever replaces or rewrites the loader's own document re-points them.
//
// Written back, an object holds only what differs from its archetype, and the dependency
// list is rebuilt from what the managers actually loaded for the state.
#pragma once

#include "core/XMLHelpers.h"
#include "nox/Config.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class GameObject;
class GameObjectGroup;

// What a level file exchanges with the game state that owns it: the elements the loader
// does not read itself, and the state's own elements when the level is written back.
// Game states implement it; the loader lies below them and knows them only by this.
class LevelElementHandler
{
public:
    virtual ~LevelElementHandler() {}
    // A level-file element the loader leaves to the state; `text` is empty when the
    // element has none.
    virtual void ParseLevelElement(const std::string& name, const std::string& text,
                                   const tinyxml2::XMLElement* element) = 0;
    // The state's own elements when its level is written back.
    virtual void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) = 0;
};

// The rotation of Euler angles (radians) applied about x, then y, then z.
glm::quat QuatFromEuler(const glm::vec3& radians);

class LevelLoader
{
public:
    // The most instances one "Random" element makes; a larger "Number" is cut to it (logged).
    static constexpr int kMaxRandomInstances = 10000;

    // `targetGroup` receives every instance the loader makes (the owner's level objects).
    LevelLoader(LevelElementHandler* owner, GameObjectGroup* targetGroup);
    // Deletes the document.
    virtual ~LevelLoader();

    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Reads the levels folder's `name` and parses it. A missing or malformed file, or a
    // name that leads out of the levels folder, is logged at level 2 (which of these, with
    // the parser's error and line) and leaves the loader without a document: no
    // dependencies, no objects.
    bool LoadXMLFile(const std::string& name);
    // Reads the root's children: "Dependencies" and "Init" are kept, every other element
    // goes to the owner's ParseLevelElement at once. A document without "Dependencies" or
    // "Init" keeps the previous ones.
    void ParseLevel(tinyxml2::XMLDocument* document);
    // Loads every listed archetype and resource as a per-state one, drawing the loading
    // screen after each while mShowLoadingScreen is set. Loading, here and in InitLevel,
    // stops early once a termination signal asks the game to quit (logged once).
    void LoadDependencies();
    // Unloads every listed sound.
    void UnloadSounds();
    // Makes and initialises the instances of the "Init" section.
    void InitLevel();
    // The "Object" and "Random" elements from `first` on; then every target-group object
    // starts from its placed transform and is initialised.
    void InitObjectInstances(tinyxml2::XMLElement* first);
    // The settings of a "Random" element from `first` on, then that many instances of
    // `archetype` (at most kMaxRandomInstances) placed at random within the box and angles.
    void InitRandomInstances(const std::string& archetype, tinyxml2::XMLElement* first);

    // A child of "Dependencies" the loader does not know; nothing here.
    virtual void ParseOtherDependency(tinyxml2::XMLElement* element);
    // A child of "Init" other than "Objects"; nothing here.
    virtual void ParseOtherInitElement(tinyxml2::XMLElement* element);

#if NOX_EDITOR
    // Writes the level's initial objects (`objects`, in their group order) and the settings
    // the editor changes into the file `path` (game form, e.g. "assets\levels\a.xml"),
    // with the grid, tile and tile-mesh side files named `baseName` + their extension.
    // With a `target` document (an undo snapshot) the running level's content is rewritten
    // into it, its grid and tile elements passing through unchanged, and nothing goes to
    // disk. Written to the file, the document becomes the loader's own, its objects the
    // ones the next initialisation makes. A file that cannot be written is logged, leaves
    // the loader's document as it was and gives false.
    bool SaveXMLFile(const std::string& path, const std::string& baseName, const GameObjectGroup& objects,
                     tinyxml2::XMLDocument* target);
    // Appends an "Object" element with what differs from the object's archetype; nothing
    // for a handle that no longer resolves.
    static void SaveObjectInstance(const GameObjectHandle& handle, tinyxml2::XMLElement* parent,
                                   tinyxml2::XMLDocument* document);
    // Parses a copy of `snapshot` (an undo snapshot) that the loader keeps: the restarts that
    // follow build from it whatever later becomes of the snapshot's own document. A document
    // without a root element changes nothing and gives false.
    bool ParseSnapshot(const tinyxml2::XMLDocument& snapshot);
#endif
    // Rebuilds "Dependencies" from what the managers loaded for the state and writes the
    // level file, after keeping the old one as a backup (BackupFile). False, logged, when
    // nothing was written: without a loaded level, without a backup, or when the write
    // fails (the file then stays as it was).
    bool SaveDependencies();
    // Copies the file at `path` (game form) to its first free backup name, path + ".bak" + n
    // (n from 0; an existing backup is never written over). A file the XML library reads is
    // kept as it writes it again, any other byte for byte. Nothing for a missing or
    // unreadable file. False, logged, when the backup could not be written.
    static bool BackupFile(const std::string& path);
    // The level file the loader read or last wrote, as the state names it: its path without
    // the levels folder.
    std::string GetLevelFileName() const;

    tinyxml2::XMLDocument* mDocument;
    // Levels folder + level file name: the file SaveDependencies writes.
    std::string mFilePath;
    // First child elements of "Dependencies" and "Init", or null.
    tinyxml2::XMLElement* mDependencies;
    tinyxml2::XMLElement* mInit;
    LevelElementHandler* mOwner;
    GameObjectGroup* mTargetGroup;
    u8 mShowLoadingScreen;

    // The instance settings from `first` on ("Position", "Scale", "Rotation",
    // "EulerRotation", "Name", "Component") into the object; other elements are ignored.
    void ApplyObjectSettings(GameObject& object, tinyxml2::XMLElement* first);

private:
    // The override of one "Component" element; a type the archetype lacks is added, after a
    // level-2 message naming the object and the component.
    void ApplyComponentOverride(GameObject& object, tinyxml2::XMLElement* element);
    // True once the game was asked to quit; the first time, logs that loading stops at `where`.
    bool StopLoading(const char* where);
    void DrawLoadingScreen();
    // After `document` was rewritten: mDependencies and mInit, where they were taken from
    // it (or are unset and it is the loader's own), point at its current elements again.
    void RepointElements(tinyxml2::XMLDocument* document);

    // The documents mDependencies and mInit were taken from (an undo snapshot may differ
    // from the loader's own).
    tinyxml2::XMLDocument* mDependenciesSource;
    tinyxml2::XMLDocument* mInitSource;
    // The loader's copy of the last snapshot parsed (ParseSnapshot); owned, may be null.
    tinyxml2::XMLDocument* mSnapshot;
    bool mStopLogged;
};
} // namespace nox
