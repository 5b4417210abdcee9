/*
 * Keeps a tree of game objects in which a child follows its parent. Each component owns records,
 * sorted into groups, that hold a child's archetype, local matrix, flags and handle; the child's
 * component points back with parent, group, record index and root, and both sides must change
 * together. Records come from XML, CopyFrom or Attach, and Init or CopyFrom spawns children for
 * them. Only a component without a root starts a pass in Update, which places each child and then
 * goes down into it, so parents are settled before their children.
 */
#include "objects/AttachmentComponent.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/StringManager.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <sstream>

// An assertion whose box shows `text` rather than the condition as written here.
#define NOX_ASSERT_TEXT(cond, text)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
            ::nox::AssertFailed(text, __FILE__, __LINE__);                                                             \
    } while (0)

namespace nox
{
namespace
{
const char* const kRecordText = "attachContainer[i]";

GameObjectManager* Manager()
{
    return System::Instance()->mObjectManager;
}

// The scale of the object's archetype; an object without a master counts as unscaled.
glm::vec3 ArchetypeScale(const GameObject& object)
{
    return object.mMaster ? object.mMaster->mScale : glm::vec3(1.0f);
}

// The world matrix with the archetype scale taken out of its first three columns, so that
// placing it through a record (which multiplies the scale back in) reproduces it. A zero
// archetype scale is left in place: dividing by it would only spread infinities.
glm::mat4 WithoutArchetypeScale(const glm::mat4& world, const glm::vec3& scale)
{
    // With an archetype scale of 2, a world column of length 6 becomes 3; under a parent scaled by
    // 3 the stored local column has length 1, and placing it gives 3 * 1 * 2 = 6 again.
    glm::mat4 m = world;
    for (int c = 0; c < 3; ++c)
        if (scale[c] != 0.0f)
            m[c] /= scale[c];
    return m;
}

// The child's component, reached the way every lookup of it is (a missing one is added).
AttachmentComponent* ComponentOf(const GameObjectHandle& handle)
{
    GameObject* object = handle.operator->();
    return object ? object->GetAttachmentComponent() : nullptr;
}

// Discards each live child in `records`, its own children first when recursive.
void DiscardRecords(const attachContainer& records, bool recursive, GameObjectManager* manager)
{
    for (size_t i = 0; i < records.size(); ++i)
    {
        AttachedObject* record = records[i];
        if (!record || !record->mObj.IsValid())
            continue;
        if (recursive)
            if (AttachmentComponent* child = ComponentOf(record->mObj))
                child->DiscardAttachedObjects(true);
        if (manager)
            manager->DiscardObject(record->mObj);
    }
}

// True when the record is there; a null record fails the record assertion.
bool RecordPresent(const AttachedObject* record)
{
    NOX_ASSERT_TEXT(record, kRecordText);
    return record != nullptr;
}

// Archetypes whose spawn is under way further up the call chain. An archetype whose
// spawned children lead back to itself would otherwise spawn copies of itself forever.
std::vector<u32>& SpawnsInProgress()
{
    // One list serves all components, because spawns nest through different objects. It works as a
    // stack, with each entry pushed and popped around one MakeInstanceAt call.
    static std::vector<u32> spawning;
    return spawning;
}

u32 GroupID(const std::string& name)
{
    u32 id = HashString(name);
    if (StringManager* strings = System::Instance()->mStringManager)
        strings->AddString(name, id);
    return id;
}
} // namespace

AttachmentComponent::AttachmentComponent() : Component(NOX_CT_ATTACHMENT), mAttachmentID(-1), mGroup(0)
{
}

AttachmentComponent::~AttachmentComponent()
{
    // OnDestroy reads the records to decide what happens to each child, so it has to run before
    // they are deleted. If it ran earlier, the children it detached have empty handles by now and
    // are passed over.
    OnDestroy();
    DeleteRecords();
}

// Frees the records without touching the children. A live child would keep a parent, group and
// index that lead to no record, so callers settle the children first.
void AttachmentComponent::DeleteRecords()
{
    for (auto& entry : mGroups)
        for (AttachedObject* record : entry.second)
            delete record;
    mGroups.clear();
}

GameObjectHandle AttachmentComponent::OwnerHandle() const
{
    return mOwner ? GameObjectHandle(mOwner->GetID(), mOwner) : GameObjectHandle();
}

void AttachmentComponent::ParseXMLElement(const std::string& name, const std::string&,
                                          const tinyxml2::XMLElement* element)
{
    if (name != "Attach" || !element)
        return;
    // The group is named by the first attribute, whatever that attribute is called.
    const tinyxml2::XMLAttribute* groupName = element->FirstAttribute();
    if (!groupName)
        return;
    // Two Attach elements with the same name yield the same id, so their records go into one
    // group, in document order.
    const u32 group = GroupID(groupName->Value());

    for (const tinyxml2::XMLElement* add = element->FirstChildElement(); add; add = add->NextSiblingElement())
    {
        if (std::string(add->Name()) != "AddObject")
            continue;
        const tinyxml2::XMLAttribute* archetype = add->FirstAttribute();
        if (!archetype)
            continue;
        AttachedObject* record = AddRecord(group, archetype->Value());
        for (const tinyxml2::XMLElement* setting = add->FirstChildElement(); setting;
             setting = setting->NextSiblingElement())
        {
            const char* text = setting->GetText();
            ParseAttachedObj(*record, setting->Name(), text ? text : "");
        }
    }
}

void AttachmentComponent::ParseAttachedObj(AttachedObject& record, const std::string& name, const std::string& text)
{
    if (name == "LocalMtx")
    {
        // Sixteen numbers row by row (the translation is the 4th, 8th and 12th); the
        // matrix is kept column-major.
        float numbers[16];
        int count = 0;
        std::istringstream in(text);
        std::string word;
        while (count < 16 && in >> word && ParseXMLText(word, numbers[count]))
            ++count;
        if (count < 16)
        {
            NOX_LOG(2) << "AttachmentComponent::ParseAttachedObj | LocalMtx of " << record.mArchetype
                       << " needs 16 numbers, got: " << text << "; the matrix is left as it was" << std::endl;
            return;
        }
        // k / 4 is the row and k % 4 the column: numbers[3], the fourth, lands in [3][0], the x of
        // the translation, and numbers[4] in [0][1].
        for (int k = 0; k < 16; ++k)
            record.mLocalMatrix[k % 4][k / 4] = numbers[k];
    }
    else if (name == "CreateOnSpawn")
    {
        bool create = true;
        if (ParseXMLText(text, create))
            record.mCreateOnSpawn = create ? 1 : 0;
        else
            NOX_LOG(2) << "AttachmentComponent::ParseAttachedObj | CreateOnSpawn of " << record.mArchetype
                       << " is not 0 or 1: " << text << std::endl;
    }
    else if (name == "Type")
    {
        unsigned int bits = 0;
        // Bits add up over repeated Type tags: 1 followed by 2 leaves both set, together with any
        // the record started with.
        if (ParseXMLText(text, bits))
            record.mFlags |= bits;
        else
            NOX_LOG(2) << "AttachmentComponent::ParseAttachedObj | Type of " << record.mArchetype
                       << " is not an unsigned number: " << text << std::endl;
    }
    else if (name == "AnimationData")
    {
        // Known to the file format, but nothing here uses it.
    }
    else
    {
        NOX_LOG(2) << "Warning: AttachmentComponent::ParseAttachedObj() Unrecognised tag: " << name << std::endl;
    }
}

void AttachmentComponent::CopyFrom(const Component* source)
{
    const auto* other = dynamic_cast<const AttachmentComponent*>(source);
    if (!other || other == this)
        return;
    // Copying onto a component that already has records (an editor clone is made from
    // the archetype first) must not double them: the copy would spawn its children twice
    // and give them indices that don't match their records.
    if (!mGroups.empty())
    {
        // The children are released, not removed: Detach clears their links while the records
        // still exist, and they live on as separate objects.
        DetachAll(false);
        DeleteRecords();
    }

    for (const auto& entry : other->mGroups)
    {
        const u32 group = entry.first;
        const attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const AttachedObject* from = records[i];
            if (!RecordPresent(from))
                continue;
            AttachedObject* record = AddRecord(group, from->mArchetype);
            record->mLocalMatrix = from->mLocalMatrix;
            record->mCreateOnSpawn = from->mCreateOnSpawn;
            record->mFlags = from->mFlags;
            // The copy gets a child of its own where the source has a live one, whatever
            // mCreateOnSpawn says; sharing the source's would give that child two parents. The
            // index comes from this group's size, since skipped null records can shift it from the
            // source's.
            if (from->mObj.IsValid())
                SpawnAttachedObject(group, static_cast<u32>(mGroups[group].size() - 1), record);
        }
    }
}

