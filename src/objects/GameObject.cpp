#include "objects/GameObject.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "core/NOXMath.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/AttachmentComponent.h"
#include "objects/Component.h"
#include "objects/ComponentState.h"
#include "objects/GameObjectManager.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <tinyxml2.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstddef>
#include <cstring>
#include <sstream>

namespace nox
{
namespace
{
// The record's fixed part: ID, archetype hash, mask, and the component count after the
// fields; an object equal to its archetype costs this plus its components' type ids and
// masks per step.
constexpr int kRecordHeaderBytes = sizeof(u32) + sizeof(u32) + sizeof(u16);
constexpr int kRecordFixedBytes = kRecordHeaderBytes + sizeof(u8);
static_assert(kRecordFixedBytes == 11, "ID, archetype hash, mask and count take 11 bytes");
static_assert(sizeof(float) == 4 && sizeof(u32) == 4, "record fields are 32-bit");
static_assert(NOX_REC_ALL == 0x0FFF, "twelve recorded fields, bits 0x1000 to 0x8000 unused");
static_assert(offsetof(GameObject, mID) + 8 <= 64 && offsetof(GameObject, mPosition) >= 64 &&
                  offsetof(GameObject, mTypeMask) + 4 <= 128,
              "the fields every step reads fill the object's first two cache lines");
// The record writes the orientation w first; glm keeps it x, y, z, w.
static_assert(sizeof(glm::quat) == 16 && offsetof(glm::quat, x) == 0 && offsetof(glm::quat, w) == 12,
              "orientation stored x, y, z, w");

GameObjectManager* Manager()
{
    return System::Instance()->mObjectManager;
}

glm::quat AxisAngle(const glm::vec3& axis, float degrees)
{
    const float half = degrees * kRadiansPerDegree * 0.5f;
    const float s = std::sin(half);
    return glm::quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

float Length(const glm::quat& q)
{
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Field I/O of the object record: the mask bit is set and the value written when the
// record is complete or the value differs from the master's (IEEE inequality, so a NaN is
// always written).
} // namespace

GameObject::GameObject()
    : mPhysicsComponent(nullptr), mCollisionDetComponent(nullptr), mGraphicsComponent(nullptr),
      mAttachmentComponent(nullptr), mID(0), mArchetypeHash(0), mDestroyPending(0), mWorldMatrixValid(0),
      mInvWorldMatrixValid(0), mPosition(0.0f), mOrientation(1.0f, 0.0f, 0.0f, 0.0f), mScale(1.0f), mMaxScale(1.0f),
      mPrevPosition(0.0f), mTypeMask(1), mPrevOrientation(1.0f, 0.0f, 0.0f, 0.0f), mFlags(0), mNameHash(0),
      mMaster(nullptr), mWorldMatrix(1.0f), mInvWorldMatrix(1.0f)
{
    mComponents.reserve(8);
}

GameObject::~GameObject()
{
    RemoveAllComponents();
}

const std::string& GameObject::GetArchetypeName() const
{
    return mMaster ? mMaster->mArchetypeName : mArchetypeName;
}

void GameObject::LogMissingComponent(u32 type) const
{
    NOX_LOG(2) << "GameObject::GetComponent | Getting a component that doesn't exist! ComponentType: " << type
               << " adding component of the type..." << std::endl;
}

Component* GameObject::GetComponent(u32 type)
{
    if (Component* component = FindComponentByType(type))
        return component;
    LogMissingComponent(type);
    NOX_ASSERT(0);
    return AddComponent(type);
}

PhysicsComponent* GameObject::GetPhysicsComponent()
{
    if (!mPhysicsComponent)
    {
        NOX_ASSERT(0);
        AddComponent(NOX_CT_PHYSICS);
    }
    return mPhysicsComponent;
}

CollisionDetComponent* GameObject::GetCollisionDetComponent()
{
    if (!mCollisionDetComponent)
    {
        NOX_ASSERT(0);
        AddComponent(NOX_CT_COLLISION);
    }
    return mCollisionDetComponent;
}

GraphicsComponent* GameObject::GetGraphicsComponent()
{
    if (!mGraphicsComponent)
    {
        NOX_ASSERT(0);
        AddComponent(NOX_CT_GRAPHICS);
    }
    return mGraphicsComponent;
}

AttachmentComponent* GameObject::GetAttachmentComponent()
{
    if (!mAttachmentComponent)
    {
        NOX_ASSERT(0);
        AddComponent(NOX_CT_ATTACHMENT);
    }
    return mAttachmentComponent;
}

void GameObject::InsertComponent(u32 type, Component* component)
{
    auto at = std::lower_bound(mComponents.begin(), mComponents.end(), type,
                               [](const ComponentEntry& entry, u32 key) { return entry.mType < key; });
    mComponents.insert(at, ComponentEntry{type, false, component});
}

// The component enters itself into its shortcut; a component of the wrong class for its
// type id leaves the member null and fails the assertion naming it.
void GameObject::CacheComponent(u32 type, Component* component)
{
    component->CacheInOwner(*this);
    for (ComponentEntry& entry : mComponents)
        if (entry.mComponent == component)
            entry.mPlainRecord = component->mPlainRecord;
    switch (type)
    {
    case NOX_CT_GRAPHICS:
        NOX_ASSERT(mGraphicsComponent);
        break;
    case NOX_CT_PHYSICS:
        NOX_ASSERT(mPhysicsComponent);
        break;
    case NOX_CT_COLLISION:
        NOX_ASSERT(mCollisionDetComponent);
        break;
    case NOX_CT_ATTACHMENT:
        NOX_ASSERT(mAttachmentComponent);
        break;
    default:
        break;
    }
}

void GameObject::ClearCachedComponents()
{
    mPhysicsComponent = nullptr;
    mCollisionDetComponent = nullptr;
    mGraphicsComponent = nullptr;
    mAttachmentComponent = nullptr;
}

Component* GameObject::AddComponent(u32 type)
{
    if (Component* existing = FindComponentByType(type))
        return existing;
    GameObjectManager* manager = Manager();
    NOX_ASSERT(manager);
    if (!manager)
        return nullptr;

    std::vector<u32>& order = manager->GetComponentOrder(mArchetypeHash);
    if (std::find(order.begin(), order.end(), type) == order.end())
        order.push_back(type);

    Component* component = manager->MakeComponent(type);
    if (!component)
        return nullptr;
    component->mOwner = this;
    InsertComponent(type, component);
    CacheComponent(type, component);
    return component;
}

void GameObject::RemoveComponent(u32 type)
{
    for (auto it = mComponents.begin(); it != mComponents.end(); ++it)
    {
        if (it->mType != type)
            continue;
        switch (type)
        {
        case NOX_CT_GRAPHICS:
            mGraphicsComponent = nullptr;
            break;
        case NOX_CT_PHYSICS:
            mPhysicsComponent = nullptr;
            break;
        case NOX_CT_COLLISION:
            mCollisionDetComponent = nullptr;
            break;
        case NOX_CT_ATTACHMENT:
            mAttachmentComponent = nullptr;
            break;
        default:
            break;
        }
        Component* component = it->mComponent;
        mComponents.erase(it);
        if (GameObjectManager* manager = Manager())
            manager->DeleteComponent(component);
        return;
    }
}

void GameObject::RemoveAllComponents()
{
    if (!mComponents.empty())
    {
        GameObjectManager* manager = Manager();
        NOX_ASSERT(manager);
        if (manager)
            for (const ComponentEntry& entry : mComponents)
                manager->DeleteComponent(entry.mComponent);
        // clear keeps the capacity: a pooled object reuses its map without allocating.
        mComponents.clear();
    }
    ClearCachedComponents();
}

void GameObject::DeliverMessage(Message* message, const TypeKey& key)
{
    // By index: a handler may add components to this object.
    for (size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i].mComponent->HandleMessage(message, key);
}

// The per-step calls walk the archetype's component order. By index, re-reading the
// order's size: a component may add another type to the order during the call.
#define NOX_FORWARD_IN_ARCHETYPE_ORDER(CALL)                                                                           \
    GameObjectManager* manager = Manager();                                                                            \
    if (!manager)                                                                                                      \
        return;                                                                                                        \
    const std::vector<u32>& order = manager->GetComponentOrder(mArchetypeHash);                                        \
    for (size_t i = 0; i < order.size(); ++i)                                                                          \
        if (Component* component = FindComponentByType(order[i]))                                                      \
            component->CALL;

void GameObject::Init()
{
    NOX_FORWARD_IN_ARCHETYPE_ORDER(Init())
}

void GameObject::Update()
{
    NOX_FORWARD_IN_ARCHETYPE_ORDER(Update())
}

void GameObject::OnDestroy()
{
    NOX_FORWARD_IN_ARCHETYPE_ORDER(OnDestroy())
}

void GameObject::OnCollision(GameObjectHandle* other)
{
    NOX_FORWARD_IN_ARCHETYPE_ORDER(OnCollision(other))
}

void GameObject::PostUpdate()
{
    {
        NOX_FORWARD_IN_ARCHETYPE_ORDER(PostUpdate())
    }
    // Drift from integration and rotation is corrected here; the matrix flags stay as
    // they are.
    const float length = Length(mOrientation);
    if (std::fabs(length - 1.0f) > 0.001f)
    {
        if (length > 0.0f)
            mOrientation = glm::quat(mOrientation.w / length, mOrientation.x / length, mOrientation.y / length,
                                     mOrientation.z / length);
        else
            mOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

#undef NOX_FORWARD_IN_ARCHETYPE_ORDER

void GameObject::SetTransform(const glm::vec3& position, const glm::quat& orientation)
{
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
    mPosition = position;
    mPrevPosition = position;
    mOrientation = orientation;
    mPrevOrientation = orientation;
    Init();
}

void GameObject::RecomputeMaxScale()
{
    mMaxScale = std::max(mScale.x, std::max(mScale.y, mScale.z));
}

void GameObject::SetScale(const glm::vec3& scale)
{
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
    mScale = scale;
    RecomputeMaxScale();
}

void GameObject::SetRotation(const glm::vec3& axis, float degrees)
{
    mOrientation = AxisAngle(axis, degrees);
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
}

void GameObject::Rotate(const glm::vec3& axis, float degrees)
{
    Rotate(AxisAngle(axis, degrees));
}

void GameObject::Rotate(const glm::quat& rotation)
{
    const glm::quat product = rotation * mOrientation;
    const float length = Length(product);
    if (length > 0.0f)
        mOrientation = glm::quat(product.w / length, product.x / length, product.y / length, product.z / length);
    else
        mOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
}

glm::vec3 GameObject::GetUp() const
{
    return mOrientation * glm::vec3(0.0f, 1.0f, 0.0f);
}

const glm::mat4& GameObject::GetWorldMatrix()
{
    if (!mWorldMatrixValid)
    {
        glm::mat4 m = glm::mat4_cast(mOrientation);
        m[0] *= mScale.x;
        m[1] *= mScale.y;
        m[2] *= mScale.z;
        m[3] = glm::vec4(mPosition, 1.0f);
        mWorldMatrix = m;
        mWorldMatrixValid = 1;
    }
    return mWorldMatrix;
}

const glm::mat4& GameObject::GetInverseWorldMatrix()
{
    if (!mInvWorldMatrixValid)
    {
        mInvWorldMatrixValid = 1;
        mInvWorldMatrix = glm::inverse(GetWorldMatrix());
    }
    return mInvWorldMatrix;
}

void GameObject::CopyFrom(const GameObject& source)
{
    mTypeMask = source.mTypeMask;
    mFlags = source.mFlags;
    mScale = source.mScale;
    mArchetypeHash = source.mArchetypeHash;
    mMaster = source.mMaster ? source.mMaster : const_cast<GameObject*>(&source);

    mPosition = source.mPosition;
    mPrevPosition = source.mPrevPosition;
    mOrientation = source.mOrientation;
    mPrevOrientation = source.mPrevOrientation;
    mWorldMatrixValid = source.mWorldMatrixValid;
    mInvWorldMatrixValid = source.mInvWorldMatrixValid;
    mWorldMatrix = source.mWorldMatrix;
    mInvWorldMatrix = source.mInvWorldMatrix;
    RecomputeMaxScale();
    mName = source.mName;
    mNameHash = source.mNameHash;

    ClearCachedComponents();

    GameObjectManager* manager = Manager();
    for (const ComponentEntry& entry : source.mComponents)
    {
        Component* component = FindComponentByType(entry.mType);
        if (!component)
        {
            component = manager ? manager->MakeComponent(entry.mType) : nullptr;
            if (!component)
                continue;
            component->mOwner = this;
            InsertComponent(entry.mType, component);
        }
        component->CopyFrom(entry.mComponent);
        CacheComponent(entry.mType, component);
    }
}

void GameObject::SetName(const std::string& name)
{
    GameObjectManager* manager = Manager();
    if (!mName.empty() && manager)
        manager->UnregisterName(mName, this);
    mName = name;
    mNameHash = HashString(name);
    if (!mName.empty() && manager)
        manager->RegisterName(mName, this);
}

void GameObject::MarkDestroyed()
{
    mID = 0;
    if (GameObjectManager* manager = Manager())
    {
        if (!mName.empty())
            manager->UnregisterName(mName, this);
        else if (mNameHash != 0)
            manager->UnregisterName(mNameHash, this);
    }
    mDestroyPending = 1;
}

void GameObject::Load(const tinyxml2::XMLElement* root)
{
    if (!root)
        NOX_LOG(2) << "GameObject::Load | No root element in the archetype file " << mArchetypeName << std::endl;
    else
        ForEachXMLChild(this, root->FirstChildElement(), &GameObject::ParseValue);
    AddComponent(NOX_CT_ATTACHMENT);
}

namespace
{
s32 EnumValue(const std::string& name)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    return names ? names->GetValue(name) : 0;
}
} // namespace

void GameObject::ParseValue(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element)
{
    if (name == "Type")
    {
        mTypeMask |= static_cast<u32>(EnumValue(text));
    }
    else if (name == "Flag")
    {
        mFlags |= static_cast<u32>(EnumValue(text));
    }
    else if (name == "Scale")
    {
        glm::vec3 scale(0.0f);
        std::istringstream in(text);
        ReadVec3(in, scale);
        SetScale(scale);
    }
    else if (name == "Component")
    {
        const tinyxml2::XMLAttribute* typeAttribute = element->FirstAttribute();
        if (!typeAttribute)
        {
            // Nothing names the component: the element is skipped.
            NOX_LOG(2) << "GameObject::ParseValue | Component without a type for master obj: " << GetArchetypeName()
                       << std::endl;
            return;
        }
        Component* component = AddComponent(static_cast<u32>(EnumValue(typeAttribute->Value())));
        if (component && element->FirstChildElement())
            component->Load(element->FirstChildElement());
        NOX_ASSERT(mComponents.size() < 256);
    }
    else
    {
        NOX_LOG(2) << "GameOBject::ParseValue | Unrecognized tag: " << name << "for master obj: " << GetArchetypeName()
                   << std::endl;
    }
}

// One bit per field, in the order of the NOX_REC_ bits.
template <class Record> void GameObject::RecordFields(Record& record, const GameObject* m)
{
    RecordEachAxis(record, mPosition, m ? &m->mPosition : nullptr);
    record.Field(mOrientation.w, m ? &m->mOrientation.w : nullptr);
    record.Field(mOrientation.x, m ? &m->mOrientation.x : nullptr);
    record.Field(mOrientation.y, m ? &m->mOrientation.y : nullptr);
    record.Field(mOrientation.z, m ? &m->mOrientation.z : nullptr);
    RecordEachAxis(record, mScale, m ? &m->mScale : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mNameHash, m ? &m->mNameHash : nullptr);
}

void GameObject::SaveState(MemoryPool* pool, bool delta)
{
    // The reference is the master registered under the hash, not mMaster.
    GameObjectManager* manager = Manager();
    SaveState(pool, delta, manager ? manager->FindMaster(mArchetypeHash) : nullptr);
}

void GameObject::SaveState(MemoryPool* pool, bool delta, const GameObject* master)
{
    pool->Write(mID, mArchetypeHash);

    // Without a master there is nothing to compare with and the record is complete.
    SaveRecord<u16>(*this, *pool, delta ? master : nullptr, true);

    pool->Write(static_cast<u8>(mComponents.size()));
    for (std::size_t k = 0; k < mComponents.size(); ++k)
    {
        const ComponentEntry& entry = mComponents[k];
        pool->Write(entry.mType);
        // A component the archetype lacks (added to this instance later) has nothing to
        // be compared with: its record is complete, so loading never needs a master.
        const Component* masterComponent = MasterComponentOf(master, k, entry.mType);
        entry.mComponent->SaveState(pool, masterComponent, delta && masterComponent != nullptr);
    }
}

void GameObject::LoadState(MemoryPool* pool)
{
    GameObjectManager* manager = Manager();
    LoadState(pool, manager ? manager->FindMaster(mArchetypeHash) : nullptr);
}

void GameObject::LoadState(MemoryPool* pool, const GameObject* master)
{
    LoadRecord<u16>(*this, *pool, master);

    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
    mPrevPosition = mPosition;
    mPrevOrientation = mOrientation;
    RecomputeMaxScale();

    u8 count = 0;
    pool->Read(count);
    // A record lists the object's components in the object's order, which is also its
    // master's: the component at the same index is the one, unless the object changed.
    for (u8 i = 0; i < count; ++i)
    {
        u32 type = 0;
        pool->Read(type);
        Component* component = i < mComponents.size() && mComponents[i].mType == type ? mComponents[i].mComponent
                                                                                      : FindComponentByType(type);
        if (!component)
        {
            // Recorded while the object had it: give it back before reading its record.
            component = AddComponent(type);
            if (!component)
            {
                // Component records carry no length, so nothing after this can be read.
                NOX_LOG(2) << "GameObject::LoadState | Unable to re-create component type " << type << " of object "
                           << mID << "; the rest of its record is skipped" << std::endl;
                return;
            }
        }
        const Component* masterComponent = MasterComponentOf(master, i, type);
        component->LoadState(pool, masterComponent);
    }
}

#if defined(__x86_64__)
// The transform part as one vector: the twelve fields are four-byte values, ten of them
// floats side by side from mPosition (x, y, z, then the orientation stored x, y, z, w,
// then the scale) and the flags and name hash side by side further on. One permute puts
// them in record order (the orientation w first), one float and one integer compare make
// the change mask, one compress gathers the changed fields; loading expands them over the
// master's values (or the object's own without a master) and permutes them back. The
// float compare is "not equal or unordered", C++'s != of RecordDiffers: a NaN is always
// written, and -0 equals 0.
#define NOX_WIDE_TARGET __attribute__((target("avx512f,popcnt")))
namespace
{
static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::quat) == 16 && alignof(glm::quat) == 4,
              "the pose's floats lie side by side");
constexpr u16 kTransformFields = NOX_REC_ALL;
constexpr u16 kFloatFields = 0x03FF;

bool HasWideTransform()
{
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}

// Record lane i takes vector lane kToRecord[i]: the pose's ten floats in memory order,
// then (lanes 16 and 17 of the pair) the flags and the name hash.
NOX_WIDE_TARGET inline __m512i ToRecordOrder()
{
    return _mm512_setr_epi32(0, 1, 2, 6, 3, 4, 5, 7, 8, 9, 16, 17, 0, 0, 0, 0);
}

// The reverse for the ten pose floats.
NOX_WIDE_TARGET inline __m512i ToPoseOrder()
{
    return _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7, 8, 9, 0, 0, 0, 0, 0, 0);
}

NOX_WIDE_TARGET inline __m512i TransformFields(const glm::vec3& position, const u32& flags)
{
    const __m512i pose = _mm512_maskz_loadu_epi32(kFloatFields, &position.x);
    const __m512i named = _mm512_castsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&flags)));
    return _mm512_maskz_permutex2var_epi32(0xFFFF, pose, ToRecordOrder(), named);
}
} // namespace

