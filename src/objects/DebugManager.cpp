/*
 * Collects the shapes, lines and text to be drawn for debugging, and resolves mesh indices through
 * a static table shared by all callers. The constructor fills that table by name from the
 * installed source and hooks the text sink, so the source has to be set first. The add calls take
 * a reusable slot and overwrite it, while Clear resets the count and empties the lines and text.
 */
#include "objects/DebugManager.h"

#include "core/Assert.h"
#include "core/Logger.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

namespace nox
{
namespace
{
// Entries follow the order of DebugMeshIndex, since the enum value is the subscript; the null at 8
// is NOX_DEBUG_NONE.
const char* const kDebugMeshNames[NOX_DEBUG_MESH_COUNT] = {
    "DebugCube",
    "DebugSphere",
    "DebugPlane",
    "TranslationGizmo.NOXModel",
    "ScaleGizmo.NOXModel",
    "RotationGizmo.NOXModel",
    "CenterGizmo.NOXModel",
    "Camera.NOXModel",
    nullptr,
    "DebugHexagon",
};

bool IsMeshIndex(int meshIndex)
{
    // Index 8 passes this test although it has no name, so a valid index can still yield a null
    // mesh.
    return meshIndex >= 0 && meshIndex < NOX_DEBUG_MESH_COUNT;
}
} // namespace

Mesh* DebugManager::sDebugMeshes[NOX_DEBUG_MESH_COUNT] = {};

void DebugPrimitive::Set(const glm::vec3& position, const glm::vec3& scale, float firstAngle, float secondAngle,
                         Mesh* mesh, Color color, u8 filled, u8 onTop)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::mat4 identity(1.0f);
    const glm::mat4 s = glm::scale(identity, scale);
    const glm::mat4 r1 = glm::rotate(identity, firstAngle * kRadiansPerDegree, up);
    // This is the z axis after the first turn: (0, 0, 1) for a firstAngle of 0, (1, 0, 0) for 90.
    // It stays horizontal and of unit length, so the second turn tilts the mesh.
    const glm::vec3 secondAxis = glm::cross(glm::vec3(r1[0]), up);
    const glm::mat4 r2 = glm::rotate(identity, secondAngle * kRadiansPerDegree, secondAxis);
    const glm::mat4 t = glm::translate(identity, position);
    mTransform = t * r2 * r1 * s;
    // A reused slot may still hold an object, whose matrix would be drawn in place of mTransform.
    mObject = GameObjectHandle();
    mMesh = mesh;
    mColor = color;
    mFilled = filled;
    mOnTop = onTop;
}

DebugManager::MeshSource DebugManager::sMeshSource = nullptr;

void DebugManager::SetMeshSource(MeshSource source)
{
    sMeshSource = source;
}

namespace
{
void AppendDebugText(const std::string& text)
{
    DebugManager::Instance()->mText += text;
}
} // namespace

DebugManager::DebugManager() : mPrimitives(kInitialSlots), mPrimitiveCount(0)
{
    SetDebugTextSink(&AppendDebugText);
    for (int i = 0; i < NOX_DEBUG_MESH_COUNT; ++i)
    {
        const char* name = kDebugMeshNames[i];
        // Names are looked up only here, so a source set later leaves existing entries as they
        // are.
        sDebugMeshes[i] = (sMeshSource && name) ? sMeshSource(name) : nullptr;
    }
}

DebugManager::~DebugManager()
{
    // AppendDebugText goes through Instance(), so logging must stop reaching it once the manager
    // is gone.
    SetDebugTextSink(nullptr);
}

Mesh* DebugManager::GetDebugMesh(int meshIndex)
{
    return IsMeshIndex(meshIndex) ? sDebugMeshes[meshIndex] : nullptr;
}

const char* DebugManager::GetDebugMeshName(int meshIndex)
{
    return IsMeshIndex(meshIndex) ? kDebugMeshNames[meshIndex] : nullptr;
}

// Doubles the slots when only one free slot is left, so the array grows at the 64th
// primitive of a step, then at the 128th, and never shrinks.
DebugPrimitive& DebugManager::TakeSlot()
{
    if (static_cast<std::size_t>(mPrimitiveCount) + 1 >= mPrimitives.size())
        mPrimitives.resize(mPrimitives.size() * 2);
    // The reference holds only until the next growth, which moves the slots; callers fill it at
    // once.
    return mPrimitives[mPrimitiveCount++];
}

void DebugManager::AddPrimitive(int meshIndex, const glm::vec3& position, const glm::vec3& scale, float firstAngle,
                                float secondAngle, Color color, u8 filled, u8 onTop)
{
    NOX_ASSERT(IsMeshIndex(meshIndex));
    TakeSlot().Set(position, scale, firstAngle, secondAngle, GetDebugMesh(meshIndex), color, filled, onTop);
}

void DebugManager::AddPrimitiveAtObject(int meshIndex, const GameObjectHandle& object, Color color, u8 filled, u8 onTop)
{
    NOX_ASSERT(IsMeshIndex(meshIndex));
    DebugPrimitive& slot = TakeSlot();
    // The transform keeps whatever the slot held: the object's matrix replaces it.
    slot.mObject = object;
    slot.mMesh = GetDebugMesh(meshIndex);
    slot.mColor = color;
    slot.mFilled = filled;
    slot.mOnTop = onTop;
}

void DebugManager::AddPrimitiveMatrix(int meshIndex, const glm::mat4& transform, Color color, u8 filled, u8 onTop)
{
    NOX_ASSERT(IsMeshIndex(meshIndex));
    DebugPrimitive& slot = TakeSlot();
    slot.mObject = GameObjectHandle();
    slot.mTransform = transform;
    slot.mMesh = GetDebugMesh(meshIndex);
    slot.mColor = color;
    slot.mFilled = filled;
    slot.mOnTop = onTop;
}

void DebugManager::AddLine(const glm::vec3& from, const glm::vec3& to, Color color)
{
    DebugLine line;
    line.mFrom = from;
    line.mTo = to;
    line.mColor = color;
    mLines.push_back(line);
}

void DebugManager::Clear()
{
    // Old slots keep their contents, so each add function must overwrite whatever drawing would
    // read.
    mPrimitiveCount = 0;
    mLines.clear();
    mText.clear();
}
} // namespace nox
