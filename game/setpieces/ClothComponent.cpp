/*
 * Simulates a sheet of mass points joined by springs and keeps a two-sided mesh in step with it.
 * Init has to come first: it repairs the sizes, lays out the points, measures the springs against
 * that layout and builds the vertex and index arrays. Update then gathers outside and spring
 * forces into each point's mForce and integrates, and PostUpdate copies the new positions into
 * both halves of the vertex array and uploads them. Points, spring ends and vertices share one
 * ordering, row + column * rows, so a change to it must be made in all of them together.
 */
#include "game/setpieces/ClothComponent.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "objects/ComponentSettings.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace
{
// Below this a spring has no direction, and a rest length no meaningful stretch.
constexpr float kMinSpringLength = 1e-6f;

// Asked afresh by each Update and PostUpdate, so the drawing can be switched while a cloth is
// running. No physics manager counts as off.
bool DebugDrawing()
{
    const nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
    return physics && physics->mDebugDraw;
}

// The clamp comes before the cast because converting a float outside the range of u8 is undefined.
// The stretch colour relies on it: a spring at 1.5 times its rest length passes in -127.5 and gets
// 0.
u8 ByteOf(float value)
{
    return static_cast<u8>(nox::Clamp(value, 0.0f, 255.0f));
}

// Names the object in Init's log lines: its own name in quotes, the archetype's name if that is
// empty, or a placeholder when the cloth has no owner.
std::string ObjectLabel(const nox::GameObject* owner)
{
    if (!owner)
        return "(no object)";
    const std::string& name = owner->GetName();
    return "\"" + (name.empty() ? owner->GetArchetypeName() : name) + "\"";
}
} // namespace

// The arrays start out empty, so Update and PostUpdate return at once on a cloth whose Init has
// not run.
ClothComponent::ClothComponent()
    : nox::Component(kComponentType), mNumCols(1), mNumRows(1), mGravity(0.0f, -1.0f, 0.0f), mWind(0.0f),
      mSpringConstantMultiplier(1.0f), mTimeMultiplier(1.0f), mIntegrator(GAME_CLOTH_INTEGRATOR_RK4), mVertexCount(0),
      mTriangleCount(0), mMass(1.0f), mDragK1(0.0f), mDragK2(0.0f), mSize(100.0f), mSpringStructKs(1.0f),
      mSpringStructKd(1.0f), mSpringBendKs(1.0f), mSpringBendKd(1.0f), mSpringShearKs(1.0f), mSpringShearKd(1.0f)
{
}

ClothComponent::~ClothComponent()
{
}

// Ties each tag to its member for nox::ParseSetting. A new setting needs a line here and another
// in CopyFrom, or copies will lose it.
template <class Settings> void ClothComponent::SettingFields(Settings& s)
{
    s.Field("Columns", &ClothComponent::mNumCols);
    s.Field("Rows", &ClothComponent::mNumRows);
    s.Field("Gravity", &ClothComponent::mGravity);
    s.Field("Wind", &ClothComponent::mWind);
    s.Field("SpringConstantMultiplier", &ClothComponent::mSpringConstantMultiplier);
    s.Field("TimeMultiplier", &ClothComponent::mTimeMultiplier);
    s.Field("Mass", &ClothComponent::mMass);
    s.Field("DragK1", &ClothComponent::mDragK1);
    s.Field("DragK2", &ClothComponent::mDragK2);
    s.Field("Size", &ClothComponent::mSize);
    s.Field("SpringStructKs", &ClothComponent::mSpringStructKs);
    s.Field("SpringStructKd", &ClothComponent::mSpringStructKd);
    s.Field("SpringBendKs", &ClothComponent::mSpringBendKs);
    s.Field("SpringBendKd", &ClothComponent::mSpringBendKd);
    s.Field("SpringShearKs", &ClothComponent::mSpringShearKs);
    s.Field("SpringShearKd", &ClothComponent::mSpringShearKd);
    s.Enum("Integrator", &ClothComponent::mIntegrator, "GAME_CLOTH_INTEGRATOR_TYPES");
}

void ClothComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "ClothComponent::ParseXMLElement| Invalid data" << std::endl;
}

// Copies the settings alone. Points, springs, mesh arrays and the mesh name stay as they were, so
// the copy needs its own Init to take on the new sizes. The cast is unchecked: the source must be
// a ClothComponent.
void ClothComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const ClothComponent*>(source);
    mNumCols = s->mNumCols;
    mNumRows = s->mNumRows;
    mGravity = s->mGravity;
    mWind = s->mWind;
    mTimeMultiplier = s->mTimeMultiplier;
    mMass = s->mMass;
    mSpringConstantMultiplier = s->mSpringConstantMultiplier;
    mIntegrator = s->mIntegrator;
    mDragK1 = s->mDragK1;
    mDragK2 = s->mDragK2;
    mSize = s->mSize;
    mSpringStructKs = s->mSpringStructKs;
    mSpringStructKd = s->mSpringStructKd;
    mSpringBendKs = s->mSpringBendKs;
    mSpringBendKd = s->mSpringBendKd;
    mSpringShearKs = s->mSpringShearKs;
    mSpringShearKd = s->mSpringShearKd;
}

// Columns are clamped first and rows get what is left of the budget. For 200 x 200 the limit is
// 32767 / 200 = 163, so the grid becomes 200 x 163; 40000 columns become 32767 and leave room for
// a single row.
bool ClothComponent::FitGrid(int& cols, int& rows, const std::string& owner)
{
    const int givenCols = cols;
    const int givenRows = rows;
    cols = cols < 1 ? 1 : (cols > kMaxPoints ? kMaxPoints : cols);
    rows = rows < 1 ? 1 : rows;
    // Dividing instead of multiplying keeps huge settings from overflowing int, and cols is
    // already at least 1, so there is no division by zero.
    if (rows > kMaxPoints / cols)
        rows = kMaxPoints / cols;
    if (cols == givenCols && rows == givenRows)
        return true;
    NOX_LOG(2) << "ClothComponent::Init | The cloth of " << owner << " cannot have " << givenCols << " columns and "
               << givenRows << " rows; it has " << cols << " x " << rows << std::endl;
    return false;
}

ClothParticle& ClothComponent::GetParticle(int col, int row)
{
    NOX_ASSERT(col >= 0 && col < mNumCols);
    NOX_ASSERT(row >= 0 && row < mNumRows);
    // A negative argument wraps to a huge unsigned value here, which is harmless because the index
    // is used only after the range test. That test also looks at the array's size, since after
    // OnDestroy the grid settings remain while the points are gone.
    const size_t index = static_cast<size_t>(row) + static_cast<size_t>(col) * static_cast<size_t>(mNumRows);
    if (col < 0 || col >= mNumCols || row < 0 || row >= mNumRows || index >= mParticles.size())
    {
        // One static point shared by all cloths: whatever a caller writes into it is still there
        // for the next one.
        static ClothParticle scratch;
        return mParticles.empty() ? scratch : mParticles.front();
    }
    return mParticles[index];
}

// The rest length is the distance between the two points at the time of the call, so they must
// already stand in their starting places. The multiplier is baked into the constants here;
// changing it later has no effect until Init runs again. Nothing checks the indices, so the caller
// must keep both ends inside the grid.
void ClothComponent::AddSpring(int c0, int r0, int c1, int r1, float ks, float kd)
{
    ClothSpring spring;
    spring.mFirst = static_cast<u32>(r0 + c0 * mNumRows);
    spring.mSecond = static_cast<u32>(r1 + c1 * mNumRows);
    spring.mKs = ks * mSpringConstantMultiplier;
    spring.mKd = kd * mSpringConstantMultiplier;
    spring.mRestLength = glm::length(mParticles[spring.mFirst].mPosition - mParticles[spring.mSecond].mPosition);
    mSprings.push_back(spring);
}

