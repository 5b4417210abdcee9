/*
 * Samples a centre line, sweeps a ring of vertices along it and joins the rings and two caps into
 * one indexed mesh. BuildTube drives the work: CheckSizes must pass first, then SampleCentreLine
 * fills mSamples from the spline or the Bezier curve, CarryFrame and PlaceRing lay the rings, and
 * the result is uploaded to the graphics component's mesh. PostUpdate and LoadState both lead
 * there. Each component owns its graphs and destroys them, while the spline callbacks are shared
 * by all components.
 */
#include "graphics/GeometryComponent.h"

#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Graphs.h"
#include "graphics/Mesh.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace nox
{
namespace
{
// Until SetSplineAccess installs both callbacks, BuildTube leaves every object that has a spline
// alone.
GeometryComponent::SplineAccess sSplineAccess;

// Direction `u` turned about the unit axis `axis` by `radians`.
glm::vec3 Turned(const glm::vec3& u, const glm::vec3& axis, float radians)
{
    return glm::angleAxis(radians, axis) * u;
}

// The orthonormal frame a ring turns its sides about: axis and reference direction.
struct RingFrame
{
    glm::vec3 axis;
    glm::vec3 reference;
};

// Carries `frame` along to the tangent `t` by the smallest turn.
void CarryFrame(RingFrame& frame, const glm::vec3& t)
{
    // The cross product is the axis of the smallest turn. With axis (1, 0, 0) and t (0, 2, 0) it
    // is (0, 0, 2), the angle is 90 degrees, and a reference of (0, 1, 0) turns to (-1, 0, 0).
    const glm::vec3 turnAxis = glm::cross(frame.axis, t);
    const float length2 = glm::dot(turnAxis, turnAxis);
    const float tLength = glm::length(t);
    // A tangent that is zero or nearly parallel to the axis gives no usable turn axis, so the
    // frame stays as it was instead of being divided by almost nothing.
    if (length2 < 0.00001f || !(tLength > 0.0f))
        return;
    // Rounding can push the cosine slightly past 1, where acos returns NaN; the clamp prevents
    // that.
    const float angle = std::acos(std::max(-1.0f, std::min(1.0f, glm::dot(frame.axis, t) / tLength)));
    const glm::vec3 unitAxis = turnAxis / std::sqrt(length2);
    frame.axis = t / tLength;
    const glm::vec3 reference = Turned(frame.reference, unitAxis, angle);
    // Removes the part of the reference that lies along the new axis, so that rounding errors do
    // not add up from ring to ring and tilt the sides.
    const glm::vec3 upright = reference - glm::dot(reference, frame.axis) * frame.axis;
    const float uprightLength = glm::length(upright);
    if (uprightLength > 0.0f)
        frame.reference = upright / uprightLength;
}

// Places ring `ring` (S sides) around `centre` with radius `radius`.
void PlaceRing(std::vector<MeshVertex>& vertices, u32 ring, u32 sides, const RingFrame& frame, const glm::vec3& centre,
               float radius, float v, const glm::vec3* capNormal)
{
    const float step = 2.0f * kPi / static_cast<float>(sides);
    for (u32 k = 0; k < sides; ++k)
    {
        const glm::vec3 w = Turned(frame.reference, frame.axis, -static_cast<float>(k) * step);
        // Vertex 0 is the centre of the start cap, so the rings begin at 1. With 6 sides, side 3
        // of ring 2 is vertex 1 + 12 + 3 = 16.
        MeshVertex& vertex = vertices[1 + ring * sides + k];
        vertex.mPosition = centre + w * radius;
        // The two end rings take the flat normal of their cap; inner rings point straight out from
        // the centre line.
        vertex.mNormal = capNormal ? *capNormal : w;
        vertex.mTexCoord = glm::vec2(static_cast<float>(k) / static_cast<float>(sides), v);
    }
}

// Appends one triangle and moves `at` on by 3. The narrowing to 16 bits loses nothing because
// CheckSizes has already limited the vertex count.
void PutTriangle(std::vector<u16>& indices, u32& at, u32 a, u32 b, u32 c)
{
    indices[at++] = static_cast<u16>(a);
    indices[at++] = static_cast<u16>(b);
    indices[at++] = static_cast<u16>(c);
}
} // namespace

void GeometryComponent::SetSplineAccess(const SplineAccess& access)
{
    sSplineAccess = access;
}

GeometryComponent::GeometryComponent()
    : Component(NOX_CT_GEOMETRY), mSampleCount(0), mVertexCapacity(0), mTriangleCapacity(0), mEndPoint(0.0f),
      mFirstControlPoint(0.0f), mSecondControlPoint(0.0f), mSegments(0), mSideCount(0), mRadius(0.0f), mBuilt(false),
      mTime(0.0f), mConfigured(false), mBuiltVertices(0), mBuiltTriangles(0), mReported(false)
{
}

GeometryComponent::~GeometryComponent()
{
    for (BaseGraph* graph : mGraphs)
        DestroyGraph(graph);
}

template <class Record> void GeometryComponent::RecordFields(Record& record, const GeometryComponent* m)
{
    // The master may be null, in which case each field is handed over without a value to compare
    // against.
    record.Field(mEndPoint, m ? &m->mEndPoint : nullptr);
    record.Field(mFirstControlPoint, m ? &m->mFirstControlPoint : nullptr);
    record.Field(mSecondControlPoint, m ? &m->mSecondControlPoint : nullptr);
    record.Field(mSegments, m ? &m->mSegments : nullptr);
    record.Field(mSideCount, m ? &m->mSideCount : nullptr);
    record.Field(mRadius, m ? &m->mRadius : nullptr);
    record.Field(mBuilt, m ? &m->mBuilt : nullptr);
    record.Field(mTime, m ? &m->mTime : nullptr);
}

void GeometryComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    SaveRecord<u16>(*this, *pool, static_cast<const GeometryComponent*>(master), delta);
}

void GeometryComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<u16>(*this, *pool, static_cast<const GeometryComponent*>(master));
    // The vertices are not part of the record, so they are made again from the restored
    // parameters.
    if (mBuilt)
        BuildTube();
}

void GeometryComponent::ParseXMLElement(const std::string& name, const std::string&,
                                        const tinyxml2::XMLElement* element)
{
    if (name != "AddGraph" || !element)
        return;
    // The value of the first attribute names the kind of graph; the attribute's own name is not
    // looked at.
    const tinyxml2::XMLAttribute* kind = element->FirstAttribute();
    if (!kind)
    {
        NOX_LOG(2) << "GeometryComponent::ParseXMLElement | AddGraph without a graph type"
                   << (mOwner ? " in object " + mOwner->GetName() : std::string()) << "; skipped" << std::endl;
        return;
    }
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    const int type = names ? names->GetValue(kind->Value()) : NOX_GRAPH_HELIX;
    BaseGraph* graph = CreateGraph(type);
    if (!graph)
        return;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* text = child->GetText();
        ParseGraph(*graph, child->Name(), text ? text : "");
    }
    // From here on the component owns the graph; the destructor and CopyFrom destroy it.
    mGraphs.push_back(graph);
}

void GeometryComponent::ParseGraph(BaseGraph& graph, const std::string& tag, const std::string& text)
{
    if (tag == "Speed")
        ParseXMLText(text, graph.Speed);
    else if (tag == "Period")
        ParseXMLText(text, graph.Period);
    else if (tag == "Amplitude")
        ParseXMLText(text, graph.Amplitude);
    else if (tag == "Offset")
        ParseXMLText(text, graph.Offset);
    else if (tag == "Visibility")
    {
        // Read as an integer, so any value other than 0 makes the graph visible.
        int value = graph.Visibility ? 1 : 0;
        ParseXMLText(text, value);
        graph.Visibility = value != 0;
    }
    else
        NOX_LOG(2) << "Incorrect data for GeometryComponent::BaseGraph" << std::endl;
}

