// The shader manager: programs from the shader descriptions in the shaders folder, by
// name, with the manager template's lifetime rules (per state unless kept). Created by
// System::Init after the renderer, whose context must be current while programs build.
#pragma once

#include "core/ResourceManager.h"
#include "graphics/Shader.h"

#include <string>

namespace nox
{
class ShaderManager : public ResourceManager<Shader>
{
public:
    ShaderManager();
    ~ShaderManager() override;

    // A new program built from the description `name`; never null, possibly unlinked.
    Shader* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