// The order of the steps matters: sizes are repaired before anything is allocated, points are
// placed before AddSpring measures them, and BuildMesh reads the finished points. A second call
// starts over with the sheet flat and at rest.
void ClothComponent::Init()
{
    FitGrid(mNumCols, mNumRows, ObjectLabel(mOwner));
    // Written as a negation so that a NaN mass is replaced too; Integrate divides by it.
    if (!(mMass > 0.0f))
    {
        NOX_LOG(2) << "ClothComponent::Init | The cloth of " << ObjectLabel(mOwner) << " cannot have a mass of "
                   << mMass << "; its points weigh 1" << std::endl;
        mMass = 1.0f;
    }
    const int C = mNumCols;
    const int R = mNumRows;

    mParticles.assign(static_cast<size_t>(C) * static_cast<size_t>(R), ClothParticle());
    for (int c = 0; c < C; ++c)
    {
        for (int r = 0; r < R; ++r)
        {
            ClothParticle& point = mParticles[static_cast<size_t>(r + c * R)];
            // The spacing is size over count, not count - 1, so the sheet ends one spacing short
            // of mSize: 5 columns at size 100 stand at x = 0, 20, 40, 60 and 80.
            point.mPosition = glm::vec3(static_cast<float>(c) * mSize / static_cast<float>(C),
                                        static_cast<float>(r) * mSize / static_cast<float>(R), 0.0f);
            point.mMass = mMass;
        }
    }

    mSprings.clear();
    // Each point reaches only towards later rows or columns, plus one backward diagonal, so no
    // pair is joined twice. A 3 x 3 grid gets 12 structural, 8 shear and 6 bend springs.
    for (int c = 0; c < C; ++c)
    {
        for (int r = 0; r < R; ++r)
        {
            if (c + 1 < C)
                AddSpring(c, r, c + 1, r, mSpringStructKs, mSpringStructKd);
            if (r + 1 < R)
                AddSpring(c, r, c, r + 1, mSpringStructKs, mSpringStructKd);
            if (c + 1 < C && r + 1 < R)
                AddSpring(c, r, c + 1, r + 1, mSpringShearKs, mSpringShearKd);
            // The other diagonal, taken from the cell's far column, so that each cell is braced
            // both ways.
            if (c > 0 && r + 1 < R)
                AddSpring(c, r, c - 1, r + 1, mSpringShearKs, mSpringShearKd);
            // Skipping one point makes the spring resist folding at the point in between.
            if (c + 2 < C)
                AddSpring(c, r, c + 2, r, mSpringBendKs, mSpringBendKd);
            if (r + 2 < R)
                AddSpring(c, r, c, r + 2, mSpringBendKs, mSpringBendKd);
        }
    }

    BuildMesh();
    // The object's ID keeps the name apart from that of other cloths of the same archetype.
    // Without an owner the name is not set, and PostUpdate does not draw while it is empty.
    if (mOwner)
        mMeshName = "Cloth\\" + mOwner->GetArchetypeName() + "\\" + std::to_string(mOwner->GetID());
}

// Only the vertex positions change after this; normals, texture coordinates, colours and indices
// keep the values given here until the next Init.
void ClothComponent::BuildMesh()
{
    const int C = mNumCols;
    const int R = mNumRows;
    mVertexCount = 2 * C * R;
    mVertices.assign(static_cast<size_t>(mVertexCount), nox::MeshVertex());
    for (int side = 0; side < 2; ++side)
    {
        for (int c = 0; c < C; ++c)
        {
            for (int r = 0; r < R; ++r)
            {
                // The second side starts C * R vertices after the first, an offset that the back
                // triangles and PostUpdate both count on.
                nox::MeshVertex& vertex = mVertices[static_cast<size_t>(r + R * (c + C * side))];
                vertex.mPosition = mParticles[static_cast<size_t>(r + c * R)].mPosition;
                vertex.mTexCoord = glm::vec2(static_cast<float>(c) / static_cast<float>(C),
                                             static_cast<float>(r) / static_cast<float>(R));
                vertex.mNormal = glm::vec3(0.0f, 0.0f, side == 0 ? 1.0f : -1.0f);
                vertex.mColor = glm::vec4(1.0f);
            }
        }
    }

    // Two triangles per cell on each of two sides: a 3 x 3 grid has 4 cells, so 16 triangles and
    // 48 indices. A single row or column gives 0.
    mTriangleCount = 4 * (R - 1) * (C - 1);
    mIndices.clear();
    mIndices.reserve(static_cast<size_t>(mTriangleCount) * 3);
    // The casts lose nothing: with C * R at most 32767 the highest index is 65533.
    auto triangle = [this](int a, int b, int c)
    {
        mIndices.push_back(static_cast<u16>(a));
        mIndices.push_back(static_cast<u16>(b));
        mIndices.push_back(static_cast<u16>(c));
    };
    for (int c = 0; c < C - 1; ++c)
    {
        for (int r = 0; r < R - 1; ++r)
        {
            // With R = 4, cell c = 1, r = 2 has front = 6 and gives the triangles (6, 10, 7) and
            // (7, 10, 11).
            const int front = R * c + r;
            triangle(front, front + R, front + 1);
            triangle(front + 1, front + R, front + R + 1);
            // The same cell on the second side, with the winding reversed to match its opposite
            // normal.
            const int back = R * c + C * R + r;
            triangle(back, back + 1, back + R);
            triangle(back + 1, back + R + 1, back + R);
        }
    }
}

