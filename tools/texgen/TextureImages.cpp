/*
 * Computes the textures pixel by pixel and returns them with their file names. Surface patterns
 * run through ForEachTexel and are built on value noise that depends only on position and octave
 * number. Logos, clock parts, the button and the crosshair run through DrawOnClear: a distance
 * function describes each shape, EdgeCoverage turns the distance into opacity, and Blend lays the
 * shape over the earlier ones, so the drawing order decides what is on top. Only the random image
 * uses the shared generator, which BuildTextures seeds first.
 */
#include "TextureImages.h"

#include "platform/Random.h"

#include <cmath>
#include <cstdint>

namespace texgen
{
namespace
{
using toolsupport::RgbaImage;

RgbaImage Solid(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    RgbaImage image(size, size);
    image.Fill(r, g, b, 255);
    return image;
}

// Clamps before the cast, since casting a float beyond the byte's range is undefined. Adding a
// half rounds to nearest: 0.5 becomes 128.
std::uint8_t ToByte(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Lattice value in [0, 1) from integer coordinates (a fixed integer hash: no library
// function whose result could differ between systems).
float LatticeValue(std::uint32_t x, std::uint32_t y, std::uint32_t octave)
{
    // The products wrap at 32 bits, and each is formed before the exclusive-ors join them.
    // Changing a constant or a shift changes every pattern built on the noise.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ octave * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Sixteen bits fit a float exactly, so the largest result is 65535 / 65536 and never rounds up
    // to 1.
    return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

// Eases t, which must lie in 0 to 1, with zero slope at both ends, so neighbouring noise cells
// meet without a crease. For example, 0.25 gives 0.15625.
float SmoothStep01(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise over a lattice of `cells` cells across the image, wrapping at its edges.
float TiledNoise(float u, float v, int cells, std::uint32_t octave)
{
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    // The cast truncates towards zero, which finds the right cell only while u and v are not
    // negative.
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const float fx = SmoothStep01(x - static_cast<float>(x0));
    const float fy = SmoothStep01(y - static_cast<float>(y0));
    // The modulo makes the last cell blend towards the first lattice column. With 4 cells and u =
    // 0.99, x is 3.96, so the cell lies between columns 3 and 0, and the right edge runs on into
    // the left one.
    const std::uint32_t ax = static_cast<std::uint32_t>(x0 % cells);
    const std::uint32_t ay = static_cast<std::uint32_t>(y0 % cells);
    const std::uint32_t bx = static_cast<std::uint32_t>((x0 + 1) % cells);
    const std::uint32_t by = static_cast<std::uint32_t>((y0 + 1) % cells);
    const float top = Lerp(LatticeValue(ax, ay, octave), LatticeValue(bx, ay, octave), fx);
    const float bottom = Lerp(LatticeValue(ax, by, octave), LatticeValue(bx, by, octave), fx);
    return Lerp(top, bottom, fy);
}
} // namespace

// Fills every byte, alpha included, with one draw from the shared generator, so the result depends
// on the seed and on how many draws came before.
RgbaImage MakeRandomImage(int size)
{
    RgbaImage image(size, size);
    for (std::uint8_t& byte : image.pixels)
        byte = static_cast<std::uint8_t>(plat::Rand() & 0xFF);
    return image;
}

namespace
{
// Fractal sum of `octaves` octaves of tiling value noise, starting with `cells` cells, in
// [0, 1).
float TiledFractal(float u, float v, int cells, std::uint32_t firstOctave, std::uint32_t octaves)
{
    // Each octave halves the strength and doubles the cells. Since the cell count stays whole,
    // every layer still wraps at the image edges. `octaves` must be at least 1, or the final
    // division is 0 by 0.
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (std::uint32_t octave = firstOctave; octave < firstOctave + octaves; ++octave)
    {
        sum += amplitude * TiledNoise(u, v, cells, octave);
        total += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    // Dividing by the summed strengths restores the full range: three octaves add up to 0.5 + 0.25
    // + 0.125 = 0.875.
    return sum / total;
}

// Calls `paint` (u, v, pixel) for every pixel, u and v the pixel's centre in [0, 1).
template <typename Paint> void ForEachTexel(RgbaImage& image, Paint paint)
{
    // Sampling at pixel centres keeps u and v strictly between 0 and 1: an image 8 pixels wide
    // gives 0.0625 to 0.9375. Callers rely on this when they cast u or v times a count to a cell
    // or tile index.
    const float inverseWidth = 1.0f / static_cast<float>(image.width);
    const float inverseHeight = 1.0f / static_cast<float>(image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            paint((static_cast<float>(x) + 0.5f) * inverseWidth, (static_cast<float>(y) + 0.5f) * inverseHeight,
                  image.At(x, y));
}

// A transparent image that `paint` draws on in centred coordinates: x to the right and y up,
// from -1 to 1 across the height (x reaches further on a wide image), with `texel` one pixel
// in those units, for edges that blend over about a pixel.
template <typename Paint> RgbaImage DrawOnClear(int width, int height, Paint paint)
{
    RgbaImage image(width, height);
    image.Fill(0, 0, 0, 0);
    // The height spans 2 units, so an image 64 pixels high has a texel of 0.03125.
    const float texel = 2.0f / static_cast<float>(height);
    // Scaling x by the aspect keeps units square, so circles stay round. At 320 by 64, x runs from
    // about -5 to 5.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Row 0 has the smallest v, and 1 - 2v makes it the top, with y close to 1.
    ForEachTexel(image, [&](float u, float v, std::uint8_t* pixel)
                 { paint((u * 2.0f - 1.0f) * aspect, 1.0f - v * 2.0f, texel, pixel); });
    return image;
}
} // namespace

RgbaImage MakeStoneImage(int size)
{
    RgbaImage image(size, size);
    ForEachTexel(image,
                 [](float u, float v, std::uint8_t* pixel)
                 {
                     // Broad patches with a fine grain on top.
                     const float patches = TiledFractal(u, v, 4, 16, 3);
                     // At 128 pixels each of the 64 cells is 2 pixels wide, much finer than the
                     // patches, which start at 4 cells.
                     const float grain = TiledNoise(u, v, 64, 24);
                     // The value lies between 0.42 and 0.84, so no channel reaches 1 and the
                     // slight blue tint is the same in light and dark places.
                     const float value = 0.42f + 0.30f * patches + 0.12f * grain;
                     pixel[0] = ToByte(value * 0.92f);
                     pixel[1] = ToByte(value * 0.95f);
                     pixel[2] = ToByte(value * 1.02f);
                     pixel[3] = 255;
                 });
    return image;
}

RgbaImage MakeCloudsImage(int size)
{
    RgbaImage image(size, size);
    ForEachTexel(image,
                 [](float u, float v, std::uint8_t* pixel)
                 {
                     const float value = TiledFractal(u, v, 4, 0, 5);
                     // Noise of 0.35 or less is fully clear and 0.75 or more fully opaque; 0.55
                     // lands on a density of 0.5. The clamp must come before SmoothStep01, which
                     // is only meant for 0 to 1.
                     float density = (value - 0.35f) / 0.4f;
                     density = density < 0.0f ? 0.0f : (density > 1.0f ? 1.0f : density);
                     density = SmoothStep01(density);
                     // Colour follows the raw noise and not the density, so even fully transparent
                     // pixels carry a cloud colour instead of black.
                     pixel[0] = ToByte(Lerp(0.27f, 0.96f, value));
                     pixel[1] = ToByte(Lerp(0.35f, 0.96f, value));
                     pixel[2] = ToByte(Lerp(0.55f, 0.98f, value));
                     pixel[3] = ToByte(density);
                 });
    return image;
}

// Gives the direction seen through a pixel's centre on one cube face. `face` must be 0 to 5, and
// the result is not of unit length.
void SkyFaceDirection(int face, int size, int column, int row, float direction[3])
{
    // The loader turns the file bottom row first, so file row `row` becomes texel row
    // size - 1 - row, and the cube-map rules measure t from that first texel row.
    const float s = (static_cast<float>(column) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    // For face 4 at size 64, file row 63 becomes texel row 0, so t is about -0.98 and the
    // direction's y about 0.98. The upward side of that face is therefore the bottom of the file.
    const float t = (static_cast<float>(size - 1 - row) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    // The faces come in cube-map order: +X, -X, +Y, -Y, +Z, -Z. The component fixed at 1 or -1 is
    // the axis the face looks along.
    const float faces[6][3] = {
        {1.0f, -t, -s}, {-1.0f, -t, s}, {s, 1.0f, t}, {s, -1.0f, -t}, {s, -t, 1.0f}, {-s, -t, -1.0f},
    };
    for (int i = 0; i < 3; ++i)
        direction[i] = faces[face][i];
}

// Colours each pixel by the height of its direction alone, so adjoining faces agree along their
// shared edges.
RgbaImage MakeSkyFace(int face, int size)
{
    const float zenith[3] = {0.16f, 0.29f, 0.62f};
    const float horizon[3] = {0.78f, 0.82f, 0.88f};
    const float ground[3] = {0.22f, 0.20f, 0.26f};
    RgbaImage image(size, size);
    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            float d[3];
            SkyFaceDirection(face, size, column, row, d);
            // Dividing by the length gives the sine of the elevation: 1 straight up, 0 at the
            // horizon, -1 straight down. Without it the gradient would bend towards the face
            // corners.
            const float up = d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            std::uint8_t* pixel = image.At(column, row);
            for (int c = 0; c < 3; ++c)
            {
                // Above the horizon the blend takes the whole way to the zenith; below, it reaches
                // the ground colour already at up = -0.25. The cap at 1 matters because
                // SmoothStep01 turns back down past 1: an uncapped 2 would give -4.
                const float value =
                    up >= 0.0f ? Lerp(horizon[c], zenith[c], SmoothStep01(up))
                               : Lerp(horizon[c], ground[c], SmoothStep01(-up * 4.0f > 1.0f ? 1.0f : -up * 4.0f));
                pixel[c] = ToByte(value);
            }
            pixel[3] = 255;
        }
    }
    return image;
}

namespace
{
// Coverage of a shape edge `distance` away (negative inside), over about one texel.
float EdgeCoverage(float distance, float texel)
{
    // An edge exactly at the pixel's centre gives 0.5; half a texel further inside gives 1 and
    // half a texel outside gives 0. Both arguments must use the same units.
    const float t = 0.5f - distance / texel;
    return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : t);
}

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    // Projects the point on the line as a fraction of the segment's length. The end points must
    // differ, or this divides by zero.
    float t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    // Clamping to the ends gives rounded caps, so callers subtract half a thickness from the
    // distance to get a round-ended bar.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float ex = x - (ax + dx * t);
    const float ey = y - (ay + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

// Paints `colour` with coverage `cover` over the pixel (source over).
void Blend(std::uint8_t* pixel, const float colour[3], float cover)
{
    // Besides saving work, this keeps `alpha` above zero for the division further down.
    if (cover <= 0.0f)
        return;
    const float below = static_cast<float>(pixel[3]) / 255.0f;
    const float alpha = cover + below * (1.0f - cover);
    for (int c = 0; c < 3; ++c)
    {
        const float under = static_cast<float>(pixel[c]) / 255.0f;
        // Stored colours are not multiplied by alpha, so the old colour is weighted by its own
        // opacity and the sum divided by the new one. A cover of 0.5 on a clear pixel stores the
        // full colour at alpha 0.5; on an opaque pixel it stores the average of both colours.
        pixel[c] = ToByte((colour[c] * cover + under * below * (1.0f - cover)) / alpha);
    }
    pixel[3] = ToByte(alpha);
}
} // namespace

RgbaImage MakeClockFaceImage(int size)
{
    const float dial[3] = {0.93f, 0.95f, 1.0f};
    const float rim[3] = {0.16f, 0.19f, 0.30f};
    const float marks[3] = {0.20f, 0.24f, 0.36f};
    constexpr float kPi = 3.14159265f;
    return DrawOnClear(size, size,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           // Centred coordinates, y up, the circle of radius 1 touching the edges.
                           const float r = std::sqrt(x * x + y * y);
                           // The dial shades slightly darker towards its rim.
                           float shade[3];
                           for (int c = 0; c < 3; ++c)
                               shade[c] = dial[c] * (1.0f - 0.12f * r * r);
                           // The dial is 82 percent opaque and ends at 0.90, beneath the rim ring
                           // that covers 0.86 to 0.98, so its own edge stays hidden.
                           Blend(pixel, shade, 0.82f * EdgeCoverage(r - 0.90f, texel));
                           Blend(pixel, rim, EdgeCoverage(std::fabs(r - 0.92f) - 0.06f, texel));
                           for (int hour = 0; hour < 12; ++hour)
                           {
                               // Sine feeds x and cosine feeds y, so hour 0 is at the top and the
                               // hours run clockwise: hour 3 has an angle of 90 degrees and lands
                               // at (1, 0), on the right.
                               const float a = static_cast<float>(hour) * kPi / 6.0f;
                               const float sx = std::sin(a);
                               const float sy = std::cos(a);
                               // Every third mark starts further in and is thicker, while all of
                               // them end at 0.80 plus their rounded cap.
                               const float inner = hour % 3 == 0 ? 0.62f : 0.70f;
                               const float half = hour % 3 == 0 ? 0.045f : 0.028f;
                               const float d =
                                   SegmentDistance(x, y, sx * inner, sy * inner, sx * 0.80f, sy * 0.80f) - half;
                               Blend(pixel, marks, EdgeCoverage(d, texel));
                           }
                           // The hub the hands turn on.
                           Blend(pixel, rim, EdgeCoverage(r - 0.07f, texel));
                       });
}

// Draws a hand pointing straight up from the image centre, with a short tail below it. `length` is
// a fraction of the image size, while `width` is half the thickness at the base in centred units.
RgbaImage MakeClockHandImage(int size, float length, float width)
{
    const float ink[3] = {0.10f, 0.12f, 0.22f};
    // The image is 2 units high, so a length of 0.38 puts the tip at 0.76.
    const float tip = length * 2.0f;
    const float half = width;
    return DrawOnClear(size, size,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           // Thinner towards the tip.
                           const float along = y <= 0.0f ? 0.0f : (y >= tip ? 1.0f : y / tip);
                           // The half thickness shrinks to half its base value at the tip, for
                           // example from 0.045 to 0.0225. The tail keeps the full thickness
                           // because `along` is 0 below the centre.
                           const float d =
                               SegmentDistance(x, y, 0.0f, -0.14f, 0.0f, tip) - half * (1.0f - 0.5f * along);
                           Blend(pixel, ink, EdgeCoverage(d, texel));
                       });
}

namespace
{
// Distance from (x, y) to a rectangle of half sizes (hx, hy) centred on the origin with
// corners rounded by `radius` (negative inside).
float RoundedBoxDistance(float x, float y, float hx, float hy, float radius)
{
    // Measures from an inner box that is smaller by `radius`, which must not exceed either half
    // size. Subtracting the radius at the end pushes the outline back out and rounds the corners.
    const float qx = std::fabs(x) - (hx - radius);
    const float qy = std::fabs(y) - (hy - radius);
    const float ox = qx > 0.0f ? qx : 0.0f;
    const float oy = qy > 0.0f ? qy : 0.0f;
    // Inside the inner box both values are negative and the one nearer to zero marks the closest
    // side. For half sizes 5 and 1 with radius 0.35, the centre gives -0.65 - 0.35 = -1, the
    // distance to the top edge.
    const float inside = qx > qy ? (qx < 0.0f ? qx : 0.0f) : (qy < 0.0f ? qy : 0.0f);
    return std::sqrt(ox * ox + oy * oy) + inside - radius;
}

// Distance from (x, y) to a regular hexagon of circumradius `r` with a vertex up (negative
// inside).
float HexagonDistance(float x, float y, float r)
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    // The edges' normals at 30 and 90 degrees from the x axis, for a vertex-up hexagon.
    const float apothem = r * 0.8660254f;
    // Taking absolute values folds the shape into one quadrant, where two edges are enough: the
    // upright one at the side and the slanted one whose normal is (0.5, 0.866). The larger
    // distance decides. At the top vertex (0, r) the slanted edge gives 0.866r, which equals the
    // apothem, so the result is 0.
    const float d1 = ax;
    const float d2 = ax * 0.5f + ay * 0.8660254f;
    return (d1 > d2 ? d1 : d2) - apothem;
}
} // namespace

RgbaImage MakeOrlithLogoImage(int size)
{
    const float gold[3] = {0.98f, 0.74f, 0.30f};
    const float ember[3] = {1.0f, 0.52f, 0.20f};
    const float pale[3] = {1.0f, 0.93f, 0.76f};
    constexpr float kPi = 3.14159265f;
    return DrawOnClear(size, size,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           const float r = std::sqrt(x * x + y * y);
                           // Twelve rays around a ring, broken at the upper right where a small
                           // orb rises out of it.
                           for (int ray = 0; ray < 12; ++ray)
                           {
                               // The extra half step of 15 degrees puts the rays at 15, 45, 75
                               // degrees and so on.
                               const float a = static_cast<float>(ray) * kPi / 6.0f + kPi / 12.0f;
                               const float sx = std::cos(a);
                               const float sy = std::sin(a);
                               const float d =
                                   SegmentDistance(x, y, sx * 0.80f, sy * 0.80f, sx * 0.93f, sy * 0.93f) - 0.025f;
                               Blend(pixel, ember, EdgeCoverage(d, texel));
                           }
                           const float angle = std::atan2(y, x);
                           // Angles are in radians, anticlockwise from the right. The gap is
                           // centred on 0.75, the angle at which the orb sits, and is wide enough
                           // to leave clear space between the orb, of radius 0.12, and both ends
                           // of the ring.
                           const bool gap = angle > 0.45f && angle < 1.05f;
                           if (!gap)
                               Blend(pixel, gold, EdgeCoverage(std::fabs(r - 0.62f) - 0.07f, texel));
                           const float ox = x - 0.62f * std::cos(0.75f);
                           const float oy = y - 0.62f * std::sin(0.75f);
                           Blend(pixel, pale, EdgeCoverage(std::sqrt(ox * ox + oy * oy) - 0.12f, texel));
                           // A glowing core.
                           const float glow = 1.0f - r / 0.38f;
                           // The glow falls with a squared curve from 0.9 at the centre to 0 at
                           // radius 0.38; halfway out it is 0.225. Without this test, squaring the
                           // negative values further out would make it grow again.
                           if (glow > 0.0f)
                               Blend(pixel, pale, glow * glow * 0.9f);
                       });
}

RgbaImage MakePelzoLogoImage(int size)
{
    const float teal[3] = {0.24f, 0.78f, 0.82f};
    const float deep[3] = {0.08f, 0.30f, 0.38f};
    const float light[3] = {0.80f, 0.98f, 1.0f};
    return DrawOnClear(size, size,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           // A hexagonal tile, rimmed, holding four bars that rise left to right.
                           const float hex = HexagonDistance(x, y, 0.90f);
                           Blend(pixel, deep, 0.85f * EdgeCoverage(hex, texel));
                           // The rim covers distances from -0.10 to 0, so it lies wholly inside
                           // the tile's outer edge.
                           Blend(pixel, teal, EdgeCoverage(std::fabs(hex + 0.05f) - 0.05f, texel));
                           for (int bar = 0; bar < 4; ++bar)
                           {
                               const float cx = -0.33f + 0.22f * static_cast<float>(bar);
                               // All bars stand on -0.40 and only their tops rise, by 0.16 each.
                               // The first spans -0.40 to -0.10, so the box call gets a centre of
                               // -0.25 and a half height of 0.15.
                               const float top = -0.10f + 0.16f * static_cast<float>(bar);
                               const float d = RoundedBoxDistance(x - cx, y - (top - 0.40f) * 0.5f, 0.065f,
                                                                  (top + 0.40f) * 0.5f, 0.03f);
                               Blend(pixel, bar == 3 ? light : teal, EdgeCoverage(d, texel));
                           }
                       });
}

RgbaImage MakeButtonFaceImage(int width, int height)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float face[3] = {1.0f, 1.0f, 1.0f};
    const float edge[3] = {0.62f, 0.68f, 0.80f};
    // In units of half the height: the face is `aspect` wide.
    return DrawOnClear(width, height,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           // The box fills the whole image: its sides lie on the image borders,
                           // and only the corners stay transparent.
                           const float d = RoundedBoxDistance(x, y, aspect, 1.0f, 0.35f);
                           // Full white inside, so the button's own colour shows unchanged, with a
                           // thin darker line just within the rounded edge.
                           Blend(pixel, face, EdgeCoverage(d, texel));
                           // The line covers depths from 0.065 to 0.135 inside the edge, a little
                           // over 2 pixels at a height of 64.
                           Blend(pixel, edge, EdgeCoverage(std::fabs(d + 0.10f) - 0.035f, texel));
                       });
}

