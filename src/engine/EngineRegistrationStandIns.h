// STAND-INS, to be replaced: the families' base classes and the managers that own their
// factory lists (renderer, UI manager) do not exist yet. Components have their real base
// and owner already (the object manager's component factories), and so have the physics
// families (the physics manager's primitive, force and steering generator factories).
// Until they do, the engine's registration fills the lists below with factories of
// minimal stand-in classes that carry only their type id. Each family's real base class
// and owning manager replace its stand-in base and list here, and the registration's
// stand-in classes give way to the real ones.
#pragma once

#include "core/Factory.h"

namespace nox
{
namespace standin
{
struct BaseButton
{
    virtual ~BaseButton() {}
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

    FactoryList<BaseButton> mButtons;
};

EngineFactoryLists& FactoryLists();
} // namespace standin
} // namespace nox