void AttachmentComponent::Init()
{
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!RecordPresent(record))
                continue;
            if (record->mCreateOnSpawn)
                SpawnAttachedObject(entry.first, static_cast<u32>(i), record);
        }
    }
}

void AttachmentComponent::Update()
{
    // A component with a root is reached by the root's own pass; starting here too would repeat
    // the work and could place children from a parent not yet moved.
    if (mRoot.IsValid())
        return;
    UpdateAttachments();
}

// Settles the live children by their record's flags: detaching takes precedence over destroying,
// and a child with neither flag is discarded. Detaching needs no manager; without one the other
// children are left as they are.
void AttachmentComponent::OnDestroy()
{
    if (!mOwner)
        return;
    mOwner->GetWorldMatrix();
    GameObjectManager* manager = Manager();
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!RecordPresent(record) || !record->mObj.IsValid())
                continue;
            if (record->mFlags & AttachedObject::kDetachWithParent)
            {
                if (AttachmentComponent* child = ComponentOf(record->mObj))
                    child->Detach();
            }
            else if (!manager)
            {
                continue;
            }
            else if (record->mFlags & AttachedObject::kDestroyWithParent)
            {
                manager->DestroyObject(record->mObj);
            }
            else
            {
                manager->DiscardObject(record->mObj);
            }
        }
    }
}