// Needs the point's mForce to be complete for this step, and a mass above 0, which Init sees to.
void ClothComponent::Integrate(ClothParticle& point, float step) const
{
    const glm::vec3 a = point.mForce / point.mMass;
    switch (mIntegrator)
    {
    case GAME_CLOTH_INTEGRATOR_EULER:
        // Advanced by the force itself, the position by velocity over mass.
        point.mVelocity += point.mForce * step;
        // Reads the velocity that was advanced just before, so swapping the two statements would
        // change the result.
        point.mPosition += point.mVelocity / point.mMass * step;
        break;
    case GAME_CLOTH_INTEGRATOR_RK4:
    {
        // The force is held constant over the step.
        const glm::vec3 k1 = point.mVelocity;
        const glm::vec3 k2 = point.mVelocity + a * step * 0.5f;
        const glm::vec3 k3 = k2;
        const glm::vec3 k4 = point.mVelocity + a * step;
        // With a constant force the weighted sum comes to velocity + a * step / 2, the same as the
        // midpoint case below. For velocity 2, a = 4 and step 0.5, it is (2 + 6 + 6 + 4) / 6 = 3,
        // a move of 1.5.
        point.mPosition += (k1 + 2.0f * k2 + 2.0f * k3 + k4) / 6.0f * step;
        point.mVelocity += a * step;
        break;
    }
    case GAME_CLOTH_INTEGRATOR_MDPT:
        point.mPosition += (point.mVelocity + a * step * 0.5f) * step;
        point.mVelocity += a * step;
        break;
    // An unknown integrator value leaves the points where they are.
    default:
        break;
    }
}

