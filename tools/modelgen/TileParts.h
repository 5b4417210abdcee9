// The part models the tile manager copies into a level's ground: the complete tile, the
// top-face variants and the side variants. Parts are given around the cell centre with
// the cell radius as unit: a prism pointed along z, flat sides facing +-x, height 0.68031.
// Side parts cover face 0 (+x); top parts cover the top face.
#pragma once

#include <vector>

#include "ModelBuilder.h"

namespace modelgen
{
// Every part model, each under its file name, in a fixed order.
std::vector<NamedModel> BuildTileParts();
} // namespace modelgen
