#include "graphics/ShaderManager.h"

namespace nox
{
ShaderManager::ShaderManager() : ResourceManager<Shader>("ShaderManager")
{
}

ShaderManager::~ShaderManager()
{
}

Shader* ShaderManager::CreateResource(const std::string&, bool)
{
    return new Shader();
}
} // namespace nox
