// Per-step debug drawing: meshes from a small table of debug meshes, coloured lines and
// one block of on-screen text.
//
// Callers add during a step; the main loop clears everything at the start of the next
// step; the renderer draws what the last step left (the first mPrimitiveCount
// primitives, then every line, then the text). The logger's level-3 sink appends to
// mText. Slots are reused from step to step and grow by doubling, so adding does not
// allocate once a level is running.
#pragma once

#include "core/NOXMath.h"
#include "core/Singleton.h"
#include "objects/GameObjectHandle.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace nox
{
class Mesh;

// Indices into the debug mesh table.
enum DebugMeshIndex
{
    NOX_DEBUG_CUBE = 0,
    NOX_DEBUG_SPHERE = 1,
    NOX_DEBUG_PLANE = 2,
    NOX_DEBUG_TRANSLATION_GIZMO = 3,
    NOX_DEBUG_SCALE_GIZMO = 4,
    NOX_DEBUG_ROTATION_GIZMO = 5,
    NOX_DEBUG_CENTER_GIZMO = 6,
    NOX_DEBUG_CAMERA = 7,
    NOX_DEBUG_NONE = 8,
    NOX_DEBUG_HEXAGON = 9,
    NOX_DEBUG_MESH_COUNT = 10
};

struct DebugPrimitive
{
    // Transform = translate(position) x rotate(secondAngle about cross(R1's x axis, up))
    // x rotate(firstAngle about up) x scale; angles in degrees. Clears the object.
    void Set(const glm::vec3& position, const glm::vec3& scale, float firstAngle, float secondAngle, Mesh* mesh,
             Color color, u8 filled, u8 onTop);

    // When valid at draw time, drawn with this object's world matrix instead of mTransform.
    GameObjectHandle mObject;
    glm::mat4 mTransform = glm::mat4(1.0f);
    Mesh* mMesh = nullptr;
    Color mColor;
    u8 mFilled = 0; // 1 filled polygons, 0 wire frame
    u8 mOnTop = 0;  // 1 drawn without depth test
};

struct DebugLine
{
    glm::vec3 mFrom = glm::vec3(0.0f);
    glm::vec3 mTo = glm::vec3(0.0f);
    Color mColor;
};

class DebugManager : public Singleton<DebugManager>
{
public:
    static constexpr int kInitialSlots = 64;

    // Installs itself as the logger's debug-text sink until it is deleted.
    DebugManager();
    ~DebugManager() override;

    // A debug mesh at a position, scaled and turned by two angles in degrees (see
    // DebugPrimitive::Set). A mesh index outside the table fails an assertion and adds a
    // primitive without a mesh.
    void AddPrimitive(int meshIndex, const glm::vec3& position, const glm::vec3& scale, float firstAngle,
                      float secondAngle, Color color, u8 filled, u8 onTop);
    // A debug mesh drawn with the object's world matrix.
    void AddPrimitiveAtObject(int meshIndex, const GameObjectHandle& object, Color color, u8 filled, u8 onTop);
    // A debug mesh drawn with the given world matrix.
    void AddPrimitiveMatrix(int meshIndex, const glm::mat4& transform, Color color, u8 filled, u8 onTop);
    void AddLine(const glm::vec3& from, const glm::vec3& to, Color color);

    // Empties the shapes, lines and text of the previous step; the slots keep their memory.
    void Clear();

    // The mesh of a table entry, or null for an index outside the table.
    static Mesh* GetDebugMesh(int meshIndex);
    // The resource name of a table entry (null for the empty entry 8 and outside the table).
    static const char* GetDebugMeshName(int meshIndex);

    std::vector<DebugPrimitive> mPrimitives;
    s32 mPrimitiveCount;
    std::vector<DebugLine> mLines;
    std::string mText;

    // Shared by all debug drawing; filled by name from the mesh source when the debug
    // manager is made (entry 8 stays null, and every entry while there is no source).
    static Mesh* sDebugMeshes[NOX_DEBUG_MESH_COUNT];

    // Where the table's meshes come from: the mesh manager installs itself while it
    // exists. The meshes must be loaded as kept, since the table outlives state changes.
    using MeshSource = Mesh* (*)(const char* name);
    static void SetMeshSource(MeshSource source);

private:
    static MeshSource sMeshSource;
    DebugPrimitive& TakeSlot();
};
} // namespace nox