// Writes nothing itself. The answer is true only for the component that belongs to the master, so
// an instance's separate component gives false, as does a null master.
bool AttachmentComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject* master)
{
    return master && master->mAttachmentComponent == this;
}

AttachedObject* AttachmentComponent::AddRecord(u32 group, const std::string& archetype)
{
    AttachedObject* record = new AttachedObject();
    record->mArchetype = archetype;
    mGroups[group].push_back(record);
    return record;
}

// Links a live object under this one where it stands: the local matrix is worked out from both
// world matrices, so the next pass puts the object back in its present place. An object already
// under this owner keeps its old group and flags, whatever is passed.
void AttachmentComponent::Attach(const GameObjectHandle& object, u32 group, bool createOnSpawn, u32 flags)
{
    if (object.GetID() == 0 || !object.IsValid())
    {
        NOX_ASSERT(false);
        return;
    }
    GameObject* obj = mOwner;
    NOX_ASSERT(obj);
    if (!obj)
        return;

    // The object may be neither the owner nor above it: the tree would close into a loop
    // that every placement, root update and detach walks without end.
    for (GameObject* above = obj; above;)
    {
        // The walk begins at the owner, so attaching an object to itself is caught on the first
        // step. Reading mAttachmentComponent directly avoids adding a component to objects that
        // have none.
        if (above->GetID() == object.GetID())
        {
            NOX_LOG(2) << "AttachmentComponent::Attach | Error: object " << object.GetID() << " ("
                       << above->GetArchetypeName() << ") can't be attached to object " << obj->GetID()
                       << ", which is the object itself or hangs below it" << std::endl;
            return;
        }
        const AttachmentComponent* link = above->mAttachmentComponent;
        above = link && link->mParent.IsValid() ? link->mParent.mObject : nullptr;
    }

    GameObject* target = object.operator->();
    AttachmentComponent* child = target->GetAttachmentComponent();
    if (!child)
        return;
    if (child->mParent.IsValid())
    {
        if (child->mParent.GetID() == obj->GetID())
            return;
        // A child has one parent at most, so the old record has to let go before the links are
        // overwritten; Detach finds that record through them.
        child->Detach();
    }

    AttachedObject* record = AddRecord(group, target->GetArchetypeName());
    child->mAttachmentID = static_cast<s32>(mGroups[group].size() - 1);
    child->mGroup = group;
    record->mCreateOnSpawn = createOnSpawn ? 1 : 0;
    record->mFlags = flags;
    record->mObj = object;

    const glm::mat4 parentInverse = obj->GetInverseWorldMatrix();
    record->mLocalMatrix = parentInverse * WithoutArchetypeScale(target->GetWorldMatrix(), ArchetypeScale(*target));

    const GameObjectHandle owner = OwnerHandle();
    child->mParent = owner;
    // If this owner is itself a child, the whole new subtree takes over its root; otherwise this
    // owner is the root.
    child->SetRoot(mRoot.IsValid() ? mRoot : owner);
}

