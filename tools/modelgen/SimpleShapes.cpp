/*
 * Builds plain meshes from code and returns them as named models. Each block of BuildSimpleShapes
 * fills a ModelBuilder of its own, with boxes, the helpers above it or vertices added directly,
 * and Finish turns it into a model, so no geometry passes from one shape to the next. The helpers
 * first add vertices, keep the numbers that Vertex returns, and then join those numbers with
 * Triangle or Quad. Each such call also takes a direction for the side the face shows. The same
 * corner order serves opposite facings in several places, so that direction must be right.
 */
#include "SimpleShapes.h"

#include "core/NOXMath.h"

#include <cmath>

namespace modelgen
{
namespace
{
using nox::kPi;

// A latitude-longitude sphere; `inward` turns its faces and normals to the inside.
void Sphere(ModelBuilder& b, const glm::vec3& centre, float radius, int segments, int rings, bool inward)
{
    const float facing = inward ? -1.0f : 1.0f;
    // Vertex numbers by row, from the top pole down. Both loops run to their end value inclusive,
    // so the last column repeats the first column's position with u = 1 instead of 0; sharing
    // those vertices would squeeze the whole texture backwards into the last column. 16 segments
    // and 12 rings give 17 * 13 = 221 vertices, and the total must fit in u16.
    std::vector<u16> index;
    for (int r = 0; r <= rings; ++r)
    {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
            // The direction in which phi grows, without the sin(theta) factor, so it keeps unit
            // length even at the poles, where that factor is zero.
            const glm::vec3 tangent(-std::sin(phi), 0.0f, -std::cos(phi));
            index.push_back(b.Vertex(centre + dir * radius,
                                     glm::vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings),
                                     dir * facing, tangent));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            const u16 a = index[r * row + s], c = index[r * row + s + 1];
            const u16 d = index[(r + 1) * row + s], e = index[(r + 1) * row + s + 1];
            const float midTheta = kPi * (static_cast<float>(r) + 0.5f) / static_cast<float>(rings);
            const float midPhi = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            // The direction through the middle of the cell, turned with `facing`. The corners are
            // passed in the same order for both kinds of sphere, so this alone tells an inward
            // face from an outward one.
            const glm::vec3 out = glm::vec3(std::sin(midTheta) * std::cos(midPhi), std::cos(midTheta),
                                            -std::sin(midTheta) * std::sin(midPhi)) *
                                  facing;
            // In the first row a and c both lie on the top pole, so this triangle would have no
            // area.
            if (r > 0)
                b.Triangle(a, d, c, out);
            // In the last row d and e meet at the bottom pole, so only the other triangle is real.
            if (r + 1 < rings)
                b.Triangle(c, d, e, out);
        }
    }
}

// A four-sided pyramid along +x from `baseX` to `tipX`.
void Pyramid(ModelBuilder& b, float baseX, float tipX, float half)
{
    const glm::vec3 tip(tipX, 0.0f, 0.0f);
    // The corners go round the square, so each one and its successor, modulo 4, bound one side
    // face.
    const glm::vec3 base[4] = {{baseX, -half, -half}, {baseX, half, -half}, {baseX, half, half}, {baseX, -half, half}};
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec3 p = base[i], q = base[(i + 1) % 4];
        const glm::vec3 normal = glm::normalize(glm::cross(q - p, tip - p));
        // The cross product may point either way; comparing it with the direction from the base
        // centre to the edge's middle settles the sign. For the edge at z = -half that direction
        // is (0, 0, -half), so a normal with negative z is kept. `half` must not be zero, or there
        // is no normal to find.
        const glm::vec3 out = normal * (glm::dot(normal, (p + q) * 0.5f - glm::vec3(baseX, 0, 0)) < 0 ? -1.0f : 1.0f);
        // Corners and tip are added anew for each face, since a shared vertex could hold only one
        // normal and the edges would no longer look sharp.
        const u16 a = b.Vertex(p, glm::vec2(0, 0), out, q - p);
        const u16 c = b.Vertex(q, glm::vec2(1, 0), out, q - p);
        const u16 d = b.Vertex(tip, glm::vec2(0.5f, 1), out, q - p);
        b.Triangle(a, c, d, out);
    }
    // The base faces -x, which is outside only while `tipX` is greater than `baseX`.
    const glm::vec3 back(-1.0f, 0.0f, 0.0f);
    u16 v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = b.Vertex(base[i], glm::vec2(i == 1 || i == 2 ? 1 : 0, i >= 2 ? 1 : 0), back, glm::vec3(0, 0, 1));
    b.Quad(v[0], v[1], v[2], v[3], back);
}