RgbaImage MakeCrosshairImage(int size)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    return DrawOnClear(size, size,
                       [&](float x, float y, float texel, std::uint8_t* pixel)
                       {
                           const float r = std::sqrt(x * x + y * y);
                           // The ring runs from radius 0.46 to 0.58.
                           Blend(pixel, white, EdgeCoverage(std::fabs(r - 0.52f) - 0.06f, texel));
                           // With their rounded ends the ticks reach from 0.56 to 0.98, so they
                           // overlap the ring slightly and stop short of the image border.
                           const float ticks[4][4] = {{0.0f, 0.62f, 0.0f, 0.92f},
                                                      {0.0f, -0.62f, 0.0f, -0.92f},
                                                      {0.62f, 0.0f, 0.92f, 0.0f},
                                                      {-0.62f, 0.0f, -0.92f, 0.0f}};
                           for (const auto& t : ticks)
                               Blend(pixel, white,
                                     EdgeCoverage(SegmentDistance(x, y, t[0], t[1], t[2], t[3]) - 0.06f, texel));
                           Blend(pixel, white, EdgeCoverage(r - 0.08f, texel));
                       });
}

RgbaImage MakeFloorTilesImage(int size, int tiles)
{
    RgbaImage image(size, size);
    ForEachTexel(image,
                 [&](float u, float v, std::uint8_t* pixel)
                 {
                     // Square flagstones, each a shade of its own, with a fine grain and dark
                     // joints between them.
                     const float fx = u * static_cast<float>(tiles);
                     const float fy = v * static_cast<float>(tiles);
                     const int tx = static_cast<int>(fx);
                     const int ty = static_cast<int>(fy);
                     // Distance from the tile's centre line, from 0 up to 0.5 at the tile's edge.
                     const float jx = std::fabs(fx - static_cast<float>(tx) - 0.5f);
                     const float jy = std::fabs(fy - static_cast<float>(ty) - 0.5f);
                     // With 8 tiles on 256 pixels a tile is 32 wide. Its outermost pixel centre
                     // lies at 0.484 and the next at 0.453, so each tile darkens one pixel all
                     // round and a joint is two pixels wide.
                     const float joint = (jx > jy ? jx : jy) > 0.47f ? 1.0f : 0.0f;
                     // The whole tile reads one lattice value, which gives it a single shade.
                     const float shade =
                         LatticeValue(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 40);
                     const float grain = TiledFractal(u, v, 16, 41, 3);
                     // The brightness stays below 0.92 on the stone, and a joint keeps 55 percent
                     // of it.
                     const float value = (0.58f + 0.16f * shade + 0.18f * grain) * (1.0f - 0.45f * joint);
                     pixel[0] = ToByte(value * 1.00f);
                     pixel[1] = ToByte(value * 0.97f);
                     pixel[2] = ToByte(value * 0.93f);
                     pixel[3] = 255;
                 });
    return image;
}