// All forces are gathered before any point moves, so each spring sees positions and velocities
// from the same moment.
void ClothComponent::Update()
{
    if (mParticles.empty())
        return;
    const int R = mNumRows;
    const float T = StepSeconds() * mTimeMultiplier;

    // Column 0 is cleared too, because springs add to its points' mForce even though they are
    // never integrated.
    for (ClothParticle& point : mParticles)
        point.mForce = glm::vec3(0.0f);
    // Points are stored column by column, so starting at R skips exactly the fixed column.
    for (size_t i = static_cast<size_t>(R); i < mParticles.size(); ++i)
    {
        ClothParticle& point = mParticles[i];
        // Gravity and wind act as forces, not accelerations: doubling the mass halves their
        // effect.
        point.mForce = mGravity + mWind;
        const float speed = glm::length(point.mVelocity);
        // A point almost at rest uses its tiny velocity as it is, which avoids dividing by zero.
        const glm::vec3 unit = speed > 0.001f ? point.mVelocity / speed : point.mVelocity;
        // Drag works against the motion with strength (K1 + K2 * speed) * speed: at speed 2 with
        // K1 = 0.1 and K2 = 0.05 it is 0.4.
        point.mForce += unit * (-(speed * mDragK2 + mDragK1) * speed);
    }

    const bool debug = DebugDrawing();
    nox::DebugManager* drawing = debug ? nox::DebugManager::Instance() : nullptr;
    const glm::mat4 world = debug && mOwner ? mOwner->GetWorldMatrix() : glm::mat4(1.0f);
    for (ClothSpring& spring : mSprings)
    {
        ClothParticle& first = mParticles[spring.mFirst];
        ClothParticle& second = mParticles[spring.mSecond];
        const glm::vec3 d = first.mPosition - second.mPosition;
        const float length = glm::length(d);
        if (spring.mRestLength > kMinSpringLength && length > kMinSpringLength)
        {
            const glm::vec3 n = d / length;
            // Negative pulls the ends together, positive pushes them apart. At rest length 10,
            // length 12, Ks 3 and no relative motion, f = -6, which draws the first point towards
            // the second and the second towards the first.
            const float f = -(glm::dot(first.mVelocity - second.mVelocity, n) * spring.mKd +
                              (length - spring.mRestLength) * spring.mKs);
            first.mForce += n * f * T;
            second.mForce -= n * f * T;
            spring.mStretch = length / spring.mRestLength;
        }
        else
        {
            spring.mStretch = 1.0f;
        }
        if (drawing)
        {
            nox::Color color;
            color.r = 255;
            // A spring at or beyond its rest length is drawn pure red; one squeezed to half of it
            // gets 127 here and looks paler.
            color.g = color.b = ByteOf((1.0f - spring.mStretch) * 255.0f);
            color.a = 255;
            drawing->AddLine(glm::vec3(world * glm::vec4(first.mPosition, 1.0f)),
                             glm::vec3(world * glm::vec4(second.mPosition, 1.0f)), color);
        }
    }

    // Column 0 is fixed.
    for (size_t i = static_cast<size_t>(R); i < mParticles.size(); ++i)
        Integrate(mParticles[i], T);
}

void ClothComponent::PostUpdate()
{
    if (!mOwner || mParticles.empty())
        return;
    if (DebugDrawing())
    {
        const glm::mat4& world = mOwner->GetWorldMatrix();
        nox::DebugManager* drawing = nox::DebugManager::Instance();
        for (const ClothParticle& point : mParticles)
            drawing->AddPrimitive(nox::NOX_DEBUG_SPHERE, glm::vec3(world * glm::vec4(point.mPosition, 1.0f)),
                                  glm::vec3(1.0f), 0.0f, 0.0f, nox::ColorFromRGBA(0xFFFFFFFFu), 0, 0);
    }

    const size_t count = mParticles.size();
    for (size_t i = 0; i < count; ++i)
    {
        mVertices[i].mPosition = mParticles[i].mPosition;
        mVertices[i + count].mPosition = mParticles[i].mPosition;
    }

    nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent();
    if (!graphics || mMeshName.empty() || !nox::System::Instance()->mMeshManager)
        return;
    // Re-taken when the graphics component was given another mesh (a copy, a rewind).
    graphics->SetOwnMesh(mMeshName);
    nox::Mesh* mesh = graphics->GetMesh();
    if (!mesh)
        return;
    mesh->UploadBuffers(mVertices.data(), mIndices.data(), static_cast<u32>(mVertexCount),
                        static_cast<u32>(mTriangleCount), false);
    mesh->SetBounds(1000.0f, glm::vec3(100.0f));
}

// Swapping with a temporary gives the memory back, which clear would not promise. The empty point
// array then makes any later Update or PostUpdate return at once.
void ClothComponent::OnDestroy()
{
    std::vector<ClothParticle>().swap(mParticles);
    std::vector<nox::MeshVertex>().swap(mVertices);
    std::vector<u16>().swap(mIndices);
    mVertexCount = 0;
    mTriangleCount = 0;
}

// Writes nothing itself; the result is true only when the master's cloth component is this very
// one, and false without a master.
bool ClothComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    const nox::Component* archetype = master ? master->FindComponentByType(kComponentType) : nullptr;
    return archetype && archetype == this;
}