// A four-sided spike standing on the y = `baseY` plane at (x, z), its tip at `tipY`.
void Spike(ModelBuilder& b, float x, float z, float baseY, float tipY, float half)
{
    const glm::vec3 tip(x, tipY, z);
    const glm::vec3 base[4] = {{x - half, baseY, z - half},
                               {x - half, baseY, z + half},
                               {x + half, baseY, z + half},
                               {x + half, baseY, z - half}};
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec3 p = base[i], q = base[(i + 1) % 4];
        // Horizontal direction from the spike's axis to the edge's middle, used to turn the normal
        // outwards. No bottom face is added: the spike is open where it stands.
        const glm::vec3 outward = (p + q) * 0.5f - glm::vec3(x, baseY, z);
        glm::vec3 normal = glm::normalize(glm::cross(q - p, tip - p));
        if (glm::dot(normal, outward) < 0.0f)
            normal = -normal;
        const u16 a = b.Vertex(p, glm::vec2(0, 0), normal, q - p);
        const u16 c = b.Vertex(q, glm::vec2(1, 0), normal, q - p);
        const u16 d = b.Vertex(tip, glm::vec2(0.5f, 1), normal, q - p);
        b.Triangle(a, c, d, normal);
    }
}

// A ring around the x axis: radius `major`, tube radius `minor`.
void Ring(ModelBuilder& b, float major, float minor, int segments, int sides)
{
    std::vector<u16> index;
    // Filled in step with `index`, so one offset, s * row + t, finds both a vertex number and its
    // normal.
    std::vector<glm::vec3> normals;
    for (int s = 0; s <= segments; ++s)
    {
        const float a = 2.0f * kPi * static_cast<float>(s) / segments;
        const glm::vec3 radial(0.0f, std::cos(a), std::sin(a));
        const glm::vec3 along(0.0f, -std::sin(a), std::cos(a));
        for (int t = 0; t <= sides; ++t)
        {
            const float c = 2.0f * kPi * static_cast<float>(t) / sides;
            // `radial` is perpendicular to the x axis, so this sum of cosine and sine parts has
            // unit length and can also serve as the offset from the tube's centre line.
            const glm::vec3 normal = radial * std::cos(c) + glm::vec3(std::sin(c), 0.0f, 0.0f);
            normals.push_back(normal);
            index.push_back(b.Vertex(radial * major + normal * minor,
                                     glm::vec2(static_cast<float>(s) / segments, static_cast<float>(t) / sides), normal,
                                     along));
        }
    }
    const int row = sides + 1;
    for (int s = 0; s < segments; ++s)
    {
        for (int t = 0; t < sides; ++t)
        {
            const int a = s * row + t, c = s * row + t + 1, d = (s + 1) * row + t, e = (s + 1) * row + t + 1;
            // The corners go round the cell, and a and e are opposite ones. The sum of their
            // normals points out through the middle of the cell; it gives a direction, not a unit
            // vector.
            b.Quad(index[a], index[d], index[e], index[c], normals[a] + normals[e]);
        }
    }
}
// An upright cylinder of radius 0.5 from y -0.5 to 0.5 with flat caps, its side in
// `segments` faces.
void Cylinder(ModelBuilder& b, int segments)
{
    // The caps have their own rim vertices, apart from the side's, because their normals point
    // along y and the side's point outwards.
    for (float facing : {1.0f, -1.0f})
    {
        const glm::vec3 normal(0.0f, facing, 0.0f);
        const u16 centre = b.Vertex(glm::vec3(0.0f, 0.5f * facing, 0.0f), glm::vec2(0.5f), normal, glm::vec3(1, 0, 0));
        std::vector<u16> rim;
        for (int s = 0; s <= segments; ++s)
        {
            const float a = 2.0f * kPi * static_cast<float>(s) / segments;
            const glm::vec3 at(0.5f * std::cos(a), 0.5f * facing, -0.5f * std::sin(a));
            rim.push_back(b.Vertex(at, glm::vec2(0.5f + at.x, 0.5f + at.z), normal, glm::vec3(1, 0, 0)));
        }
        for (int s = 0; s < segments; ++s)
            b.Triangle(centre, rim[s], rim[s + 1], normal);
    }
    std::vector<u16> top, bottom;
    for (int s = 0; s <= segments; ++s)
    {
        const float a = 2.0f * kPi * static_cast<float>(s) / segments;
        const glm::vec3 out(std::cos(a), 0.0f, -std::sin(a));
        const glm::vec3 along(-std::sin(a), 0.0f, -std::cos(a));
        const float u = static_cast<float>(s) / segments;
        // u runs from 0 to 4 around the side, while v covers the height once.
        top.push_back(b.Vertex(out * 0.5f + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec2(u * 4.0f, 1.0f), out, along));
        bottom.push_back(b.Vertex(out * 0.5f - glm::vec3(0.0f, 0.5f, 0.0f), glm::vec2(u * 4.0f, 0.0f), out, along));
    }
    for (int s = 0; s < segments; ++s)
    {
        // Half a step on, the angle of the face's middle: with 48 segments, face 0 spans 0 to 7.5
        // degrees and points to 3.75.
        const float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / segments;
        b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s], glm::vec3(std::cos(a), 0.0f, -std::sin(a)));
    }
}
} // namespace

