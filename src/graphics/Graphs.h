// The displacement functions of a Bezier tube (GeometryComponent): each graph pushes the
// centre-line samples, or their radius, about as a function of time and of the sample's
// place along the curve. Seven kinds, made by type id through the graph factories
// (GraphFactoryList, one object pool of 16 graphs per page for each kind); the geometry
// component that made a graph owns it and gives it back to its factory.
//
// A graph keeps the envelopes sin(pi t) and sin(2 pi t) of the last curve parameter t it
// was evaluated at (its cached phase), so a tube built every step computes them once per
// sample and graph.
#pragma once

#include "core/EngineEnums.h"
#include "core/Factory.h"

#include <glm/vec3.hpp>

namespace nox
{
class BaseGraph
{
public:
    explicit BaseGraph(int type) : mType(type) {}

    // Moves `position` (or changes `radius`) of a sample whose frame has the axes a1 and
    // a2, at graph time `time` and phase `phase` (Offset + the curve parameter).
    virtual void Evaluate(glm::vec3& position, float& radius, const glm::vec3& a1, const glm::vec3& a2, float time,
                          float phase) = 0;

    // Stores t and its envelopes unless t is the cached phase already.
    void SetPhase(float t);

    // Fields in their documented order.
    float mCachedPhase = -1.0f;
    float mEnvelope1 = 0.0f; // sin(pi t)
    float mEnvelope2 = 0.0f; // sin(2 pi t)
    float Speed = 0.0f;
    float Period = 0.0f;
    float Amplitude = 1.0f;
    float Offset = 0.0f;
    int mType; // NOX_GRAPH_TYPES
    bool Visibility = true;

    // Graphs are made and destroyed by their factories only, and have nothing to free.
    virtual ~BaseGraph() {}
};

template <int Type> class GraphOf : public BaseGraph
{
public:
    static constexpr int kGraphType = Type;
    GraphOf() : BaseGraph(Type) {}
};

// position += A E1 (a1 sin θ + a2 cos θ)
class GraphHelix : public GraphOf<NOX_GRAPH_HELIX>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// position += A E1 a1 cos θ
class GraphCosVerticle : public GraphOf<NOX_GRAPH_COS_VERTICAL>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// position += A E1 a2 cos θ
class GraphCosHorizontal : public GraphOf<NOX_GRAPH_COS_HORIZONTAL>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// position += A E2 a2 sinc(x)
class GraphSincHorizontal : public GraphOf<NOX_GRAPH_SINC_HORIZONTAL>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// position += A E2 a1 sinc(x)
class GraphSincVertical : public GraphOf<NOX_GRAPH_SINC_VERTICAL>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// position += A E2 (a1 + a2) sinc(x)
class GraphSincBoth : public GraphOf<NOX_GRAPH_SINC_BOTH>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};
// radius += A |cos θ|
class GraphCosRadius : public GraphOf<NOX_GRAPH_COS_RADIUS>
{
public:
    void Evaluate(glm::vec3&, float&, const glm::vec3&, const glm::vec3&, float, float) override;
};

// The graph factories by NOX_GRAPH_TYPES, filled by the engine's registration; they live
// until the process ends.
FactoryList<BaseGraph>& GraphFactoryList();
// Fills GraphFactoryList with the seven kinds (nothing for a kind already registered).
void RegisterGraphFactories();
// A new graph of `type` from its factory; null (asserted) when there is none.
BaseGraph* CreateGraph(int type);
// Gives `graph` back to its factory.
void DestroyGraph(BaseGraph* graph);
} // namespace nox