void GeometryComponent::CopyFrom(const Component* source)
{
    const auto* s = static_cast<const GeometryComponent*>(source);
    mConfigured = s->mConfigured;
    mVertexCapacity = s->mVertexCapacity;
    mTriangleCapacity = s->mTriangleCapacity;
    mBuilt = s->mBuilt;
    mTime = s->mTime;
    mFirstControlPoint = s->mFirstControlPoint;
    mSecondControlPoint = s->mSecondControlPoint;
    mEndPoint = s->mEndPoint;
    mSampleCount = s->mSampleCount;
    mRadius = s->mRadius;
    mSegments = s->mSegments;
    mSideCount = s->mSideCount;
    mSamples = s->mSamples;
    // BuildTube compares against the capacity fields and not the vector sizes, so storage must
    // match the copied capacities. The contents are blank until the next build.
    mVertices.assign(mVertexCapacity, MeshVertex());
    mIndices.assign(static_cast<size_t>(mTriangleCapacity) * 3, u16(0));
    for (BaseGraph* graph : mGraphs)
        DestroyGraph(graph);
    mGraphs.clear();
    for (const BaseGraph* from : s->mGraphs)
    {
        // A new graph is made for each one, since sharing the pointers would have both components
        // destroy the same graph.
        BaseGraph* graph = CreateGraph(from->mType);
        if (!graph)
            continue;
        graph->mCachedPhase = from->mCachedPhase;
        graph->mEnvelope1 = from->mEnvelope1;
        graph->mEnvelope2 = from->mEnvelope2;
        graph->Speed = from->Speed;
        graph->Period = from->Period;
        graph->Amplitude = from->Amplitude;
        graph->Offset = from->Offset;
        graph->mType = from->mType;
        graph->Visibility = from->Visibility;
        mGraphs.push_back(graph);
    }
}

void GeometryComponent::PostUpdate()
{
    const FrameRateController* clock = System::Instance()->mFrameRateController;
    // Without a clock the graph time stands still, but the tube is still rebuilt.
    if (clock)
        mTime += clock->mStep;
    BuildTube();
}

bool GeometryComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, GameObject* master)
{
    return master && master->FindComponent<GeometryComponent>() == this;
}

void GeometryComponent::SetTube(u32 segments, u16 sides, float radius)
{
    mSegments = segments != 0 ? segments : 1;
    mSideCount = sides > 2 ? sides : 3;
    mRadius = radius < 1e-7f ? 1e-7f : radius;
    // BuildTube demands this flag only of an object with a spline; a Bezier tube may have its
    // fields written directly, which is why CheckSizes tests the limits again.
    mConfigured = true;
}

bool GeometryComponent::CheckSizes()
{
    // One ring more than there are segments, plus two cap centres: 8 sides and 100 segments need 8
    // * 101 + 2 = 810 vertices. The 64-bit sum cannot wrap round for huge segment counts and slip
    // past the limit.
    const u64 vertices = static_cast<u64>(mSideCount) * (static_cast<u64>(mSegments) + 1) + 2;
    const char* reason = nullptr;
    if (mSideCount < 3)
        reason = "fewer than 3 sides";
    else if (mSegments == 0)
        reason = "no segment";
    else if (vertices > kMaxMeshVertices)
        reason = "more vertices than 16-bit indices reach";
    if (!reason)
    {
        // A size that can be built re-arms the message, so a later failure is logged again.
        mReported = false;
        return true;
    }
    if (!mReported)
    {
        mReported = true;
        NOX_LOG(2) << "GeometryComponent::BuildTube | The tube of object " << (mOwner ? mOwner->GetName() : "?")
                   << " has " << reason << " (" << mSegments << " segments, " << mSideCount
                   << " sides); it keeps its last mesh" << std::endl;
    }
    return false;
}

glm::vec3 GeometryComponent::SampleCentreLine(const Component* spline, float& factor)
{
    if (spline)
    {
        factor = 1.0f;
        return SampleSpline(*spline);
    }
    // A Bezier tube starts at a fifth of its radius and widens ring by ring in BuildTube; a spline
    // tube has its full width from the start.
    factor = 0.2f;
    return SampleBezier();
}

glm::vec3 GeometryComponent::SampleSpline(const Component& spline)
{
    for (u32 j = 0; j <= mSegments; ++j)
    {
        Sample& sample = mSamples[j];
        sample.mRadius = mRadius;
        sSplineAccess.mSample(spline, j, sample.mPosition, sample.mTangent);
    }
    // BuildTube places the last ring and the end cap at mEndPoint, so here it has to follow the
    // spline.
    mEndPoint = mSamples[mSegments].mPosition;
    return mSamples[0].mPosition;
}

