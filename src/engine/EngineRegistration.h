// The engine's start-up registrations, called by System::Init in this order after the
// enumeration tables: components, force generators, steering generators, collision
// primitives, message handlers, graphs, UI button behaviours. Each writes one log line
// (file only) and adds one factory per engine class to its family's factory list; the
// game adds its own factories to the same lists afterwards.
#pragma once

namespace nox
{
void RegisterEngineComponents();
void RegisterForceGenerators();
void RegisterSteerGenerators();
void RegisterPrimitives();
void RegisterEngineMessageHandlers();
void RegisterGraphs();
void RegisterUIButtons();
} // namespace nox
