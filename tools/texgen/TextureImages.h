// The images behind the renderer's own textures: the plain fills the default material
// names, the noise textures the post-lighting passes sample, the faces of the default
// environment cube map, the heads-up rewind clock and crosshair, the splash screen's logos,
// the menu buttons' face and the levels' surfaces.
#pragma once

#include <string>
#include <vector>

#include "../common/ImageFile.h"

namespace texgen
{
struct NamedImage
{
    std::string name; // file name in assets/textures
    toolsupport::RgbaImage image;
};

// Every texture the generator writes, in a fixed order. Draws from the process-wide random
// sequence, which it restarts first, so the result never depends on earlier draws.
std::vector<NamedImage> BuildTextures();

// One pixel per draw of four bytes from the game's random sequence.
toolsupport::RgbaImage MakeRandomImage(int size);

// Soft, seamlessly tiling clouds: colour from deep blue to white, alpha the cloud density.
toolsupport::RgbaImage MakeCloudsImage(int size);

// Weathered stone for the hex pillars: a cool grey whose light and dark patches tile
// seamlessly.
toolsupport::RgbaImage MakeStoneImage(int size);

// Face `face` (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) of a sky: zenith blue, a pale horizon
// and a dim ground. The file's rows are stored so that, once the loader has turned them
// bottom row first, each texel lies in the direction the cube-map rules give it.
toolsupport::RgbaImage MakeSkyFace(int face, int size);

// The rewind clock's face: a pale dial with a dark rim and twelve marks, clear outside its
// circle. Drawn mostly light, so that the clock's red tint reads on it.
toolsupport::RgbaImage MakeClockFaceImage(int size);

// A clock hand of `length` and `width` (fractions of the image side) that points straight
// up from the image centre, with a short tail below it; the rest of the image is clear, so
// the hand turns about the face's centre when its square object turns.
toolsupport::RgbaImage MakeClockHandImage(int size, float length, float width);

// The splash screen's two logos, clear around them: a golden ring of rays broken by a
// rising orb, and a teal hexagonal tile holding four rising bars.
toolsupport::RgbaImage MakeOrlithLogoImage(int size);
toolsupport::RgbaImage MakePelzoLogoImage(int size);

// A menu button's face: white inside its rounded edge (so the button's colour shows as it
// is), a thin darker line just within the edge, clear beyond it.
toolsupport::RgbaImage MakeButtonFaceImage(int width, int height);

// The aiming mark: a white ring with four ticks and a dot, clear elsewhere.
toolsupport::RgbaImage MakeCrosshairImage(int size);

// The levels' surfaces: `tiles` by `tiles` flagstones, brushed metal with rivets for
// gates, and the planks of a crate.
toolsupport::RgbaImage MakeFloorTilesImage(int size, int tiles);
toolsupport::RgbaImage MakeMetalImage(int size);
toolsupport::RgbaImage MakeCrateImage(int size);

// The direction that texel (column, row) of a face file stands for (not normalised).
void SkyFaceDirection(int face, int size, int column, int row, float direction[3]);
} // namespace texgen