std::vector<NamedModel> BuildSimpleShapes()
{
    std::vector<NamedModel> shapes;
    {
        ModelBuilder b;
        b.Box(glm::vec3(-0.5f), glm::vec3(0.5f));
        shapes.push_back({"Cube.NOXModel", b.Finish()});
    }
    {
        ModelBuilder b;
        // The corners lie at radius 0.5, but an equator edge spans 22.5 degrees, so its middle is
        // only 0.5 * cos(11.25 degrees), about 0.49, from the centre.
        Sphere(b, glm::vec3(0.0f), 0.5f, 16, 12, false);
        // Light volumes scale this sphere to a light's reach: its faces, not only its
        // corners, must lie outside radius 0.5.
        b.ScaleToEnclose(0.5f);
        shapes.push_back({"Sphere.NOXModel", b.Finish()});
    }
    {
        ModelBuilder b;
        Sphere(b, glm::vec3(0.0f), 1.0f, 24, 12, true);
        shapes.push_back({"SkyDome.NOXModel", b.Finish()});
    }
    {
        // Body with a lens looking along -z.
        ModelBuilder b;
        b.Box(glm::vec3(-0.25f, -0.2f, -0.3f), glm::vec3(0.25f, 0.2f, 0.4f));
        b.Box(glm::vec3(-0.1f, -0.1f, -0.5f), glm::vec3(0.1f, 0.1f, -0.3f));
        b.Box(glm::vec3(-0.05f, 0.2f, -0.15f), glm::vec3(0.05f, 0.35f, 0.25f));
        shapes.push_back({"Camera.NOXModel", b.Finish()});
    }
    {
        // The editor scales its handles to the camera's distance (a scale of 3.75 from 150
        // units away): 2.5 units long, they show some forty pixels long and a few wide.
        ModelBuilder b;
        b.Box(glm::vec3(0.0f, -0.06f, -0.06f), glm::vec3(1.9f, 0.06f, 0.06f));
        // The tip starts at x = 1.9, where the shaft ends, and is three times as wide.
        Pyramid(b, 1.9f, 2.5f, 0.18f);
        shapes.push_back({"TranslationGizmo.NOXModel", b.Finish()});
    }
    {
        ModelBuilder b;
        b.Box(glm::vec3(0.0f, -0.06f, -0.06f), glm::vec3(2.2f, 0.06f, 0.06f));
        b.Box(glm::vec3(2.2f, -0.15f, -0.15f), glm::vec3(2.5f, 0.15f, 0.15f));
        shapes.push_back({"ScaleGizmo.NOXModel", b.Finish()});
    }
    {
        ModelBuilder b;
        Ring(b, 2.5f, 0.08f, 48, 6);
        shapes.push_back({"RotationGizmo.NOXModel", b.Finish()});
    }
    {
        ModelBuilder b;
        b.Box(glm::vec3(-0.15f), glm::vec3(0.15f));
        shapes.push_back({"CenterGizmo.NOXModel", b.Finish()});
    }
    {
        // A bed of spikes filling the unit cube: a thin plate and three rows of three.
        ModelBuilder b;
        b.Box(glm::vec3(-0.5f, -0.5f, -0.5f), glm::vec3(0.5f, -0.4f, 0.5f));
        // Centres lie 0.333 apart and bases are 0.3 wide, which leaves narrow gaps and keeps the
        // outer edges at 0.483, inside the plate. The bases sit at y = -0.4, the plate's top,
        // which closes them.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Spike(b, -0.333f + 0.333f * static_cast<float>(column), -0.333f + 0.333f * static_cast<float>(row),
                      -0.4f, 0.5f, 0.15f);
        shapes.push_back({"Spikes.NOXModel", b.Finish()});
    }
    {
        // A flat-capped cylinder filling the unit cube: scaled flat, a disc.
        ModelBuilder b;
        Cylinder(b, 48);
        shapes.push_back({"Disc.NOXModel", b.Finish()});
    }
    {
        // A flat unit square in the z = 0 plane, seen from both sides: interface panels,
        // whose depth scale then takes them nowhere near the interface's clipping planes.
        ModelBuilder b;
        // Each side gets four vertices of its own, as the two need opposite normals at the same
        // positions.
        for (float facing : {1.0f, -1.0f})
        {
            const glm::vec3 normal(0.0f, 0.0f, facing);
            const glm::vec3 tangent(1.0f, 0.0f, 0.0f);
            const u16 v0 = b.Vertex(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec2(0, 0), normal, tangent);
            const u16 v1 = b.Vertex(glm::vec3(0.5f, -0.5f, 0.0f), glm::vec2(1, 0), normal, tangent);
            const u16 v2 = b.Vertex(glm::vec3(0.5f, 0.5f, 0.0f), glm::vec2(1, 1), normal, tangent);
            const u16 v3 = b.Vertex(glm::vec3(-0.5f, 0.5f, 0.0f), glm::vec2(0, 1), normal, tangent);
            b.Quad(v0, v1, v2, v3, normal);
        }
        shapes.push_back({"Panel.NOXModel", b.Finish()});
    }
    return shapes;
}
} // namespace modelgen
