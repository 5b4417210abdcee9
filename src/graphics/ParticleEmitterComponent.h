// Makes its object emit the particles of one particle system (component type
// NOX_CT_PARTEMITTER).
//
// Particles are never simulated and never stored. Whenever the renderer prepares a pass it
// asks each visible emitter to evaluate every particle alive at that moment; a particle's
// position, orientation, scale and colour are a pure function of the emitter's age (level
// clock - start time), the particle's index in the emission sequence and the emitter's
// seed. Each particle re-seeds the process-wide generator from the random-sequence table
// and draws its properties in one fixed order, so the same age always gives the same
// picture, and setting the level clock back (the rewind) plays the particles backwards
// with no history of their own. Only the start time and the seed are recorded.
//
// Schedules: a burst shows SpawnNum particles born at the start time until MaxLifetime has
// passed (then, with KillOnEnd, its object is destroyed in the next step); a stream shows
// one particle every SpawnTime seconds and is full from its first frame; a fountain is the
// same but starts empty; the vortex kinds pull their particles in a straight line from
// their birth point to the emitter.
//
// An emitter that cannot be evaluated (no particle system, a type outside the five kinds,
// or a stream or fountain whose SpawnTime is not above 0) draws nothing and says so once.
// No emitter looks at more than limits::kMaxParticlesPerEmitter particles in one
// evaluation: a burst's SpawnNum is cut to it when read, and a stream whose lifetime over
// its SpawnTime asks for more draws its oldest that many (each said once).
//
// XML settings: "FixedSeed", "ParticleSystem", "SpawnTime", "SpawnNum", "EmitterType",
// "KillOnEnd", "MinLifetime", "MaxLifetime", "MinSpawnRadius", "MaxSpawnRadius",
// "MinSpawnPosition", "MaxSpawnPosition". Rewind record: u8 mask, start time, seed.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "graphics/BoundPrimitives.h"
#include "graphics/SceneEmitter.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace nox
{
class Mesh;
struct ParticleSystem;

// One evaluated particle, as the passes queue it.
struct EmittedParticle
{
    // The particle system's mesh chosen for this particle.
    Mesh* mMesh;
    glm::mat4 mTransform;
    Color mColor;
    // World position, for the depth of the sorted passes.
    glm::vec3 mPosition;
};

// Receives the particles of one evaluation in their fixed order.
class ParticleSink
{
public:
    virtual void Add(const EmittedParticle& particle) = 0;

protected:
    ~ParticleSink() {}
};

class ParticleEmitterComponent : public Component, public SceneEmitter
{
public:
    static constexpr int kComponentType = NOX_CT_PARTEMITTER;

    // A burst of one particle, lifetimes 1 to 2, spawn radius 0 to 1, no particle system.
    ParticleEmitterComponent();

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    void LoadState(MemoryPool* pool, const Component* master) override;
    template <class Record> void RecordFields(Record& record, const ParticleEmitterComponent* m);
    // Unknown settings are ignored silently. FixedSeed only stores the value: the seed is
    // chosen when the emitter is copied.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Takes the settings of `source`, starts at the current level clock and picks the
    // seed: FixedSeed when not 0, else a random one (one value of the generator).
    void CopyFrom(const Component* source) override;
    // A finished burst with KillOnEnd destroys its object.
    void Update() override;
    // Writes "EmitterType" and "ParticleSystem" when they differ from the archetype's
    // (always for the archetype itself; "ParticleSystem" never when there is none), then
    // the numeric settings that differ. True for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // Evaluates every particle alive at `levelClock` into `sink`, in emission order. With
    // `cameraOrientation` (the batched pass) a particle system that orients to the camera
    // turns its particles to it; without, the particles take their Euler facing. The
    // process-wide generator continues afterwards as if only one value had been drawn.
    // Returns the number of particles added; 0 for an emitter that cannot be evaluated.
    u32 Evaluate(float levelClock, const glm::quat* cameraOrientation, ParticleSink& sink);
    // Whether Evaluate can draw anything; logs the reason once per emitter when not.
    bool CanEvaluate();

    // The batched evaluation: every live particle goes into its batch of the renderer
    // (one per mesh of the system), turned to the camera when the system asks for it.
    void Draw(GraphicsManager& graphics);
    // The sorted evaluation: every live particle becomes a sorted instance appended to
    // `sortedList`, its depth forward . position - forwardOffset.
    void DrawSorted(GraphicsManager& graphics, std::vector<DrawInstance*>& sortedList, const glm::vec3& forward,
                    float forwardOffset);

    // The scene preparation's view of the emitter. The culling sphere sits at the owner's
    // position with the particle system's BoundingRadius (particles follow the owner's
    // position only, not its rotation or scale).
    void UpdateWorldBounds(const glm::mat4& world) override;
    const PrimitiveBoundingSphere& GetWorldSphere() const override { return mBounds; }
    // A transparent system, or one of a blending mode other than normal.
    bool IsSorted() const override;
    void AddParticles(GraphicsManager& graphics, std::vector<DrawInstance*>& sortedList, const glm::vec3& forward,
                      float forwardOffset) override;

    // The editor's inspector: stores FixedSeed and picks the seed as CopyFrom does.
    void SetFixedSeed(u32 value);
    // The particle system of that name, loaded on first request.
    void SetParticleSystem(const std::string& name);

    ParticleSystem* GetParticleSystem() const { return mParticleSystem; }
    u32 GetFixedSeed() const { return mFixedSeed; }
    u32 GetSpawnNum() const { return mSpawnNum; }
    float GetSpawnTime() const { return mSpawnTime; }
    float GetMinLifetime() const { return mMinLifetime; }
    float GetMaxLifetime() const { return mMaxLifetime; }
    float GetMinSpawnRadius() const { return mMinSpawnRadius; }
    float GetMaxSpawnRadius() const { return mMaxSpawnRadius; }
    const glm::vec3& GetMinSpawnPosition() const { return mMinSpawnPosition; }
    const glm::vec3& GetMaxSpawnPosition() const { return mMaxSpawnPosition; }

    // Fields in their documented order.
    // Level-clock time at which the emitter began.
    float mStartTime;
    // Offset of the emitter's particles in the random-sequence table.
    u32 mSeed;
    // The seed to use; 0 asks for a random one per instance.
    u32 mFixedSeed;
    ParticleSystem* mParticleSystem;
    // Seconds between two particles of the streams and fountains.
    float mSpawnTime;
    // Particles of a burst.
    u32 mSpawnNum;
    int mEmitterType; // NOX_PART_EMITTER_TYPES
    bool mKillOnEnd;
    float mMinLifetime;
    float mMaxLifetime;
    float mMinSpawnRadius;
    float mMaxSpawnRadius;
    glm::vec3 mMinSpawnPosition;
    glm::vec3 mMaxSpawnPosition;
    // The culling sphere; the renderer moves it with the owner each frame.
    PrimitiveBoundingSphere mBounds;

private:
    // Set once the reason this emitter cannot be evaluated has been logged.
    bool mReported;
    // Set once a cut to limits::kMaxParticlesPerEmitter has been logged.
    bool mReportedCut;
};
} // namespace nox