RgbaImage MakeMetalImage(int size)
{
    RgbaImage image(size, size);
    // One pixel in u and v units, which span 1 across the image and not 2 as in DrawOnClear.
    const float texel = 1.0f / static_cast<float>(size);
    const float rivet[3] = {0.92f, 0.92f, 0.95f};
    ForEachTexel(image,
                 [&](float u, float v, std::uint8_t* pixel)
                 {
                     // Brushed upright streaks, a darker band along the top and bottom, and a
                     // row of rivets along each band.
                     const float streak = TiledNoise(u, v * 0.0625f, 64, 50) * 0.6f + TiledNoise(u, v, 8, 51) * 0.4f;
                     // The streaks come from noise stretched 16 times in v: 64 cells across the
                     // width but only 4 down the height.
                     const float band = (v < 0.1f || v > 0.9f) ? 0.8f : 1.0f;
                     const float value = (0.60f + 0.22f * streak) * band;
                     pixel[0] = ToByte(value * 0.94f);
                     pixel[1] = ToByte(value * 0.97f);
                     pixel[2] = ToByte(value * 1.02f);
                     pixel[3] = 255;
                     // Eight rivets per row sit at u = 0.0625, 0.1875 and so on, in the middle of
                     // each band. The opaque base must be stored first, because Blend mixes with
                     // the colour and alpha already in the pixel.
                     for (int i = 0; i < 8; ++i)
                         for (const float row : {0.05f, 0.95f})
                         {
                             const float dx = u - (static_cast<float>(i) + 0.5f) / 8.0f;
                             const float dy = v - row;
                             Blend(pixel, rivet, EdgeCoverage(std::sqrt(dx * dx + dy * dy) - 0.02f, texel));
                         }
                 });
    return image;
}

