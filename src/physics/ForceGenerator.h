// Force generators: the environment's pushes on a body (gravity, drag).
//
// A body (PhysicsComponent) holds at most one generator of each type; each comes from the
// factory of its type in the PhysicsManager and goes back to it. Every physics step, before
// integration, each active generator of an enabled body adds its force to the body's force
// accumulator; a generator never moves the body itself. Generators are configured by the
// body's XML, copied from the archetype's body and recorded with the body's rewind record.
#pragma once

#include "core/EngineEnums.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class MemoryPool;
class PhysicsComponent;

class ForceGenerator
{
public:
    ForceGenerator(int type, u8 active) : mActive(active), mType(type), mPlainRecord(false) {}
    virtual ~ForceGenerator() {}

    ForceGenerator(const ForceGenerator&) = delete;
    ForceGenerator& operator=(const ForceGenerator&) = delete;

    // Takes the parameters of a generator of the same class.
    virtual void CopyFrom(const ForceGenerator& source) = 0;
    // The generator's change-masked record against `master`, the archetype body's generator
    // of the same type. Without a master the record is complete.
    virtual void SaveState(MemoryPool* pool, const ForceGenerator* master, bool delta);
    // Reads it back; unrecorded fields come from `master`, or stay as they are without one.
    virtual void LoadState(MemoryPool* pool, const ForceGenerator* master);
    // Adds this generator's force to the body's accumulator.
    virtual void UpdateForce(PhysicsComponent* body, float dt) = 0;
    // One parameter element.
    virtual void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) = 0;

    // Hands `first` and each following sibling element to the virtual Load, in document
    // order. A null element is logged.
    void Load(const tinyxml2::XMLElement* first);

    // The step applies the generator only when this is exactly 1.
    u8 mActive;
    int mType;
    // The rewind's step walk may write and read this generator's record itself: set by the
    // body that takes the generator in, when it is exactly a gravity or drag generator
    // (not a subclass, which may record more).
    bool mPlainRecord;
};

// A constant acceleration: mass times gravity on every movable body. It does not wake a
// sleeping body.
class GravityForceGenerator : public ForceGenerator
{
public:
    GravityForceGenerator() : ForceGenerator(NOX_FG_GRAVITY, 1), mGravity(0.0f) {}

    using ForceGenerator::Load;
    void CopyFrom(const ForceGenerator& source) override;
    void SaveState(MemoryPool* pool, const ForceGenerator* master, bool delta) override;
    void LoadState(MemoryPool* pool, const ForceGenerator* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const GravityForceGenerator* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends.
    u8* SaveStateAt(u8* at, const GravityForceGenerator* master, bool delta);
    const u8* LoadStateAt(const u8* at, const GravityForceGenerator* master);
    void UpdateForce(PhysicsComponent* body, float dt) override;
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;

    const glm::vec3& GetGravity() const { return mGravity; }

    glm::vec3 mGravity;
};

// A force against the motion of size k1 |v| + k2 |v|^2. Its active flag is never loaded,
// copied or recorded: it stays as the factory made it.
class DragForceGenerator : public ForceGenerator
{
public:
    DragForceGenerator() : ForceGenerator(NOX_FG_DRAG, 1), mK1(0.0f), mK2(0.0f) {}

    using ForceGenerator::Load;
    void CopyFrom(const ForceGenerator& source) override;
    void SaveState(MemoryPool* pool, const ForceGenerator* master, bool delta) override;
    void LoadState(MemoryPool* pool, const ForceGenerator* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const DragForceGenerator* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends.
    u8* SaveStateAt(u8* at, const DragForceGenerator* master, bool delta);
    const u8* LoadStateAt(const u8* at, const DragForceGenerator* master);
    void UpdateForce(PhysicsComponent* body, float dt) override;
    // Walks the given element and its following siblings itself; see the source.
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;

    float mK1;
    float mK2;
};
} // namespace nox
