#include "graphics/MeshManager.h"

#include "core/Logger.h"
#include "core/System.h"
#include "graphics/BuiltinMeshes.h"
#include "objects/DebugManager.h"

namespace nox
{
namespace
{
Mesh* BuiltinShape(int shape)
{
    Mesh* mesh = new Mesh();
    mesh->CreatePrimitive(shape);
    return mesh;
}

Mesh* GizmoModel(const char* name)
{
    Mesh* mesh = new Mesh();
    // No cube here: a missing gizmo draws nothing rather than a misleading box.
    mesh->Load(name);
    return mesh;
}

// The debug table is shared by every debug draw, so its meshes are loaded as kept: a mesh
// loaded for one state would be freed at the next change and leave the table dangling.
Mesh* KeptDebugMesh(const char* name)
{
    MeshManager* meshes = System::Exists() ? System::Instance()->mMeshManager : nullptr;
    return meshes ? meshes->LoadResource(name, true) : nullptr;
}
} // namespace

MeshManager::MeshManager() : ResourceManager<Mesh>("MeshManager")
{
    AddKeptResource("DebugCube", BuiltinShape(NOX_SHAPE_CUBE));
    AddKeptResource("DebugSphere", BuiltinShape(NOX_SHAPE_SPHERE));
    AddKeptResource("DebugPlane", BuiltinShape(NOX_SHAPE_PLANE));
    for (const char* gizmo :
         {"TranslationGizmo.NOXModel", "ScaleGizmo.NOXModel", "RotationGizmo.NOXModel", "CenterGizmo.NOXModel"})
        AddKeptResource(gizmo, GizmoModel(gizmo));
    AddKeptResource("DebugHexagon", BuiltinShape(NOX_SHAPE_HEXAGON));
    DebugManager::SetMeshSource(&KeptDebugMesh);
}

MeshManager::~MeshManager()
{
    DebugManager::SetMeshSource(nullptr);
}

Mesh* MeshManager::CreateResource(const std::string& name, bool)
{
    Mesh* mesh = new Mesh();
    if (mesh->Load(name))
        return mesh;
    mesh->Release();
    mesh->CreatePrimitive(NOX_SHAPE_CUBE);
    mesh->mResourceName = name;
    NOX_LOG(1) << "Unable to load mesh: " << name
               << " using a default cube mesh instead (ignore if its for gunbeam#.xml" << std::endl;
    return mesh;
}

Mesh* MeshManager::GetGeneratedMesh(const std::string& name)
{
    if (Mesh* mesh = FindResource(HashString(name)))
        return mesh;
    return EnterResource(name, new Mesh(), false);
}
} // namespace nox
