// Factories: every object the engine creates by type id (components, generators,
// primitives, graphs, button behaviours, AI states, audio conditions) comes from one.
//
// A factory knows one concrete class, carries its type id and owns the paged allocator
// all objects of that class live in. Factories of one family sit in a factory list keyed
// by type id, owned by the manager that creates that family; deleting a factory deletes
// its allocator and with it every object still taken from it.
#pragma once

#include "core/Assert.h"
#include "core/ObjectAllocator.h"

#include <map>
#include <new>
#include <vector>

namespace nox
{
// Abstract base of every factory of one family.
template <class Base> class FactoryPlant
{
public:
    explicit FactoryPlant(int type) : mType(type) {}
    virtual ~FactoryPlant() {}

    // A new object of the factory's class, with the class's defaults and its type id.
    virtual Base* Create() = 0;
    // Runs the object's destructor through Base and gives its block back.
    virtual void Destroy(Base* object) = 0;

    int mType;
};

template <class Base, class Derived> class Factory : public FactoryPlant<Base>
{
    static_assert(alignof(Derived) <= ObjectAllocator::kObjectAlignment, "allocator blocks are 16-byte aligned");

public:
    Factory(int type, u32 objPerPage)
        : FactoryPlant<Base>(type), mAllocator(new ObjectAllocator(sizeof(Derived), objPerPage))
    {
    }
    ~Factory() override { delete mAllocator; }

    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    // Never null: the allocator throws instead.
    Base* Create() override { return new (mAllocator->Allocate()) Derived(); }

    void Destroy(Base* object) override
    {
        // The block starts where the Derived object does, which may differ from Base's
        // address under multiple inheritance.
        void* block = static_cast<Derived*>(object);
        object->~Base();
        mAllocator->Free(block);
    }

    ObjectAllocator* mAllocator;
};

// A family's factories by type id.
template <class Base> using FactoryList = std::map<int, FactoryPlant<Base>*>;

// How the objects of a family tell their type id: by default a public int `mType` set by
// the class's constructor. A family whose base keeps it elsewhere specialises this.
template <class Base> struct FactoryTypeOf
{
    static int Get(const Base& object) { return object.mType; }
};

// Inserts the factory under its type id; the list takes ownership. A type id already in
// the list fails an assertion: the list keeps the first factory and the second is deleted.
template <class Base> void AddFactory(FactoryPlant<Base>* factory, FactoryList<Base>& factoryList)
{
    auto cur = factoryList.find(factory->mType);
    NOX_ASSERT(cur == factoryList.end());
    if (cur != factoryList.end())
    {
        delete factory;
        return;
    }
    factoryList.emplace(factory->mType, factory);
}

// Deletes every factory of the list (and so every object still in their pools) and sets
// its entry to null; the list itself stays with its owner.
template <class Base> void DeleteFactories(FactoryList<Base>& factoryList)
{
    for (auto& entry : factoryList)
    {
        delete entry.second;
        entry.second = nullptr;
    }
}

// Gives every object back to the factory of its type id, in order. The objects come as a
// copy of the caller's list, freed when done. An object whose type has no factory fails
// an assertion and is skipped.
template <class Base> void DestroyWithFactories(FactoryList<Base>& factoryList, std::vector<Base*> objects)
{
    for (Base* object : objects)
    {
        if (!object)
            continue;
        auto cur = factoryList.find(FactoryTypeOf<Base>::Get(*object));
        NOX_ASSERT(cur != factoryList.end());
        if (cur == factoryList.end() || !cur->second)
            continue;
        cur->second->Destroy(object);
    }
}
} // namespace nox