RgbaImage MakeCrateImage(int size)
{
    RgbaImage image(size, size);
    ForEachTexel(image,
                 [&](float u, float v, std::uint8_t* pixel)
                 {
                     // Five planks with a grain along them inside a frame with a diagonal brace.
                     const int plank = static_cast<int>(v * 5.0f);
                     const float across = v * 5.0f - static_cast<float>(plank);
                     // Squeezing u to a quarter leaves 8 cells along a plank against 32 down the
                     // image, which draws the grain lengthwise. Adding the plank number to the
                     // octave gives each plank a grain of its own.
                     const float grain = TiledNoise(u * 0.25f, v, 32, 60 + static_cast<std::uint32_t>(plank));
                     float value =
                         0.55f + 0.25f * grain + 0.08f * LatticeValue(static_cast<std::uint32_t>(plank), 0, 61);
                     // Darkens 6 percent of the plank's height at both edges, so two neighbours
                     // share one dark seam.
                     if (across < 0.06f || across > 0.94f)
                         value *= 0.55f;
                     const bool frame = u < 0.09f || u > 0.91f || v < 0.09f || v > 0.91f;
                     const bool brace = std::fabs(u - v) < 0.06f;
                     // Replaces the plank's value instead of scaling it, so the frame and the
                     // brace also cover the seams.
                     if (frame || brace)
                         value = 0.45f + 0.2f * grain;
                     pixel[0] = ToByte(value * 1.00f);
                     pixel[1] = ToByte(value * 0.74f);
                     pixel[2] = ToByte(value * 0.46f);
                     pixel[3] = 255;
                 });
    return image;
}

