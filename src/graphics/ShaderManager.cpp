/*
 * Constructs a shader, then loads it by name; the keep flag is not read here.
 */
#include "graphics/ShaderManager.h"

namespace nox
{
ShaderManager::ShaderManager() : ResourceManager<Shader>("ShaderManager")
{
}

ShaderManager::~ShaderManager()
{
}

Shader* ShaderManager::CreateResource(const std::string& name, bool)
{
    Shader* shader = new Shader();
    shader->Load(name);
    return shader;
}
} // namespace nox
