// The manager of meshes: model files of the meshes folder ("assets\meshes\") by name, the
// cloths' meshes, which the game makes at run time, and the built-in debug shapes and
// editor gizmos.
//
// The built-ins are entered by the constructor and belong to no game state. The state
// manager hands the mesh manager to ChangeState only when it is destroyed, so meshes stay
// loaded across state changes. A requested model that cannot be loaded becomes a unit cube
// that keeps the requested name, so every request gives a mesh.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/Mesh.h"

#include <string>

namespace nox
{
class MeshManager : public ResourceManager<Mesh>
{
public:
    // Registers "DebugCube", "DebugSphere", "DebugPlane", the four gizmo models and
    // "DebugHexagon". A gizmo file that does not load leaves its mesh empty.
    MeshManager();
    ~MeshManager() override;

    // Loads the model file `name`; on failure the mesh becomes the cube (logged at level 1).
    Mesh* CreateResource(const std::string& name, bool keep) override;

    // The mesh named `name` whose geometry a cloth makes at run time: the one loaded under
    // that name, else a new empty one of the current state. No model file is looked for, so
    // nothing is reported missing; the mesh draws nothing until Mesh::UploadBuffers fills
    // it. Every other mesh the game fills at run time (a tessellated tube's, the hex
    // floor's) is asked for by name like a model file and starts as the cube.
    Mesh* GetGeneratedMesh(const std::string& name);
};
} // namespace nox