NOX_WIDE_TARGET u8* GameObject::SaveTransformWide(u8* at, const GameObject* master)
{
    static_assert(sizeof(mFlags) == 4 && sizeof(mNameHash) == 4, "four-byte fields");
    const __m512i fields = TransformFields(mPosition, mFlags);
    u32 mask = kTransformFields;
    if (master)
    {
        const __m512i reference = TransformFields(master->mPosition, master->mFlags);
        mask = (_mm512_cmp_ps_mask(_mm512_castsi512_ps(fields), _mm512_castsi512_ps(reference), _CMP_NEQ_UQ) &
                kFloatFields) |
               (_mm512_cmpneq_epi32_mask(fields, reference) & (kTransformFields & ~kFloatFields));
    }
    MemoryPool::StoreAt(at, static_cast<u16>(mask));
    const u32 count = static_cast<u32>(_mm_popcnt_u32(mask));
    _mm512_mask_storeu_epi32(at + sizeof(u16), static_cast<__mmask16>((1u << count) - 1),
                             _mm512_maskz_compress_epi32(static_cast<__mmask16>(mask), fields));
    return at + sizeof(u16) + 4 * count;
}

NOX_WIDE_TARGET const u8* GameObject::LoadTransformWide(const u8* at, const GameObject* master)
{
    u16 recorded = 0;
    MemoryPool::LoadAt(at, recorded);
    const u32 mask = recorded & kTransformFields;
    const u32 count = static_cast<u32>(_mm_popcnt_u32(mask));
    const __m512i read = _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << count) - 1), at + sizeof(u16));
    // Fields without their bit keep the master's value, or the object's own without one.
    const __m512i base = master ? TransformFields(master->mPosition, master->mFlags) : TransformFields(mPosition, mFlags);
    const __m512i fields = _mm512_mask_expand_epi32(base, static_cast<__mmask16>(mask), read);
    const __m512i pose = _mm512_maskz_permutexvar_epi32(0xFFFF, ToPoseOrder(), fields);
    _mm512_mask_storeu_epi32(&mFlags, 0x3, _mm512_maskz_compress_epi32(kTransformFields & ~kFloatFields, fields));
    // The pose goes to memory in the pieces its readers take it in (a vector, a position, a
    // scale), and the previous pose and the largest scale come from the registers: read
    // back from one wide store, the pose would wait for that store to reach the cache.
    const __m128 low = _mm_castsi128_ps(_mm512_maskz_extracti32x4_epi32(0xF, pose, 0));
    const __m128 middle = _mm_castsi128_ps(_mm512_maskz_extracti32x4_epi32(0xF, pose, 1));
    const __m128 high = _mm_castsi128_ps(_mm512_maskz_extracti32x4_epi32(0xF, pose, 2));
    // Position x, y, z; the orientation x, y, z, w; the scale x, y, z.
    const __m128 orientation = _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(middle), _mm_castps_si128(low), 12));
    const __m128 scale = _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(high), _mm_castps_si128(middle), 12));
    _mm_storel_pi(reinterpret_cast<__m64*>(&mPosition.x), low);
    _mm_store_ss(&mPosition.z, _mm_movehl_ps(low, low));
    _mm_storeu_ps(&mOrientation.x, orientation);
    _mm_storel_pi(reinterpret_cast<__m64*>(&mScale.x), scale);
    _mm_store_ss(&mScale.z, _mm_movehl_ps(scale, scale));
    mMaxScale = std::max(_mm_cvtss_f32(scale), std::max(_mm_cvtss_f32(_mm_shuffle_ps(scale, scale, 1)),
                                                        _mm_cvtss_f32(_mm_movehl_ps(scale, scale))));
    _mm_storel_pi(reinterpret_cast<__m64*>(&mPrevPosition.x), low);
    _mm_store_ss(&mPrevPosition.z, _mm_movehl_ps(low, low));
    _mm_storeu_ps(&mPrevOrientation.x, orientation);
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
    return at + sizeof(u16) + 4 * count;
}
#undef NOX_WIDE_TARGET
#endif

bool GameObject::FieldsSideBySide() const
{
    const char* const position = reinterpret_cast<const char*>(&mPosition);
    return reinterpret_cast<const char*>(&mOrientation) == position + 12 &&
           reinterpret_cast<const char*>(&mScale) == position + 28 &&
           reinterpret_cast<const char*>(&mNameHash) == reinterpret_cast<const char*>(&mFlags) + 4;
}

u8* GameObject::SaveTransformAt(u8* at, const GameObject* master)
{
#if defined(__x86_64__)
    if (HasWideTransform() && FieldsSideBySide())
        return SaveTransformWide(at, master);
#endif
    return SaveRecordAt<u16>(*this, at, master, true);
}

const u8* GameObject::LoadTransformAt(const u8* at, const GameObject* master)
{
#if defined(__x86_64__)
    if (HasWideTransform() && FieldsSideBySide())
        return LoadTransformWide(at, master);
#endif
    at = LoadRecordAt<u16>(*this, at, master);
    mWorldMatrixValid = 0;
    mInvWorldMatrixValid = 0;
    mPrevPosition = mPosition;
    mPrevOrientation = mOrientation;
    RecomputeMaxScale();
    return at;
}

} // namespace nox