glm::vec3 GeometryComponent::SampleBezier()
{
    // The curve starts at the object's origin, in the mesh's own space.
    const glm::vec3 p0(0.0f);
    const glm::vec3& p1 = mFirstControlPoint;
    const glm::vec3& p2 = mSecondControlPoint;
    const glm::vec3& p3 = mEndPoint;
    // CheckSizes has ruled out 0 segments before this division.
    const float dt = 1.0f / static_cast<float>(mSegments);
    float t = 0.0f;
    for (u32 i = 0; i < mSegments; ++i, t += dt)
    {
        // Adding dt repeatedly gathers rounding errors; the clamp keeps the parameter within the
        // curve.
        const float u = std::min(1.0f, std::max(0.0f, t));
        const float v = 1.0f - u;
        Sample& sample = mSamples[i];
        sample.mPosition = p0 * (v * v * v) + 3.0f * p1 * u * (v * v) + 3.0f * p2 * (u * u) * v + p3 * (u * u * u);
        // The derivative of the curve. At u = 0 it is 3 * (p1 - p0), so the first control point
        // decides which way the start of the tube faces.
        sample.mTangent = -3.0f * (v * v) * p0 + (9.0f * u * u - 12.0f * u + 3.0f) * p1 + (6.0f * u - 9.0f * u * u) * p2 +
                          3.0f * (u * u) * p3;
        sample.mRadius = mRadius;
        // The basis comes from the plain curve, before a graph has run; its columns 1 and 2 are
        // the directions handed to the graphs.
        glm::mat4 basis(1.0f);
        BasisFromDirection(basis, sample.mTangent);
        const glm::vec3 a1(basis[1]);
        const glm::vec3 a2(basis[2]);
        for (BaseGraph* graph : mGraphs)
        {
            if (!graph->Visibility)
                continue;
            graph->SetPhase(u);
            graph->Evaluate(sample.mPosition, sample.mRadius, a1, a2, mTime, graph->Offset + u);
        }
    }
    // The last sample is set outside the loop, so no graph touches it and the tube still ends at
    // the end point. Its tangent is not written; BuildTube does not read it, because the last ring
    // reuses the frame of the ring before.
    Sample& last = mSamples[mSegments];
    last.mPosition = p3;
    last.mRadius = mRadius;
    // The fixed origin is returned, not the first sample's position, which the graphs have been
    // given to work on.
    return p0;
}

