// The Geometry inspector: each graph of the generated shape in a group of its own ("Graph0",
// "Graph1", ...) inside the inspector's group. Graph edits reach only the shown object.
#include "editor/inspectors/Inspectors.h"
#include "graphics/GeometryComponent.h"
#include "graphics/Graphs.h"

// Adds five entries for each graph of the shown geometry component: one switch and four floats, so
// two graphs give ten entries. AddContainerVars gets a way to reach the graph list plus a getter
// and a setter for one graph.
void GeometryInspector::AddComponent(plat::TwBar* bar, nox::Component* component)
{
    using nox::BaseGraph;
    using nox::GeometryComponent;
    auto* geometry = dynamic_cast<GeometryComponent*>(component);
    // A component of another type, or null, adds no entries.
    if (!geometry)
        return;
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // vector.
    const auto graphs = [](GeometryComponent& c) -> std::vector<BaseGraph*>& { return c.mGraphs; };
    // The outer lambda may capture by reference because it is used only here, but the inner ones
    // copy the member pointer since they are called later.
    const auto floats = [&](const char* baseName, const char* definition, float BaseGraph::*field)
    {
        AddContainerVars<float, GeometryComponent, BaseGraph>(
            bar, baseName, plat::TW_TYPE_FLOAT, [field](BaseGraph& g, const float& v) { g.*field = v; },
            [field](const BaseGraph& g) { return g.*field; }, graphs, *geometry, definition, "ObjectInformation",
            "Graph", GroupName, mEditor, true);
    };
    AddContainerVars<bool, GeometryComponent, BaseGraph>(
        bar, "Active", plat::TW_TYPE_BOOLCPP, [](BaseGraph& g, const bool& v) { g.Visibility = v; },
        [](const BaseGraph& g) { return g.Visibility; }, graphs, *geometry, "true='True' false='False'",
        "ObjectInformation", "Graph", GroupName, mEditor, true);
    floats("GraphSpeed", "step=.1", &BaseGraph::Speed);
    floats("Amplitude", "", &BaseGraph::Amplitude);
    floats("Period", "step=0.1", &BaseGraph::Period);
    floats("Offset", "step=.1", &BaseGraph::Offset);
}
