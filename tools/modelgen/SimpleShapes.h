// Plain models the engine and the editor load by name: a cube, a sphere, the sky dome,
// the camera marker, the gizmo handles (each handle points along +x), a bed of spikes and
// a flat panel.
#pragma once

#include <vector>

#include "ModelBuilder.h"

namespace modelgen
{
std::vector<NamedModel> BuildSimpleShapes();
} // namespace modelgen