void GeometryComponent::BuildTube()
{
    if (!mOwner)
        return;
    GraphicsComponent* graphics = mOwner->mGraphicsComponent;
    if (!graphics || !graphics->GetVisible())
        return;
    // The callbacks are tested before the control point count is asked for, and fewer than four
    // points build nothing. All these early returns leave the previous mesh in place.
    const Component* spline = mOwner->FindComponentByType(NOX_CT_BSPLINE);
    if (spline && (!mConfigured || !sSplineAccess.mControlPointCount || !sSplineAccess.mSample ||
                   sSplineAccess.mControlPointCount(*spline) < 4))
        return;
    if (!CheckSizes())
        return;

    const u32 N = mSegments;
    const u32 S = mSideCount;
    // Set only once the build is certain to go ahead; LoadState rebuilds on this flag.
    mBuilt = true;
    mSampleCount = N + 1;
    if (mSamples.size() < mSampleCount)
        mSamples.resize(mSampleCount);

    float factor = 1.0f;
    const glm::vec3 start = SampleCentreLine(spline, factor);

    glm::mat4 basis(1.0f);
    BasisFromDirection(basis, mSamples[0].mTangent);
    // Column 0 of the basis is the axis the sides turn about, and column 1 is where side 0 points.
    RingFrame frame{glm::vec3(basis[0]), glm::vec3(basis[1])};
    const glm::vec3 startAxis = frame.axis;

    const u32 V = S * (N + 1) + 2;
    // Each cap has S triangles and each of the N segments 2 * S, together 2 * S * (N + 1). With 3
    // sides and 1 segment that is 12.
    const u32 triangles = 2 * S * (N + 1);
    // Storage is replaced only when it is too small. The old contents can be dropped because every
    // vertex and index in use is written below.
    if (mVertexCapacity < V)
    {
        mVertices.assign(V, MeshVertex());
        mVertexCapacity = V;
    }
    if (mTriangleCapacity < triangles)
    {
        mIndices.assign(static_cast<size_t>(triangles) * 3, u16(0));
        mTriangleCapacity = triangles;
    }

    const glm::vec3 backwards = -startAxis;
    mVertices[0].mPosition = start;
    mVertices[0].mNormal = backwards;
    mVertices[0].mTexCoord = glm::vec2(0.0f);
    PlaceRing(mVertices, 0, S, frame, start, mSamples[0].mRadius * factor, 0.0f, &backwards);

    const FrameRateController* clock = System::Instance()->mFrameRateController;
    const float levelClock = clock ? clock->mLevelClock : 0.0f;
    for (u32 i = 1; i < N; ++i)
    {
        // From 0.2 the factor grows by a tenth per ring and reaches 1 at ring 17; a spline tube
        // starts at 1 and stays there.
        factor = std::min(factor * 1.1f, 1.0f);
        const Sample& sample = mSamples[i];
        CarryFrame(frame, sample.mTangent);
        const float r = sample.mRadius;
        // The radius swings between 0.25 and 1.75 times r. Each ring is 0.2 radians ahead of the
        // one before, so a full wave spans about 31 rings.
        const float pulsed = r + 0.75f * r * std::sin(20.0f * levelClock + 0.2f * static_cast<float>(i));
        PlaceRing(mVertices, i, S, frame, sample.mPosition, pulsed * factor,
                  static_cast<float>(i) / static_cast<float>(N), nullptr);
    }

    // The last ring and the end cap face along the last ring's frame, so a tube that bends
    // ends square to its path.
    const glm::vec3 forwards = frame.axis;
    PlaceRing(mVertices, N, S, frame, mEndPoint, mSamples[N].mRadius, 1.0f, &forwards);
    MeshVertex& end = mVertices[V - 1];
    end.mPosition = mEndPoint;
    end.mNormal = forwards;
    end.mTexCoord = glm::vec2(0.0f);

    u32 at = 0;
    for (u32 k = 0; k + 1 < S; ++k)
        PutTriangle(mIndices, at, 0, k + 1, k + 2);
    // Closes the fan from the last side back to the first, since the ring does not repeat its
    // first vertex.
    PutTriangle(mIndices, at, 0, S, 1);
    for (u32 i = 0; i < N; ++i)
    {
        for (u32 k = 0; k + 1 < S; ++k)
        {
            // `a` is side k of ring i and a + S is the same side one ring on. With 3 sides the
            // first quad becomes triangles (1, 4, 5) and (1, 5, 2).
            const u32 a = 1 + i * S + k;
            PutTriangle(mIndices, at, a, a + S, a + S + 1);
            PutTriangle(mIndices, at, a, a + S + 1, a + 1);
        }
        // The last side joins back to side 0, so a + 1 is the first vertex of the next ring and a
        // + 1 - S the first of this one. With 3 sides and i = 0 these are (3, 6, 4) and (3, 4, 1).
        const u32 a = 1 + i * S + (S - 1);
        PutTriangle(mIndices, at, a, a + S, a + 1);
        PutTriangle(mIndices, at, a, a + 1, a + 1 - S);
    }
    const u32 e = V - 1;
    // The last ring sits directly before the end centre, so e - S is its side 0.
    for (u32 k = 0; k + 1 < S; ++k)
        PutTriangle(mIndices, at, e, e - S + k, e - S + k + 1);
    PutTriangle(mIndices, at, e, e - 1, e - S);
    // Confirms that the loops wrote exactly the number of indices the storage was sized for.
    NOX_ASSERT(at == triangles * 3);

    mBuiltVertices = V;
    mBuiltTriangles = triangles;
    // The counts of this build are passed because the vectors may be longer, left over from a
    // larger tube.
    if (Mesh* mesh = graphics->GetMesh())
        mesh->UploadBuffers(mVertices.data(), mIndices.data(), V, triangles, false);
}
} // namespace nox
