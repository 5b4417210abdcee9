/*
 * Moves a tube sample by adding to its position or radius, so several graphs can act on one sample
 * in turn. SetPhase has to run before Evaluate for the position graphs: they scale by the stored
 * envelopes and never refresh them. Apart from that, one process-wide list maps type ids to
 * factories; it must be filled before CreateGraph can find a kind, and DestroyGraph uses the same
 * list to return a graph.
 */
#include "graphics/Graphs.h"

#include "core/NOXMath.h"

#include <cmath>

namespace nox
{
namespace
{
// sin(x) / x, 1 near 0.
float Sinc(float x)
{
    return std::fabs(x) <= 0.0001f ? 1.0f : std::sin(x) / x;
}

// The sinc graphs read the time wrapped into [-pi, pi].
float WrapTime(float time)
{
    // Infinity would never come into range by adding or subtracting, and NaN would pass both loops
    // untouched.
    if (!std::isfinite(time))
        return 0.0f;
    while (time < -kPi)
        time += 2.0f * kPi;
    // For example, 4.0 becomes 4.0 - 6.283 = -2.283.
    while (time > kPi)
        time -= 2.0f * kPi;
    return time;
}

float Theta(const BaseGraph& g, float time, float phase)
{
    // With Speed 2, Period 3, time 0.5 and phase 0.25 this gives 1 + 0.75 = 1.75.
    return g.Speed * time + g.Period * phase;
}

struct GraphFactories
{
    ~GraphFactories() { DeleteFactories(mList); }
    FactoryList<BaseGraph> mList;
};

template <class Graph> void Register(FactoryList<BaseGraph>& list)
{
    // Tested before the `new`, so repeated registration neither allocates nor replaces a factory.
    if (list.count(Graph::kGraphType) == 0)
        AddFactory(new Factory<BaseGraph, Graph>(Graph::kGraphType, 16), list);
}
} // namespace

void BaseGraph::SetPhase(float t)
{
    // The starting values agree with each other: both envelopes are 0 at the initial cached phase
    // of -1.
    if (mCachedPhase == t)
        return;
    mCachedPhase = t;
    // At t = 0.25 the envelopes are about 0.707 and 1, at 0.75 about 0.707 and -1; both vanish at
    // t = 0 and 1, which pins the tube's ends.
    mEnvelope1 = std::sin(kPi * t);
    mEnvelope2 = std::sin(2.0f * kPi * t);
}

void GraphHelix::Evaluate(glm::vec3& position, float&, const glm::vec3& a1, const glm::vec3& a2, float time,
                          float phase)
{
    const float theta = Theta(*this, time, phase);
    position += Amplitude * mEnvelope1 * (a1 * std::sin(theta) + a2 * std::cos(theta));
}

void GraphCosVerticle::Evaluate(glm::vec3& position, float&, const glm::vec3& a1, const glm::vec3&, float time,
                                float phase)
{
    position += Amplitude * mEnvelope1 * a1 * std::cos(Theta(*this, time, phase));
}

void GraphCosHorizontal::Evaluate(glm::vec3& position, float&, const glm::vec3&, const glm::vec3& a2, float time,
                                  float phase)
{
    position += Amplitude * mEnvelope1 * a2 * std::cos(Theta(*this, time, phase));
}

void GraphSincHorizontal::Evaluate(glm::vec3& position, float&, const glm::vec3&, const glm::vec3& a2, float time,
                                   float phase)
{
    // Only the time is wrapped, before Speed scales it, so the angle itself may leave [-pi, pi].
    position += Amplitude * mEnvelope2 * a2 * Sinc(Theta(*this, WrapTime(time), phase));
}

void GraphSincVertical::Evaluate(glm::vec3& position, float&, const glm::vec3& a1, const glm::vec3&, float time,
                                 float phase)
{
    position += Amplitude * mEnvelope2 * a1 * Sinc(Theta(*this, WrapTime(time), phase));
}

void GraphSincBoth::Evaluate(glm::vec3& position, float&, const glm::vec3& a1, const glm::vec3& a2, float time,
                             float phase)
{
    position += Amplitude * mEnvelope2 * (a1 + a2) * Sinc(Theta(*this, WrapTime(time), phase));
}

void GraphCosRadius::Evaluate(glm::vec3&, float& radius, const glm::vec3&, const glm::vec3&, float time, float phase)
{
    // No envelope here, so the radius changes at the tube's ends too.
    radius += Amplitude * std::fabs(std::cos(Theta(*this, time, phase)));
}

FactoryList<BaseGraph>& GraphFactoryList()
{
    static GraphFactories factories;
    return factories.mList;
}

void RegisterGraphFactories()
{
    FactoryList<BaseGraph>& list = GraphFactoryList();
    Register<GraphHelix>(list);
    Register<GraphCosVerticle>(list);
    Register<GraphCosHorizontal>(list);
    Register<GraphSincHorizontal>(list);
    Register<GraphSincVertical>(list);
    Register<GraphSincBoth>(list);
    Register<GraphCosRadius>(list);
}

BaseGraph* CreateGraph(int type)
{
    FactoryList<BaseGraph>& list = GraphFactoryList();
    auto it = list.find(type);
    NOX_ASSERT(it != list.end() && it->second);
    if (it == list.end() || !it->second)
        return nullptr;
    return it->second->Create();
}

void DestroyGraph(BaseGraph* graph)
{
    if (!graph)
        return;
    FactoryList<BaseGraph>& list = GraphFactoryList();
    // The factory is chosen by mType, which must therefore stay as it was when the graph was made.
    auto it = list.find(graph->mType);
    NOX_ASSERT(it != list.end() && it->second);
    if (it != list.end() && it->second)
        it->second->Destroy(graph);
}
} // namespace nox
