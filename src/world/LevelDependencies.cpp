/*
 * Maps the element names of a level's dependencies to functions that load and list each kind of
 * resource. Most rows use the ManagedKind template, while meshes and object archetypes have
 * functions of their own. The functions fetch their manager from System when called, so the table
 * itself holds no manager pointers.
 */
#include "world/LevelDependencies.h"

#include "audio/SoundManager.h"
#include "core/System.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

namespace nox
{
namespace
{
// The System member is a template argument, so Load and List are plain static functions whose
// addresses fit the table's function pointers.
template <class Manager, Manager* System::*Member> struct ManagedKind
{
    static void Load(const std::string& name)
    {
        if (Manager* manager = System::Instance()->*Member)
            manager->LoadResource(name, false);
    }

    static void List(std::vector<std::string>& names)
    {
        if (const Manager* manager = System::Instance()->*Member)
            for (const auto* resource : manager->GetStateResources())
                names.push_back(resource->mResourceName);
    }
};

// Tessellated meshes are made at run time from other meshes, never loaded from files.
void ListMeshes(std::vector<std::string>& names)
{
    // The names go through a separate list so that the filter touches meshes alone, not what the
    // caller already has in `names`. The match is on the text anywhere in the name, with one
    // backslash: "Tessellated\rock" is left out.
    std::vector<std::string> all;
    ManagedKind<MeshManager, &System::mMeshManager>::List(all);
    for (std::string& name : all)
        if (name.find("Tessellated\\") == std::string::npos)
            names.push_back(std::move(name));
}

void LoadArchetype(const std::string& name)
{
    if (GameObjectManager* manager = System::Instance()->mObjectManager)
        manager->LoadObject(name, false);
}

void ListArchetypes(std::vector<std::string>& names)
{
    // The name comes from the archetype itself, not from the map entry's key.
    if (const GameObjectManager* manager = System::Instance()->mObjectManager)
        for (const auto& entry : manager->mMasterObjects)
            names.push_back(entry.second->mArchetypeName);
}
} // namespace

const std::vector<LevelDependencyKind>& LevelDependencyKinds()
{
    // Built on the first call and kept until the program ends, so the pointers
    // FindLevelDependencyKind hands out stay valid. The order of the rows is the order the writer
    // lists them in.
    static const std::vector<LevelDependencyKind> kinds = {
        {"Texture", "TEXTURES", "TextureLoadTime", &ManagedKind<TextureManager, &System::mTextureManager>::Load,
         &ManagedKind<TextureManager, &System::mTextureManager>::List},
        // Materials count towards the texture time: loading one loads its textures.
        {"Material", "Materials", "TextureLoadTime", &ManagedKind<MaterialManager, &System::mMaterialManager>::Load,
         &ManagedKind<MaterialManager, &System::mMaterialManager>::List},
        {"Mesh", "MESHES", nullptr, &ManagedKind<MeshManager, &System::mMeshManager>::Load, &ListMeshes},
        {"Shader", "SHADERS", "ShaderLoadTime", &ManagedKind<ShaderManager, &System::mShaderManager>::Load,
         &ManagedKind<ShaderManager, &System::mShaderManager>::List},
        {"ParticleSystem", "PARTICLES", nullptr,
         &ManagedKind<ParticleSystemManager, &System::mParticleSystemManager>::Load,
         &ManagedKind<ParticleSystemManager, &System::mParticleSystemManager>::List},
        {"Sound", "SOUNDS", "SoundLoadTime", &ManagedKind<SoundManager, &System::mSoundManager>::Load,
         &ManagedKind<SoundManager, &System::mSoundManager>::List},
        {"Object", "OBJECTS", nullptr, &LoadArchetype, &ListArchetypes},
    };
    return kinds;
}

const LevelDependencyKind* FindLevelDependencyKind(const std::string& element)
{
    // The comparison is exact and case-sensitive: "Texture" finds the first row, "texture" gives
    // null.
    for (const LevelDependencyKind& kind : LevelDependencyKinds())
        if (element == kind.mElement)
            return &kind;
    return nullptr;
}
} // namespace nox
