// Base of every resource type (meshes, textures, fonts, shaders, materials, particle
// systems, sounds): an object loaded from an asset file on first request and owned by the
// one manager of its type, which finds it again by the hash of its name.
#pragma once

#include <string>

namespace nox
{
class Resource
{
public:
    virtual ~Resource();

    // The name the resource was requested under; its hash is the manager's key for it.
    std::string mResourceName;
};
} // namespace nox
