// STAND-INS, to be replaced: the graphs' base class and the renderer that owns their
// factory list do not exist yet. Components have their real base and owner already (the
// object manager's component factories), and so have the physics families (the physics
// manager's primitive, force and steering generator factories) and the button behaviours
// (the UI manager's factories). Until then, the engine's registration fills the list
// below with factories of minimal stand-in classes that carry only their type id. The
// family's real base class and owning manager replace the stand-in base and list here,
// and the registration's stand-in classes give way to the real ones.
#pragma once

#include "core/Factory.h"

namespace nox
{
namespace standin
{
// Graphs have a trivial destructor; Destroy runs nothing for them.
struct BaseGraph
{
    int mType = -1;
};

// A concrete class of a family whose constructor sets its type id, as every real class's
// constructor does.
template <class Base, int Type> struct Concrete : Base
{
    Concrete() { this->mType = Type; }
};

// The lists the owning managers will hold; deleted with their factories at exit.
struct EngineFactoryLists
{
    ~EngineFactoryLists();

    FactoryList<BaseGraph> mGraphs;
};

EngineFactoryLists& FactoryLists();
} // namespace standin
} // namespace nox
