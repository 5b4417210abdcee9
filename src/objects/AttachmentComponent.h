// Objects that carry other objects: every game object has one AttachmentComponent, which
// holds its children in named groups, knows its parent and the root of the tree it hangs
// in, and places the tree from the root.
//
// A child is described by an AttachedObject record: the archetype to spawn, whether to
// spawn it when the parent is initialised, its transform relative to the parent, what
// happens to it when the parent is destroyed, and the handle of the live child. A child's
// world transform is its parent's world matrix times the record's local matrix, applied
// depth first from the root: once in the root's Update and again after the post-update
// pass through the AttachmentManager.
//
// Group ids are the name hashes of the group names; names read from XML are kept in the
// string table. Attachments keep no rewind state: the record of this component is only
// the type id its object writes. Main thread only.
#pragma once

#include "core/EngineEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>

#include <map>
#include <string>
#include <vector>

namespace nox
{
// One child of a group.
struct AttachedObject
{
    // Flag bits. With DETACH set the child stays in the world when its parent is
    // destroyed; otherwise DESTROY destroys it (its OnDestroy runs) and without either it
    // is discarded. 0x08, 0x10 and 0x20 belong to the default and mean nothing alone; XML
    // only adds bits, so children read from files always detach.
    static constexpr u32 kDetachWithParent = 0x40;
    static constexpr u32 kDestroyWithParent = 0x80;
    static constexpr u32 kDefaultFlags = 0x78;

    u32 mFlags = kDefaultFlags;
    // Spawned by the parent's Init.
    u8 mCreateOnSpawn = 1;
    // Archetype file name of the child.
    std::string mArchetype;
    // The child's transform relative to the parent, column-major.
    glm::mat4 mLocalMatrix = glm::mat4(1.0f);
    // The live child; null when not spawned or after the child detached.
    GameObjectHandle mObj;
};

// A group's records, in record order; the records are owned by the component.
using attachContainer = std::vector<AttachedObject*>;

class AttachmentComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_ATTACHMENT;
    // Walked in ascending group id.
    using GroupMap = std::map<u32, attachContainer>;

    AttachmentComponent();
    // Handles the children as OnDestroy does (the owner is being recycled, or the
    // component removed), then deletes every record.
    ~AttachmentComponent() override;

    // Reads "Attach" settings; everything else is ignored.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Copies the source's records; a source record with a live child gets a child of its
    // own. Records this component held before are dropped first.
    void CopyFrom(const Component* source) override;
    void CacheInOwner(GameObject& owner) override;
    // Spawns the children of the records marked CreateOnSpawn.
    void Init() override;
    // A root places its tree; anything below a root waits for its root.
    void Update() override;
    // The children detach, are destroyed or are discarded, by their records' flags.
    void OnDestroy() override;
    // Writes nothing; keeps the element only when an archetype saves its own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // A new record with the defaults, appended to the group (created when absent).
    AttachedObject* AddRecord(u32 group, const std::string& archetype);
    // One setting of an "AddObject" element.
    void ParseAttachedObj(AttachedObject& record, const std::string& name, const std::string& text);

    // Hangs a live object below the owner so that it keeps its present world transform;
    // an object attached elsewhere moves here, one already here stays as it is. The owner
    // itself and its ancestors are refused (logged), since a tree can't contain a loop.
    void Attach(const GameObjectHandle& object, u32 group, bool createOnSpawn = true,
                u32 flags = AttachedObject::kDefaultFlags);
    // Leaves the parent (whose record stays, with a null child) and becomes a root.
    void Detach();
    // Detach on the object's component when the handle is valid.
    static void DetachObject(const GameObjectHandle& object);
    // Every child detaches, after its own children when recursive.
    void DetachAll(bool recursive);

    // Spawns the record's child (at index `index` of group `group`) unless it is live.
    void SpawnAttachedObject(u32 group, u32 index, AttachedObject* record);
    // Discards one child (its children first when recursive); with `erase` also its
    // record, renumbering the children after it.
    void RemoveAttachedObject(u32 group, u32 index, bool recursive, bool erase);
    // Discards every child of the group; with `erase` the records and the group go too.
    void DiscardGroup(u32 group, bool recursive, bool erase);
    // Every live child is discarded (resp. destroyed); records stay.
    void DiscardAttachedObjects(bool recursive);
    void DestroyAttachedObjects(bool recursive);

    // Places every live child from the owner's world matrix, depth first.
    void UpdateAttachments();
    // Places one child: world = parentWorld * local (scaled by the child's archetype
    // scale). Sets position, orientation and scale; leaves the previous transform alone.
    void UpdateAttachedTransform(AttachedObject& attachObj, const glm::mat4& parentWorld);
    // The parent's record of this object takes the local matrix that reproduces the
    // owner's present world transform (after the editor moved it).
    void UpdateLocalMatrix();
    // UpdateLocalMatrix on every live child.
    void UpdateChildLocalMatrices();

    // This object and every live descendant take `root` as their root.
    void SetRoot(const GameObjectHandle& root);
    // After a record was erased: every live child's index is its record's index again.
    void RenumberAttachments(u32 removedIndex, attachContainer& records);

    // A new group of the group's live children; empty when the group is absent.
    GameObjectGroup GetAttachedObjects(u32 group) const;
    // The live child of the last record that has one, or the null handle.
    GameObjectHandle GetLastAttachedObject(u32 group) const;
    bool HasGroup(u32 group) const { return mGroups.find(group) != mGroups.end(); }
    bool HasParent() const { return mParent.IsValid(); }
    bool HasRoot() const { return mRoot.IsValid(); }

    // The root of the tree; null when this object is itself a root.
    GameObjectHandle mRoot;
    // Null when not attached.
    GameObjectHandle mParent;
    GroupMap mGroups;
    // Index of this object's record in its parent's group; -1 when not attached.
    s32 mAttachmentID;
    // The parent's group holding this object; 0 when not attached.
    u32 mGroup;

private:
    GameObjectHandle OwnerHandle() const;
    void DeleteRecords();
};
} // namespace nox
