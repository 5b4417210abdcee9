// Steering generators: a body's intent (seek a point, flee from it, arrive at it).
//
// They have the shape of the force generators (ForceGenerator.h) and live in the body's
// second container. They start inactive: an AI state aims one (its target position) and
// switches it on. Each step an active steering generator wakes its body and adds the force
// that would turn the body's velocity into the desired velocity within one fixed step.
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

class SteeringGenerator
{
public:
    explicit SteeringGenerator(int type) : mActive(0), mType(type) {}
    virtual ~SteeringGenerator() {}

    SteeringGenerator(const SteeringGenerator&) = delete;
    SteeringGenerator& operator=(const SteeringGenerator&) = delete;

    virtual void CopyFrom(const SteeringGenerator& source) = 0;
    // As ForceGenerator::SaveState; without a master the record is complete.
    virtual void SaveState(MemoryPool* pool, const SteeringGenerator* master, bool delta);
    virtual void LoadState(MemoryPool* pool, const SteeringGenerator* master);
    virtual void UpdateForce(PhysicsComponent* body, float dt) = 0;
    virtual void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) = 0;

    // Hands `first` and each following sibling element to the virtual Load. A null element
    // is logged.
    void Load(const tinyxml2::XMLElement* first);

    // The step applies the generator only when this is exactly 1.
    u8 mActive;
    int mType;
};

// Seek and flee share their fields, record and loading; they differ in direction.
class PointSteeringGenerator : public SteeringGenerator
{
public:
    explicit PointSteeringGenerator(int type) : SteeringGenerator(type), mMaxSpeed(0.0f), mTargetPosition(0.0f) {}

    using SteeringGenerator::Load;
    void CopyFrom(const SteeringGenerator& source) override;
    void SaveState(MemoryPool* pool, const SteeringGenerator* master, bool delta) override;
    void LoadState(MemoryPool* pool, const SteeringGenerator* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const PointSteeringGenerator* m);
    void UpdateForce(PhysicsComponent* body, float dt) override;
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;

    float mMaxSpeed;
    glm::vec3 mTargetPosition;

protected:
    // The way to go from the owner's position p: target - p (seek) or p - target (flee).
    virtual glm::vec3 Heading(const glm::vec3& position) const = 0;
    // The class name that starts its loading message.
    virtual const char* LoadMessage() const = 0;
};

// Full speed toward the target.
class SeekSteeringGenerator : public PointSteeringGenerator
{
public:
    SeekSteeringGenerator() : PointSteeringGenerator(NOX_SG_SEEK) {}

protected:
    glm::vec3 Heading(const glm::vec3& position) const override { return mTargetPosition - position; }
    const char* LoadMessage() const override;
};

// Full speed away from the target.
class FleeSteeringGenerator : public PointSteeringGenerator
{
public:
    FleeSteeringGenerator() : PointSteeringGenerator(NOX_SG_FLEE) {}

protected:
    glm::vec3 Heading(const glm::vec3& position) const override { return position - mTargetPosition; }
    const char* LoadMessage() const override;
};

// Toward the target, slowing down linearly over the last max speed x deceleration x 0.3
// units and stopping on it.
class ArriveSteeringGenerator : public SteeringGenerator
{
public:
    ArriveSteeringGenerator()
        : SteeringGenerator(NOX_SG_ARRIVE), mDeceleration(0.0f), mMaxSpeed(0.0f), mTargetPosition(0.0f)
    {
    }

    using SteeringGenerator::Load;
    void CopyFrom(const SteeringGenerator& source) override;
    void SaveState(MemoryPool* pool, const SteeringGenerator* master, bool delta) override;
    void LoadState(MemoryPool* pool, const SteeringGenerator* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const ArriveSteeringGenerator* m);
    void UpdateForce(PhysicsComponent* body, float dt) override;
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;

    float mDeceleration;
    float mMaxSpeed;
    glm::vec3 mTargetPosition;
};
} // namespace nox