void AttachmentComponent::Detach()
{
    // The subtree's root becomes this object, then its own root is cleared: an empty root is what
    // makes Update run here, while the components below still wait for this one's pass.
    SetRoot(OwnerHandle());
    mRoot = GameObjectHandle();

    if (mParent.IsValid())
    {
        AttachmentComponent* parent = ComponentOf(mParent);
        auto findIter = parent ? parent->mGroups.find(mGroup) : GroupMap::iterator();
        if (!parent || findIter == parent->mGroups.end())
        {
            NOX_LOG(2) << "Error: Unable to locate obj grp" << std::endl;
        }
        else
        {
            // An index of -1 turns into 4294967295 as u32, so one comparison rejects unset and too
            // large indices alike.
            const bool inRange = static_cast<u32>(mAttachmentID) < findIter->second.size();
            NOX_ASSERT_TEXT(inRange, "static_cast<u32>(mAttachmentID) < findIter->second.size()");
            // Only the handle is emptied. Erasing the record would shift the siblings behind it
            // and make their indices wrong.
            if (inRange && findIter->second[static_cast<u32>(mAttachmentID)])
                findIter->second[static_cast<u32>(mAttachmentID)]->mObj = GameObjectHandle();
        }
    }
    // The links are cleared last, since the search above needs all three.
    mParent = GameObjectHandle();
    mGroup = 0;
    mAttachmentID = -1;
}

void AttachmentComponent::DetachObject(const GameObjectHandle& object)
{
    if (!object.IsValid())
        return;
    if (AttachmentComponent* component = ComponentOf(object))
        component->Detach();
}

void AttachmentComponent::DetachAll(bool recursive)
{
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!RecordPresent(record) || !record->mObj.IsValid())
                continue;
            AttachmentComponent* child = ComponentOf(record->mObj);
            if (!child)
                continue;
            // Going down first breaks the whole subtree into single objects; without recursion a
            // child keeps its own children and becomes their root.
            if (recursive)
                child->DetachAll(true);
            child->Detach();
        }
    }
}

