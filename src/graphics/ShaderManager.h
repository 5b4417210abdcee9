// STAND-IN: the shader manager and its resource type, a shader program described by an
// XML file.
//
// The manager has its final name, its place in the System and the resource-manager
// behaviour (load on first request, freed at the next state change unless kept), so
// callers can request resources by name now. The resource itself loads nothing yet and
// reports nothing: the renderer replaces Shader with the real type that reads its file
// from the shaders folder (NOX_PATH_SHADERS).
#pragma once

#include "core/Resource.h"
#include "core/ResourceManager.h"

#include <string>

namespace nox
{
class Shader : public Resource
{
};

class ShaderManager : public ResourceManager<Shader>
{
public:
    ShaderManager();
    ~ShaderManager() override;

    // A new, empty shader named `name`; never null.
    Shader* CreateResource(const std::string& name, bool keep) override;
};
} // namespace nox
