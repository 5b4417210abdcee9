// Turns its object into a procedural tube (component type NOX_CT_GEOMETRY): a closed mesh
// of mSideCount sides swept along a centre line and capped at both ends, rebuilt in every
// PostUpdate into the mesh of the object's graphics component.
//
// The centre line comes from the object's spline component when it has one (which also
// configures the tube through SetTube); without one it is a cubic Bezier curve from the
// object's origin through two control points to the end point, whose samples the graphs
// (see Graphs.h) push about. The stream gun writes the Bezier's points, segment count,
// sides and radius directly into its beam objects every step.
//
// The inner rings breathe with the level clock, so the tube rewinds with the world; the
// rewind record holds the tube's parameters, its graph time and whether it was built, and
// loading it rebuilds the mesh at once.
//
// A tube that cannot be built (fewer than 3 sides, no segment, or more vertices than
// 16-bit indices reach) keeps the mesh it had and says so once.
//
// XML: "AddGraph" elements (first attribute: a NOX_GRAPH_TYPES name; children "Speed",
// "Period", "Amplitude", "Offset", "Visibility"). Nothing is written back.
#pragma once

#include "core/EngineEnums.h"
#include "graphics/MeshData.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace nox
{
class BaseGraph;

class GeometryComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_GEOMETRY;

    // One ring's place on the centre line.
    struct Sample
    {
        glm::vec3 mPosition = glm::vec3(0.0f);
        glm::vec3 mTangent = glm::vec3(0.0f);
        float mRadius = 0.0f;
    };

    // What the tube needs of its owner's spline component, which lives in a higher layer:
    // installed by the engine's registration. Both are handed that component.
    struct SplineAccess
    {
        // Its number of control points.
        u32 (*mControlPointCount)(const Component& spline) = nullptr;
        // Position and tangent of its sample i, in the owner's local space.
        void (*mSample)(const Component& spline, u32 i, glm::vec3& position, glm::vec3& tangent) = nullptr;
    };
    static void SetSplineAccess(const SplineAccess& access);

    GeometryComponent();
    // Frees the storage and gives every graph back to its factory.
    ~GeometryComponent() override;

    // u16 mask: end point, both control points, segments, sides, radius, built, time.
    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    // Rebuilds the tube at once when it had been built.
    void LoadState(MemoryPool* pool, const Component* master) override;
    template <class Record> void RecordFields(Record& record, const GeometryComponent* m);
    // Only "AddGraph" is read; an element without attributes is logged and skipped.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The tube's parameters and state, fresh storage of the same capacities, and a new
    // graph of the same kind and values for each of the source's graphs.
    void CopyFrom(const Component* source) override;
    // Advances the graph time by the fixed step, then builds the tube.
    void PostUpdate() override;
    // Writes nothing; true for the archetype's own component so its element stays.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // One setting of an "AddGraph" element: "Speed", "Period", "Amplitude", "Offset" (a
    // number) or "Visibility" (0 or 1); anything else is logged at level 2.
    static void ParseGraph(BaseGraph& graph, const std::string& tag, const std::string& text);

    // Configures the tube: 0 segments become 1, fewer than 3 sides become 3, a radius
    // below 1e-7 becomes 1e-7.
    void SetTube(u32 segments, u16 sides, float radius);

    // Builds the tube into the graphics component's mesh: nothing while the object has no
    // visible graphics component, or has a spline that is not configured or has fewer than
    // four control points.
    void BuildTube();

    const std::vector<MeshVertex>& GetVertices() const { return mVertices; }
    const std::vector<u16>& GetIndices() const { return mIndices; }
    // Vertices and triangles of the last build.
    u32 GetVertexCount() const { return mBuiltVertices; }
    u32 GetTriangleCount() const { return mBuiltTriangles; }

    // Fields in their documented order.
    std::vector<Sample> mSamples;
    u32 mSampleCount;
    // Vertex and index storage (3 indices per triangle); it only grows.
    std::vector<MeshVertex> mVertices;
    std::vector<u16> mIndices;
    u32 mVertexCapacity;
    u32 mTriangleCapacity;
    std::vector<BaseGraph*> mGraphs;
    glm::vec3 mEndPoint;
    glm::vec3 mFirstControlPoint;
    glm::vec3 mSecondControlPoint;
    u32 mSegments;
    u16 mSideCount;
    float mRadius;
    bool mBuilt;
    // Graph time, seconds.
    float mTime;
    bool mConfigured;

private:
    // Fills the samples and returns the start of the centre line; `factor` gets the first
    // ring's radius factor.
    glm::vec3 SampleCentreLine(const Component* spline, float& factor);
    glm::vec3 SampleSpline(const Component& spline);
    glm::vec3 SampleBezier();
    // False, logged once, when the tube's sizes cannot be built.
    bool CheckSizes();

    u32 mBuiltVertices;
    u32 mBuiltTriangles;
    bool mReported;
};
} // namespace nox