// Makes the child for one record without a live object and links it to this owner. The instance
// starts at the origin without rotation; the record's local matrix places it when this component's
// UpdateAttachments runs.
void AttachmentComponent::SpawnAttachedObject(u32 group, u32 index, AttachedObject* record)
{
    if (!record || record->mObj.IsValid())
        return;
    GameObject* obj = mOwner;
    NOX_ASSERT(obj);
    GameObjectManager* manager = Manager();
    if (!obj || !manager)
        return;

    std::vector<u32>& spawning = SpawnsInProgress();
    const u32 archetype = HashString(record->mArchetype);
    // Suppose A's record names B and B's names A: an A placed directly spawns B, which spawns a
    // second A, and that A's request for B is refused because B is still on the list. Siblings of
    // the same archetype are fine, as the first is popped before the second begins.
    if (std::find(spawning.begin(), spawning.end(), archetype) != spawning.end())
    {
        NOX_LOG(2) << "AttachmentComponent::SpawnAttachedObject | Error: " << record->mArchetype
                   << " would spawn itself below itself without end; that child is not spawned" << std::endl;
        return;
    }

    // The instance is initialised inside MakeInstanceAt, so its own spawned children
    // come first.
    spawning.push_back(archetype);
    record->mObj = manager->MakeInstanceAt(record->mArchetype, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    spawning.pop_back();

    NOX_ASSERT(record->mObj.IsValid());
    AttachmentComponent* child = record->mObj.IsValid() ? ComponentOf(record->mObj) : nullptr;
    if (!child)
        return;
    child->mAttachmentID = static_cast<s32>(index);
    child->mGroup = group;
    const GameObjectHandle owner = OwnerHandle();
    child->mParent = owner;
    // Children the instance spawned during its own initialisation took it as their root; this
    // hands them the root of the whole tree.
    child->SetRoot(mRoot.IsValid() ? mRoot : owner);
    child->UpdateAttachments();
}

void AttachmentComponent::RemoveAttachedObject(u32 group, u32 index, bool recursive, bool erase)
{
    auto found = mGroups.find(group);
    if (found == mGroups.end())
    {
        NOX_LOG(2) << "Error: Unable to locate obj grp" << std::endl;
        return;
    }
    attachContainer& records = found->second;
    if (index >= records.size())
    {
        NOX_LOG(2) << "Error: Attachment index out of range" << std::endl;
        return;
    }

    AttachedObject* record = records[index];
    if (record && record->mObj.IsValid())
    {
        if (recursive)
            if (AttachmentComponent* child = ComponentOf(record->mObj))
                child->DiscardAttachedObjects(true);
        if (GameObjectManager* manager = Manager())
            manager->DiscardObject(record->mObj);
    }

    // Keeping the record keeps the siblings' indices valid. Erasing record 1 of 4 moves records 2
    // and 3 to 1 and 2, so they are renumbered; erasing record 3 leaves size 3, equal to the
    // index, and nothing has moved.
    if (erase)
    {
        delete record;
        records.erase(records.begin() + index);
        if (index != records.size())
            RenumberAttachments(index, records);
    }
}

void AttachmentComponent::DiscardGroup(u32 group, bool recursive, bool erase)
{
    auto found = mGroups.find(group);
    if (found == mGroups.end())
    {
        NOX_LOG(2) << "Error: Unable to locate obj grp" << std::endl;
        return;
    }
    attachContainer& records = found->second;
    DiscardRecords(records, recursive, Manager());
    if (erase)
    {
        // Indices count within a group, so dropping a whole group needs no renumbering in the
        // others.
        for (AttachedObject* record : records)
            delete record;
        mGroups.erase(found);
    }
}

void AttachmentComponent::DiscardAttachedObjects(bool recursive)
{
    GameObjectManager* manager = Manager();
    for (auto& entry : mGroups)
        DiscardRecords(entry.second, recursive, manager);
}

void AttachmentComponent::DestroyAttachedObjects(bool recursive)
{
    GameObjectManager* manager = Manager();
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!record || !record->mObj.IsValid())
                continue;
            // Goes depth first, while the child's component still exists to lead to the objects
            // below it.
            if (recursive)
                if (AttachmentComponent* child = ComponentOf(record->mObj))
                    child->DestroyAttachedObjects(true);
            // The child's own OnDestroy may have destroyed it along with a sibling's
            // subtree; test again.
            if (manager && record->mObj.IsValid())
                manager->DestroyObject(record->mObj);
        }
    }
}

void AttachmentComponent::UpdateAttachments()
{
    if (!mOwner)
        return;
    const glm::mat4 parentWorld = mOwner->GetWorldMatrix();
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!RecordPresent(record) || !record->mObj.IsValid())
                continue;
            AttachmentComponent* child = ComponentOf(record->mObj);
            if (!child)
                continue;
            // A child without a parent link passes; one linked to another parent is skipped, since
            // two records would otherwise pull it to two places.
            const bool mine = !child->mParent.IsValid() || child->mParent->GetID() == GetOwner()->GetID();
            NOX_ASSERT_TEXT(mine, "!attachContainer[i]->mObj->GetComponent<AttachmentComponent>().mParent || "
                                  "attachContainer[i]->mObj->GetComponent<AttachmentComponent>().mParent->GetID() == "
                                  "GetOwner()->GetID()");
            if (!mine)
                continue;
            UpdateAttachedTransform(*record, parentWorld);
            // Runs after the child is placed, so that its own children follow the new placement
            // and not the previous one.
            child->UpdateAttachments();
        }
    }
}

void AttachmentComponent::UpdateAttachedTransform(AttachedObject& attachObj, const glm::mat4& parentWorld)
{
    const bool live = attachObj.mObj.IsValid();
    NOX_ASSERT_TEXT(live, "attachObj.mObj");
    if (!live)
        return;
    GameObject* child = attachObj.mObj.operator->();

    const glm::vec3 scale = ArchetypeScale(*child);
    glm::mat4 local = attachObj.mLocalMatrix;
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    const glm::mat4 world = parentWorld * local;

    child->mPosition = glm::vec3(world[3]);
    child->mWorldMatrixValid = 0;
    child->mInvWorldMatrixValid = 0;

    // The length of each column is the full scale along that axis: a parent scale of 3, an
    // unscaled local matrix and an archetype scale of 2 give 6.
    const glm::vec3 lengths(glm::length(world[0]), glm::length(world[1]), glm::length(world[2]));

    // The rotation is read from the columns with their scale taken out: converting a
    // scaled matrix directly turns a rotated, scaled child by the wrong angle.
    glm::mat3 rotation(world);
    // A column of length 0 is skipped, as dividing by it would put NaN into the rotation.
    for (int c = 0; c < 3; ++c)
        if (lengths[c] > 0.0f)
            rotation[c] /= lengths[c];
    const glm::quat q = glm::quat_cast(rotation);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
        child->mOrientation = glm::quat(q.w / length, q.x / length, q.y / length, q.z / length);
    else
        child->mOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

    child->SetScale(lengths);

    // The collider follows at once, so queries between now and the next step see the
    // child where it was placed.
    if (Component* collider = child->FindComponentByType(NOX_CT_COLLISION))
        collider->OnOwnerPlaced();
}