std::vector<NamedImage> BuildTextures()
{
    // Must come before MakeRandomImage, which would otherwise depend on the generator's earlier
    // state.
    plat::SRand(1);
    std::vector<NamedImage> textures;
    textures.push_back({"White.png", Solid(8, 255, 255, 255)});
    textures.push_back({"Black.png", Solid(8, 0, 0, 0)});
    textures.push_back({"Grey.png", Solid(8, 128, 128, 128)});
    // A normal map texel for "straight out of the surface": (0, 0, 1) stored as x * 0.5 + 0.5.
    textures.push_back({"FlatNormal.png", Solid(8, 128, 128, 255)});
    textures.push_back({"Random.png", MakeRandomImage(64)});
    textures.push_back({"Clouds_Color.png", MakeCloudsImage(256)});
    textures.push_back({"HexPillars_Color.png", MakeStoneImage(128)});
    // The face number follows the extension, giving "Sky.png0" to "Sky.png5", and matches the face
    // order in SkyFaceDirection.
    for (int face = 0; face < 6; ++face)
        textures.push_back({"Sky.png" + std::to_string(face), MakeSkyFace(face, 64)});
    textures.push_back({"ClockFace.png", MakeClockFaceImage(256)});
    // The long hand's tip reaches 0.76 and the short one's 0.52; the short hand is the thicker of
    // the two.
    textures.push_back({"ClockLongHand.png", MakeClockHandImage(256, 0.38f, 0.045f)});
    textures.push_back({"ClockShortHand.png", MakeClockHandImage(256, 0.26f, 0.065f)});
    textures.push_back({"LogoOrlith.png", MakeOrlithLogoImage(256)});
    textures.push_back({"LogoPelzo4.png", MakePelzoLogoImage(256)});
    textures.push_back({"ButtonFace.png", MakeButtonFaceImage(320, 64)});
    textures.push_back({"Crosshair.png", MakeCrosshairImage(64)});
    textures.push_back({"FloorTiles.png", MakeFloorTilesImage(256, 8)});
    textures.push_back({"GateMetal.png", MakeMetalImage(128)});
    textures.push_back({"CrateWood.png", MakeCrateImage(128)});
    return textures;
}
} // namespace texgen
