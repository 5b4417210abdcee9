// What the renderer draws of the level's hex tiles: the tile meshes with one matrix and
// one material. The tile manager implements it (it sits above the renderer); the engine
// hands it to the renderer at start-up.
#pragma once

#include <glm/mat4x4.hpp>

#include <vector>

namespace nox
{
class Material;
class Mesh;

class TileSource
{
public:
    virtual ~TileSource() = default;

    // The meshes that hold the tiles' geometry this frame (none may be null).
    virtual std::vector<Mesh*> TileMeshes() const = 0;
    virtual glm::mat4 TileMatrix() const = 0;
    // The material the tiles are drawn with; may be null.
    virtual Material* TileMaterial() const = 0;
};
} // namespace nox