// The counterpart of UpdateAttachedTransform: after this object has been moved by itself, its
// present place relative to the parent is written into the parent's record. Without this the next
// pass would return the object to its old place.
void AttachmentComponent::UpdateLocalMatrix()
{
    if (!mOwner || !mParent.IsValid())
        return;
    GameObject* parentObject = mParent.operator->();
    AttachmentComponent* parent = parentObject->GetAttachmentComponent();
    if (!parent)
        return;
    auto found = parent->mGroups.find(mGroup);
    if (found == parent->mGroups.end())
        return;
    AttachedObject* attachObj = mAttachmentID >= 0 && static_cast<u32>(mAttachmentID) < found->second.size()
                                    ? found->second[static_cast<u32>(mAttachmentID)]
                                    : nullptr;
    NOX_ASSERT(attachObj);
    if (!attachObj)
        return;
    const glm::mat4 parentInverse = parentObject->GetInverseWorldMatrix();
    attachObj->mLocalMatrix = parentInverse * WithoutArchetypeScale(mOwner->GetWorldMatrix(), ArchetypeScale(*mOwner));
}

// After the owner alone has moved, this lets the direct children stay where they are in the world,
// provided it runs before the next pass. Deeper levels need no change, as their own parents
// haven't moved.
void AttachmentComponent::UpdateChildLocalMatrices()
{
    for (auto& entry : mGroups)
    {
        attachContainer& records = entry.second;
        for (size_t i = 0; i < records.size(); ++i)
        {
            AttachedObject* record = records[i];
            if (!RecordPresent(record) || !record->mObj.IsValid())
                continue;
            if (AttachmentComponent* child = ComponentOf(record->mObj))
                child->UpdateLocalMatrix();
        }
    }
}

// Goes through the whole subtree, since each component keeps its own copy of the root.
void AttachmentComponent::SetRoot(const GameObjectHandle& root)
{
    mRoot = root;
    for (auto& entry : mGroups)
        for (AttachedObject* record : entry.second)
            if (record && record->mObj.IsValid())
                if (AttachmentComponent* child = ComponentOf(record->mObj))
                    child->SetRoot(root);
}

void AttachmentComponent::RenumberAttachments(u32, attachContainer& records)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i] && records[i]->mObj.IsValid())
            if (AttachmentComponent* child = ComponentOf(records[i]->mObj))
                child->mAttachmentID = static_cast<s32>(i);
}

GameObjectGroup AttachmentComponent::GetAttachedObjects(u32 group) const
{
    GameObjectGroup children;
    auto found = mGroups.find(group);
    if (found == mGroups.end())
        return children;
    // Record order is kept, but records without a live object are left out, so a position in the
    // result isn't an attachment index.
    for (const AttachedObject* record : found->second)
        if (record && record->mObj.IsValid())
            children.Add(record->mObj);
    return children;
}

GameObjectHandle AttachmentComponent::GetLastAttachedObject(u32 group) const
{
    auto found = mGroups.find(group);
    if (found == mGroups.end())
        return GameObjectHandle();
    const attachContainer& records = found->second;
    // Searched from the back, as the newest records may have lost their object; an unknown group
    // and a group without live children both give an empty handle.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (*it && (*it)->mObj.IsValid())
            return (*it)->mObj;
    return GameObjectHandle();
}

void AttachmentComponent::CacheInOwner(GameObject& owner)
{
    // Attach's walk up the tree reads this pointer, so a component not stored here would hide the
    // links above it from the loop check.
    owner.mAttachmentComponent = this;
    mPlainRecord = IsExactly<AttachmentComponent>();
}
} // namespace nox
