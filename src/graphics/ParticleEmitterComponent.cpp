/*
 * Rebuilds the visible particles of an emitter from its age and seed each time they are to be
 * drawn, and handles the settings, rewind record and end of life of that emitter. AddParticles
 * picks the batched or the sorted route; each builds a sink and passes it to Evaluate, which works
 * out which emission indices may be alive. For each index Candidate seeds the shared generator and
 * draws a lifetime, and EvaluateParticle turns further draws into a transform and a colour that go
 * to the sink. The order of draws is therefore part of the look: adding, removing or moving one
 * changes every property drawn after it. CanEvaluate must pass first, because the later steps
 * index the mesh list and divide by the spawn time without checking.
 */
#include "graphics/ParticleEmitterComponent.h"

#include "core/Assert.h"
#include "core/FileLimits.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/RandomSequence.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/Camera.h"
#include "graphics/DrawInstance.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ParticleSystem.h"
#include "graphics/ParticleSystemManager.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include "platform/Random.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <sstream>

namespace nox
{
namespace
{
// The object a message names: its own name, else its archetype's (an archetype's emitter
// is read before any instance has a name).
std::string OwnerName(const GameObject* owner)
{
    if (!owner)
        return "?";
    return owner->GetName().empty() ? owner->mArchetypeName : owner->GetName();
}

// Sizes the mask of both SaveState and LoadState and has to equal the number of Field calls in
// RecordFields, so a newly recorded field needs a change in both places.
constexpr int kRecordFields = 2;
constexpr float kRandScale = 1.0f / 32767.0f;

float LevelClock()
{
    // Without a frame rate controller the time reads 0, so ages are then counted from 0.
    const FrameRateController* clock = System::Instance()->mFrameRateController;
    return clock ? clock->mLevelClock : 0.0f;
}

// One value of the generator between two bounds, in single precision.
float Draw(float lo, float hi)
{
    // A generator value of 0 gives lo and 32767 gives about hi. Nothing requires lo <= hi: swapped
    // bounds just run the other way.
    const float r = static_cast<float>(plat::Rand());
    return ((r * kRandScale) * (hi - lo)) + lo;
}

// Three draws between two corners: z first, then y, then x.
glm::vec3 DrawVec3(const glm::vec3& lo, const glm::vec3& hi)
{
    // Each draw advances the generator, so assigning the axes in another order would hand them
    // each other's values and change the picture for a given seed.
    glm::vec3 v;
    v.z = Draw(lo.z, hi.z);
    v.y = Draw(lo.y, hi.y);
    v.x = Draw(lo.x, hi.x);
    return v;
}

// A channel between two bytes: trunc(min + (max - min) * r / 32767) in double precision.
u8 DrawChannel(u8 lo, u8 hi)
{
    // With bounds 100 and 200, a value of 16384 gives 100 + 50.0015, truncated to 150. Because of
    // the truncation, an upper bound above the lower one is reached only at 32767.
    const double r = plat::Rand();
    return static_cast<u8>(static_cast<int>(lo + (static_cast<double>(hi) - lo) * r / 32767.0));
}

// Channels a, b, g, r in that order.
Color DrawColor(const Color& lo, const Color& hi)
{
    Color c;
    c.a = DrawChannel(lo.a, hi.a);
    c.b = DrawChannel(lo.b, hi.b);
    c.g = DrawChannel(lo.g, hi.g);
    c.r = DrawChannel(lo.r, hi.r);
    return c;
}

// A channel times a factor, truncated; a factor above 1 saturates instead of wrapping.
u8 ScaleChannel(u8 channel, float factor)
{
    // 200 times 0.5 gives 100; 200 times 1.5 gives 300, which is returned as 255.
    const float value = std::trunc(static_cast<float>(channel) * factor);
    // Written as a negated comparison so that a NaN also ends here as 0 and never reaches the
    // integer cast.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? u8(255) : static_cast<u8>(value);
}

Color Weighted(const Color& c, float weight)
{
    return Color{ScaleChannel(c.r, weight), ScaleChannel(c.g, weight), ScaleChannel(c.b, weight),
                 ScaleChannel(c.a, weight)};
}

// The sums are cast back to a byte and would wrap above 255. DrawKeyColor avoids that with weights
// t and 1 - t: 255 at weights 0.3 and 0.7 gives 76 + 178 = 254, the missing step being lost to
// truncation.
Color Add8(const Color& x, const Color& y)
{
    return Color{static_cast<u8>(x.r + y.r), static_cast<u8>(x.g + y.g), static_cast<u8>(x.b + y.b),
                 static_cast<u8>(x.a + y.a)};
}

// The quaternion of Euler angles (x pitch, y yaw, z roll) in radians.
glm::quat EulerQuat(const glm::vec3& e)
{
    // Half-angle products of three axis rotations multiplied out: the result turns about x first,
    // then y, then z. The components go to glm::quat with w first. A pitch of a quarter turn gives
    // w = x = 0.7071, which TurnedZ maps to (0, -1, 0).
    const float cx = std::cos(e.x * 0.5f), sx = std::sin(e.x * 0.5f);
    const float cy = std::cos(e.y * 0.5f), sy = std::sin(e.y * 0.5f);
    const float cz = std::cos(e.z * 0.5f), sz = std::sin(e.z * 0.5f);
    return glm::quat(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                     cx * cy * sz - sx * sy * cz);
}

// The z axis rotated by q, that is the third column of its rotation matrix. It holds for unit
// quaternions only, as does TurnedX with the first column.
glm::vec3 TurnedZ(const glm::quat& q)
{
    return glm::vec3(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                     1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

glm::vec3 TurnedX(const glm::quat& q)
{
    return glm::vec3(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z),
                     2.0f * (q.x * q.z - q.w * q.y));
}

// The axis must have unit length, otherwise the result is not a unit quaternion and would distort
// what it turns.
glm::quat AngleAxis(float radians, const glm::vec3& axis)
{
    const float s = std::sin(radians * 0.5f);
    return glm::quat(std::cos(radians * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}

// Everything except a burst counts, fountains and both vortex kinds included, since they all space
// their particles by the spawn time. The range of the type is not tested here; CanEvaluate does
// that beforehand.
bool IsStreaming(int type)
{
    return type != NOX_PET_BURST;
}

bool IsVortex(int type)
{
    return type == NOX_PET_VORTEX_STREAM || type == NOX_PET_VORTEX_FOUNTAIN;
}

// floor(q) as a 32-bit integer, held within its range.
s32 FloorIndex(float q)
{
    const float f = std::floor(q);
    // 2147483520 is the largest float below 2^31. Converting a float outside the integer's range
    // is undefined in C++, so both ends are caught before the cast; the negated test sends a NaN
    // to the low end too.
    if (!(f > -2147483520.0f))
        return -2147483647;
    if (f > 2147483520.0f)
        return 2147483647;
    return static_cast<s32>(f);
}

// Everything one evaluation shares between its particles.
struct Frame
{
    // The pointers are borrowed: a Frame lives on the stack of one Evaluate call and owns nothing.
    const ParticleSystem* system;
    const ParticleEmitterComponent* emitter;
    // The owner's position now, not at the particle's birth, so live particles move along with
    // their object.
    glm::vec3 owner;
    // Null when the particles are to take their Euler facing.
    const glm::quat* camera;
};

// The later and earlier keys for age a of lifetime L, and the weight of the later one.
struct Keys
{
    // True between the start and middle keys, false between the middle and end keys.
    bool firstHalf;
    float t;
};

Keys KeysAt(float a, float L)
{
    // With a lifetime of 4, age 1 gives the first half with t = 0.5, an even mix of start and
    // middle; age 3 gives the second half with t = (3 - 2) / 2 = 0.5. An age of exactly 2 falls in
    // the second half with t = 0, which is the middle key alone.
    const float half = L / 2.0f;
    if (a < half)
        return {true, a / half};
    return {false, (a - half) / half};
}

glm::vec3 DrawScale(const ParticleSystem& ps, const Keys& k, const glm::vec3& uniform)
{
    // Both branches take six draws, the later key first, so what is drawn after the scale gets the
    // same generator values in either half of the life.
    glm::vec3 later, earlier;
    if (k.firstHalf)
    {
        later = DrawVec3(ps.MinMidScale, ps.MaxMidScale);
        earlier = DrawVec3(ps.MinStartScale, ps.MaxStartScale);
    }
    else
    {
        later = DrawVec3(ps.MinEndScale, ps.MaxEndScale);
        earlier = DrawVec3(ps.MinMidScale, ps.MaxMidScale);
    }
    return (later * k.t + earlier * (1.0f - k.t)) * uniform;
}

Color DrawKeyColor(const ParticleSystem& ps, const Keys& k)
{
    // As with the scale, both halves take the same number of draws, here eight, later key first.
    Color later, earlier;
    if (k.firstHalf)
    {
        later = DrawColor(ps.MinMidColor, ps.MaxMidColor);
        earlier = DrawColor(ps.MinStartColor, ps.MaxStartColor);
    }
    else
    {
        later = DrawColor(ps.MinEndColor, ps.MaxEndColor);
        earlier = DrawColor(ps.MinMidColor, ps.MaxMidColor);
    }
    return Add8(Weighted(later, k.t), Weighted(earlier, 1.0f - k.t));
}

glm::quat DrawEulerFacing(const ParticleSystem& ps, float a)
{
    // Nine draws, then the usual motion formula per angle: at age 2 an angle is initial + 2 *
    // velocity + 2 * acceleration.
    const glm::vec3 initial = DrawVec3(ps.MinFacingInitialEulerAngles, ps.MaxFacingInitialEulerAngles);
    const glm::vec3 velocity = DrawVec3(ps.MinFacingVelocityEulerAngles, ps.MaxFacingVelocityEulerAngles);
    const glm::vec3 acceleration = DrawVec3(ps.MinFacingAccelerationEulerAngles, ps.MaxFacingAccelerationEulerAngles);
    return EulerQuat(initial + velocity * a + acceleration * (a * a / 2.0f));
}

// The birth point: the spawn centre from the box plus a point of the spherical shell.
glm::vec3 DrawBirthPoint(const ParticleEmitterComponent& e)
{
    // Takes six draws in all: three for the box, then radius, height and angle around the axis.
    const glm::vec3 centre = DrawVec3(e.mMinSpawnPosition, e.mMaxSpawnPosition);
    const float rho = Draw(e.mMinSpawnRadius, e.mMaxSpawnRadius);
    // A height spread evenly over -1 to 1, with an even angle around the axis, covers the surface
    // of a sphere evenly; two evenly drawn angles would crowd the poles.
    const float h = 2.0f * static_cast<float>(plat::Rand()) / 32767.0f - 1.0f;
    const float phi = 6.2831855f * static_cast<float>(plat::Rand()) / 32767.0f;
    // The radius of the unit sphere's circle at height h, so the direction has length 1: h = 0.6
    // gives 0.8. Multiplying by rho then puts the point at exactly that distance from the centre.
    const float ring = std::sqrt(1.0f - h * h);
    return centre + glm::vec3(std::cos(phi) * ring * rho, std::sin(phi) * ring * rho, h * rho);
}

// Evaluates one live particle of age a and lifetime L; the mesh is already drawn.
void EvaluateParticle(const Frame& f, float a, float L, EmittedParticle& out)
{
    const ParticleSystem& ps = *f.system;
    const ParticleEmitterComponent& e = *f.emitter;
    const bool vortex = IsVortex(e.mEmitterType);
    const glm::vec3 birth = DrawBirthPoint(e);
    glm::vec3 position;
    if (vortex)
    {
        // At age 0 the particle is at its birth point, at age L on the owner: with L = 4 and age
        // 1, three quarters of the offset remain. This branch draws nothing, so the scale and
        // later properties of a vortex particle use earlier generator values than those of the
        // other kinds.
        position = f.owner + birth * (1.0f - a / L);
    }
    else
    {
        // Eight draws in this branch: a direction and a speed, then a separate direction and
        // magnitude for the acceleration. Each direction is the z axis turned by the drawn angles,
        // so zero angles send the particle along +z.
        glm::vec3 angles;
        angles.z = Draw(ps.MinDirectionEulerAngles.z, ps.MaxDirectionEulerAngles.z);
        angles.y = Draw(ps.MinDirectionEulerAngles.y, ps.MaxDirectionEulerAngles.y);
        angles.x = Draw(ps.MinDirectionEulerAngles.x, ps.MaxDirectionEulerAngles.x);
        const float speed = Draw(ps.MinVelocity, ps.MaxVelocity);
        const glm::vec3 velocity = speed * TurnedZ(EulerQuat(angles));
        angles.z = Draw(ps.MinAccelerationEulerAngles.z, ps.MaxAccelerationEulerAngles.z);
        angles.y = Draw(ps.MinAccelerationEulerAngles.y, ps.MaxAccelerationEulerAngles.y);
        angles.x = Draw(ps.MinAccelerationEulerAngles.x, ps.MaxAccelerationEulerAngles.x);
        const float magnitude = Draw(ps.MinAcceleration, ps.MaxAcceleration);
        const glm::vec3 acceleration = magnitude * TurnedZ(EulerQuat(angles));
        // Computed straight from the age, with no step-by-step integration: speed 3 and
        // acceleration 1 along the same direction at age 2 give 6 + 2 = 8 units from the birth
        // point.
        position = f.owner + birth + velocity * a + acceleration * (a * a / 2.0f);
    }

    glm::vec3 uniform;
    // One draw per axis, so bounds that differ can stretch the particle; only equal bounds scale
    // all the axes alike.
    uniform.z = Draw(ps.MinUniformScale, ps.MaxUniformScale);
    uniform.y = Draw(ps.MinUniformScale, ps.MaxUniformScale);
    uniform.x = Draw(ps.MinUniformScale, ps.MaxUniformScale);
    const Keys keys = KeysAt(a, L);
    const glm::vec3 scale = DrawScale(ps, keys, uniform);

    glm::quat orientation;
    // Vortex particles keep their Euler facing even when the system orients to the camera.
    if (!vortex && f.camera && ps.OrientToCamera)
    {
        // Only the z angles are drawn here, three values against nine for the Euler facing, so the
        // colour that follows comes from other generator values than it would in the other branch.
        const float roll0 = Draw(ps.MinFacingInitialEulerAngles.z, ps.MaxFacingInitialEulerAngles.z);
        const float rollV = Draw(ps.MinFacingVelocityEulerAngles.z, ps.MaxFacingVelocityEulerAngles.z);
        const float rollA = Draw(ps.MinFacingAccelerationEulerAngles.z, ps.MaxFacingAccelerationEulerAngles.z);
        // The roll is held in radians like every angle of the system but turns the
        // particle as that many degrees.
        const float roll = roll0 + rollV * a + rollA * (a * a / 2.0f);
        const glm::quat& c = *f.camera;
        // Applied from right to left: the camera's own rotation, a quarter turn about the camera's
        // x axis, then the roll about its z axis. After the quarter turn the mesh's local y axis
        // lies along the camera's z axis, so the roll spins the particle around its y axis.
        orientation = AngleAxis(roll * kRadiansPerDegree, TurnedZ(c)) *
                      AngleAxis(90.0f * kRadiansPerDegree, TurnedX(c)) * c;
    }
    else
    {
        orientation = DrawEulerFacing(ps, a);
    }

    Color color = DrawKeyColor(ps, keys);
    if (vortex)
    {
        // A vortex particle draws a separate factor for each channel, alpha first, so its tint can
        // vary between the bounds.
        const float fa = Draw(ps.MinColorMultiplier.w, ps.MaxColorMultiplier.w);
        const float fb = Draw(ps.MinColorMultiplier.z, ps.MaxColorMultiplier.z);
        const float fg = Draw(ps.MinColorMultiplier.y, ps.MaxColorMultiplier.y);
        const float fr = Draw(ps.MinColorMultiplier.x, ps.MaxColorMultiplier.x);
        color = Color{ScaleChannel(color.r, fr), ScaleChannel(color.g, fg), ScaleChannel(color.b, fb),
                      ScaleChannel(color.a, fa)};
    }
    else
    {
        // One draw serves all four channels, so the factor stays on the straight line between the
        // two bounds. Here m weights the minimum, the reverse of Draw: bounds 0.5 and 1 with m =
        // 0.25 give 0.125 + 0.75 = 0.875.
        const float m = static_cast<float>(plat::Rand()) / 32767.0f;
        const glm::vec4 factor = ps.MinColorMultiplier * m + ps.MaxColorMultiplier * (1.0f - m);
        color = Color{ScaleChannel(color.r, factor.x), ScaleChannel(color.g, factor.y), ScaleChannel(color.b, factor.z),
                      ScaleChannel(color.a, factor.w)};
    }

    // Scale acts first, in the mesh's own axes, then the rotation, then the move to the world
    // position. Another order would scale or swing the offset from the origin as well.
    out.mTransform = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(orientation) *
                     glm::scale(glm::mat4(1.0f), scale);
    out.mColor = color;
    out.mPosition = position;
}

// Draws the lifetime of particle k; when it is alive at age a, chooses its mesh, evaluates
// it and hands it on. True when it was alive.
bool Candidate(const Frame& f, s32 k, float a, ParticleSink& sink)
{
    const ParticleEmitterComponent& e = *f.emitter;
    // Ties particle k to one table entry, so it looks the same in each evaluation. The streams
    // start at negative k, and unsigned wrap-around handles that: seed 10 and k = -3 give 7 before
    // the mask. The mask is a valid wrap only while kTableSize is a power of two; indices that far
    // apart share an entry and therefore their draws.
    const u32 index = (e.mSeed + static_cast<u32>(k)) & (RandomSequenceManager::kTableSize - 1);
    plat::SRand(RandomSequenceManager::Instance()->mTable[index]);
    // The lifetime has to be the first draw after seeding, so that it comes out the same at each
    // age; otherwise a particle could die and reappear.
    const float L = Draw(e.mMinLifetime, e.mMaxLifetime);
    // The negated form rejects a NaN as well. An age equal to the lifetime still counts as alive.
    if (!(a <= L))
        return false;
    const ParticleSystem& ps = *f.system;
    const s32 last = static_cast<s32>(ps.mMeshes.size()) - 1;
    const s32 choice = RandomRange(0, last);
    EmittedParticle particle;
    // A choice outside the list falls back to the first mesh. That entry exists because
    // CanEvaluate has refused systems without meshes.
    particle.mMesh = ps.mMeshes[static_cast<size_t>(choice < 0 || choice > last ? 0 : choice)];
    EvaluateParticle(f, a, L, particle);
    // The sink gets a reference to a local that ends with this call, so it has to copy whatever it
    // keeps.
    sink.Add(particle);
    return true;
}
} // namespace

// Start time and seed are only placeholders here; CopyFrom sets the real ones when an instance is
// made.
ParticleEmitterComponent::ParticleEmitterComponent()
    : Component(NOX_CT_PARTEMITTER), mStartTime(0.0f), mSeed(0), mFixedSeed(0), mParticleSystem(nullptr),
      mSpawnTime(0.25f), mSpawnNum(1), mEmitterType(NOX_PET_BURST), mKillOnEnd(true), mMinLifetime(1.0f),
      mMaxLifetime(2.0f), mMinSpawnRadius(0.0f), mMaxSpawnRadius(1.0f), mMinSpawnPosition(0.0f),
      mMaxSpawnPosition(0.0f), mBounds(), mReported(false), mReportedCut(false)
{
}

template <class Record> void ParticleEmitterComponent::RecordFields(Record& record, const ParticleEmitterComponent* m)
{
    // Each field goes with the address of the master's value, or null when there is no master. The
    // order of the calls is the order of the record.
    record.Field(mStartTime, m ? &m->mStartTime : nullptr);
    record.Field(mSeed, m ? &m->mSeed : nullptr);
}

void ParticleEmitterComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    // The cast is unchecked: the master must be null or an emitter component.
    SaveRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const ParticleEmitterComponent*>(master), delta);
}

void ParticleEmitterComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const ParticleEmitterComponent*>(master));
}

void ParticleEmitterComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                               const tinyxml2::XMLElement*)
{
    if (name == "SpawnNum")
    {
        ParseXMLText(text, mSpawnNum);
        // Zero is accepted and gives a burst that draws nothing. Of the settings read here only
        // this one is limited; the spawn time and the type are checked by CanEvaluate when
        // drawing.
        if (mSpawnNum > limits::kMaxParticlesPerEmitter)
        {
            NOX_LOG(1) << "ParticleEmitterComponent::ParseXMLElement | SpawnNum " << mSpawnNum << " of object "
                       << OwnerName(mOwner) << " is more than " << limits::kMaxParticlesPerEmitter
                       << " particles; cut to that" << std::endl;
            mSpawnNum = limits::kMaxParticlesPerEmitter;
        }
    }
    else if (name == "FixedSeed")
        ParseXMLText(text, mFixedSeed);
    else if (name == "SpawnTime")
        ParseXMLText(text, mSpawnTime);
    else if (name == "MinSpawnRadius")
        ParseXMLText(text, mMinSpawnRadius);
    else if (name == "MaxSpawnRadius")
        ParseXMLText(text, mMaxSpawnRadius);
    else if (name == "MinLifetime")
        ParseXMLText(text, mMinLifetime);
    else if (name == "MaxLifetime")
        ParseXMLText(text, mMaxLifetime);
    else if (name == "MinSpawnPosition" || name == "MaxSpawnPosition")
    {
        std::istringstream in(text);
        ReadVec3(in, name == "MinSpawnPosition" ? mMinSpawnPosition : mMaxSpawnPosition);
    }
    else if (name == "KillOnEnd")
    {
        // Read as a number, starting from the present setting: 0 turns it off, any other value
        // turns it on.
        int value = mKillOnEnd ? 1 : 0;
        ParseXMLText(text, value);
        mKillOnEnd = value != 0;
    }
    else if (name == "EmitterType")
    {
        StringToEnum* names = System::Instance()->mStringToEnum;
        NOX_ASSERT(names);
        // Without the name table the emitter becomes a burst.
        mEmitterType = names ? names->GetValue(FirstWord(text)) : NOX_PET_BURST;
    }
    else if (name == "ParticleSystem")
    {
        SetParticleSystem(FirstWord(text));
    }
}

void ParticleEmitterComponent::CopyFrom(const Component* source)
{
    // The cast relies on the source being an emitter component. The culling sphere and the two log
    // flags are left alone, so each copy reports its own problems.
    const auto* s = static_cast<const ParticleEmitterComponent*>(source);
    mSpawnNum = s->mSpawnNum;
    mSpawnTime = s->mSpawnTime;
    mEmitterType = s->mEmitterType;
    // Copies the pointer only: all copies share one particle system.
    mParticleSystem = s->mParticleSystem;
    mMinLifetime = s->mMinLifetime;
    mMaxLifetime = s->mMaxLifetime;
    mMinSpawnRadius = s->mMinSpawnRadius;
    mMaxSpawnRadius = s->mMaxSpawnRadius;
    mMinSpawnPosition = s->mMinSpawnPosition;
    mMaxSpawnPosition = s->mMaxSpawnPosition;
    mKillOnEnd = s->mKillOnEnd;
    // The age counts from the moment of the copy, not from the start of the source.
    mStartTime = LevelClock();
    // Goes through the setter so that the seed is chosen anew: a source with FixedSeed 0 makes
    // each copy draw its own instead of taking over the source's.
    SetFixedSeed(s->mFixedSeed);
}

void ParticleEmitterComponent::Update()
{
    // Streams and fountains never end by themselves. The pending test keeps a second destroy
    // request from being made for the same object.
    if (mEmitterType != NOX_PET_BURST || !mKillOnEnd || !mOwner || mOwner->mDestroyPending)
        return;
    // The longest possible lifetime decides, whatever the particles really drew: a burst started
    // at 10 with MaxLifetime 2 goes at the first update past 12. At exactly 12 Evaluate can still
    // draw it, hence the strict comparison.
    if (LevelClock() - mStartTime > mMaxLifetime)
    {
        GameObjectManager* objects = System::Instance()->mObjectManager;
        NOX_ASSERT(objects);
        if (objects)
            objects->DestroyObject(mOwner);
    }
}

bool ParticleEmitterComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                       GameObject* master)
{
    const ParticleEmitterComponent* a = master ? master->FindComponent<ParticleEmitterComponent>() : nullptr;
    const bool own = a == this;
    // Written in full when this is the archetype's own component or when there is no archetype
    // emitter to compare with; otherwise only on a difference.
    if (own || !a || mEmitterType != a->mEmitterType)
    {
        StringToEnum* names = System::Instance()->mStringToEnum;
        NOX_ASSERT(names);
        if (names)
            WriteXMLElement<std::string>(element, document, "EmitterType",
                                         names->GetString("NOX_PART_EMITTER_TYPES", mEmitterType));
    }
    // An emitter without a particle system writes none: an empty name would not load.
    if (mParticleSystem && (own || !a || mParticleSystem != a->mParticleSystem))
        WriteXMLElement<std::string>(element, document, "ParticleSystem", mParticleSystem->mResourceName);
    using E = ParticleEmitterComponent;
    WriteXMLElementIfChanged<unsigned int>(element, document, "FixedSeed", &E::GetFixedSeed, a, this);
    WriteXMLElementIfChanged<unsigned int>(element, document, "SpawnNum", &E::GetSpawnNum, a, this);
    WriteXMLElementIfChanged<float>(element, document, "SpawnTime", &E::GetSpawnTime, a, this);
    WriteXMLElementIfChanged<float>(element, document, "MinSpawnRadius", &E::GetMinSpawnRadius, a, this);
    WriteXMLElementIfChanged<float>(element, document, "MaxSpawnRadius", &E::GetMaxSpawnRadius, a, this);
    WriteXMLElementIfChanged<glm::vec3>(element, document, "MinSpawnPosition", &E::GetMinSpawnPosition, a, this);
    WriteXMLElementIfChanged<glm::vec3>(element, document, "MaxSpawnPosition", &E::GetMaxSpawnPosition, a, this);
    WriteXMLElementIfChanged<float>(element, document, "MinLifetime", &E::GetMinLifetime, a, this);
    WriteXMLElementIfChanged<float>(element, document, "MaxLifetime", &E::GetMaxLifetime, a, this);
    return own;
}

void ParticleEmitterComponent::SetFixedSeed(u32 value)
{
    mFixedSeed = value;
    // mFixedSeed keeps its 0 while mSeed gets the random value, so later copies and saved XML
    // still ask for a random seed.
    mSeed = value != 0 ? value : static_cast<u32>(RandomRange(0, 65535));
}

void ParticleEmitterComponent::SetParticleSystem(const std::string& name)
{
    // Without a manager the present particle system stays in place.
    ParticleSystemManager* systems = System::Instance()->mParticleSystemManager;
    NOX_ASSERT(systems);
    if (systems)
        mParticleSystem = systems->GetResource(name);
    // A new system may fail for a new reason, so that one may be logged again.
    mReported = false;
}

bool ParticleEmitterComponent::CanEvaluate()
{
    const char* reason = nullptr;
    // A system without meshes is treated like a missing one, because Candidate reads the first
    // mesh as its fallback. The tests run in order and only the first reason found is logged.
    if (!mParticleSystem || mParticleSystem->mMeshes.empty())
        reason = "has no particle system";
    else if (mEmitterType < NOX_PET_BURST || mEmitterType >= NOX_PET_NUM)
        reason = "has an emitter type outside the five kinds";
    else if (IsStreaming(mEmitterType) && !(mSpawnTime > 0.0f))
        reason = "streams with a SpawnTime that is not above 0";
    if (!reason)
        return true;
    // The drawing passes ask again and again, so the flag keeps one bad emitter from filling the
    // log.
    if (!mReported)
    {
        mReported = true;
        NOX_LOG(2) << "ParticleEmitterComponent::Evaluate | The emitter of object "
                   << (mOwner ? mOwner->GetName() : std::string("?")) << " " << reason << "; it draws nothing"
                   << std::endl;
    }
    return false;
}

u32 ParticleEmitterComponent::Evaluate(float levelClock, const glm::quat* cameraOrientation, ParticleSink& sink)
{
    if (!CanEvaluate())
        return 0;
    const float age = levelClock - mStartTime;
    // Taken before any particle reseeds the generator, to restart it at the end. An emitter
    // refused above leaves the generator untouched.
    const u32 saved = static_cast<u32>(plat::Rand());
    // Without an owner the particles are placed around the world origin.
    const Frame frame{mParticleSystem, this, mOwner ? mOwner->GetPosition() : glm::vec3(0.0f), cameraOrientation};
    u32 count = 0;
    // Particles looked at in this evaluation; never more than the bound, whatever the
    // settings ask for.
    u32 candidates = 0;
    bool cut = false;
    if (mEmitterType == NOX_PET_BURST)
    {
        // All particles of a burst share one age, so past the longest lifetime none can be alive
        // and the loop is skipped.
        if (!(age > mMaxLifetime))
        {
            // The XML reader already limits the number, but mSpawnNum is a public field and can be
            // set directly, so the bound is applied again.
            cut = mSpawnNum > limits::kMaxParticlesPerEmitter;
            for (u32 k = 0; k < mSpawnNum && k < limits::kMaxParticlesPerEmitter; ++k)
                count += Candidate(frame, static_cast<s32>(k), age, sink) ? 1 : 0;
        }
    }
    else
    {
        const bool fountain = mEmitterType == NOX_PET_FOUNTAIN || mEmitterType == NOX_PET_VORTEX_FOUNTAIN;
        // Particle k is born at k * SpawnTime, and k0 is the oldest that could still live. With
        // SpawnTime 0.25, MaxLifetime 2 and age 1, a stream gets floor(-1 / 0.25) = -4 and looks
        // at ages 2, 1.75 down to 0.25, eight particles; a fountain starts at 0 and looks at ages
        // 1 down to 0.25, four. Rounding down may include one particle that is already too old,
        // which Candidate rejects.
        const s32 k0 = fountain && age < mMaxLifetime ? 0 : FloorIndex((age - mMaxLifetime) / mSpawnTime);
        float a = age - static_cast<float>(k0) * mSpawnTime;
        // A SpawnTime too small to lower the age any more ends the stream instead of
        // looping for ever.
        for (s32 k = k0; a > 0.0f; ++k)
        {
            // Counts the particles looked at, including those already dead. The loop runs from the
            // oldest to the newest, so the newest are the ones left out.
            if (candidates++ == limits::kMaxParticlesPerEmitter)
            {
                cut = true;
                break;
            }
            count += Candidate(frame, k, a, sink) ? 1 : 0;
            const float next = a - mSpawnTime;
            // The index test stops before ++k could overflow a signed integer.
            if (!(next < a) || k == 2147483647)
                break;
            a = next;
        }
    }
    // Unlike mReported, this flag is not cleared by a change of particle system.
    if (cut && !mReportedCut)
    {
        mReportedCut = true;
        NOX_LOG(1) << "ParticleEmitterComponent::Evaluate | The emitter of object " << OwnerName(mOwner)
                   << " asks for more than " << limits::kMaxParticlesPerEmitter
                   << " particles at once; only that many are drawn" << std::endl;
    }
    // Without this, the next random value drawn elsewhere would follow from the seed of the last
    // particle looked at.
    plat::SRand(saved);
    return count;
}

namespace
{
// Queues particles into their batches.
class BatchedSink : public ParticleSink
{
public:
    BatchedSink(GraphicsManager& graphics, const ParticleSystem& system) : mGraphics(graphics), mSystem(system) {}
    void Add(const EmittedParticle& p) override
    {
        // Looked up for each particle, since Candidate may have chosen a different mesh for each
        // one.
        DrawBatch* batch = mGraphics.FindOrCreateBatch(p.mMesh, mSystem.mShader, mSystem.mMaterial,
                                                       mSystem.BlendingMode, mSystem.RimColor);
        mGraphics.AddBatchedInstance(batch, p.mTransform, p.mColor, nullptr, 1.0f, 0.0f);
    }

private:
    GraphicsManager& mGraphics;
    const ParticleSystem& mSystem;
};

// Queues particles as sorted instances of the transparent list.
class SortedSink : public ParticleSink
{
public:
    SortedSink(GraphicsManager& graphics, const ParticleSystem& system, std::vector<DrawInstance*>& list,
               const glm::vec3& forward, float offset)
        : mGraphics(graphics), mSystem(system), mList(list), mForward(forward), mOffset(offset)
    {
    }
    void Add(const EmittedParticle& p) override
    {
        DrawBatch* batch = mGraphics.FindOrCreateBatch(p.mMesh, mSystem.mShader, mSystem.mMaterial,
                                                       mSystem.BlendingMode, mSystem.RimColor);
        // The distance along the forward direction less the offset: forward (0, 0, 1), a particle
        // at z = 10 and an offset of 4 give depth 6.
        const float depth = glm::dot(mForward, p.mPosition) - mOffset;
        // Appends in emission order and does no sorting itself; the depth is there for whoever
        // orders the list.
        mList.push_back(mGraphics.AddSortedInstance(batch, p.mTransform, p.mColor, depth, nullptr, 0.0f, 0.0f));
    }

private:
    GraphicsManager& mGraphics;
    const ParticleSystem& mSystem;
    // The caller's list, held by reference, so the sink must not outlive the call that made it.
    std::vector<DrawInstance*>& mList;
    glm::vec3 mForward;
    float mOffset;
};
} // namespace

void ParticleEmitterComponent::Draw(GraphicsManager& graphics)
{
    // Evaluate tests this again, but the particle system is dereferenced here before that.
    if (!CanEvaluate())
        return;
    // A local copy whose address goes to Evaluate; it has to stay in scope until that call
    // returns.
    glm::quat camera;
    const bool facing = mParticleSystem->OrientToCamera && graphics.mCamera;
    if (facing)
        camera = graphics.mCamera->GetOrientation();
    BatchedSink sink(graphics, *mParticleSystem);
    Evaluate(LevelClock(), facing ? &camera : nullptr, sink);
}

void ParticleEmitterComponent::DrawSorted(GraphicsManager& graphics, std::vector<DrawInstance*>& sortedList,
                                          const glm::vec3& forward, float forwardOffset)
{
    if (!CanEvaluate())
        return;
    SortedSink sink(graphics, *mParticleSystem, sortedList, forward, forwardOffset);
    // Passes no camera, so sorted particles take their Euler facing even when the system orients
    // to the camera.
    Evaluate(LevelClock(), nullptr, sink);
}

void ParticleEmitterComponent::UpdateWorldBounds(const glm::mat4& world)
{
    // glm stores matrices by column, and the fourth column of a world transform holds its
    // translation.
    mBounds.mCenter = glm::vec3(world[3]);
    // Without a particle system the radius keeps its present value.
    const float radius = mParticleSystem ? mParticleSystem->BoundingRadius : mBounds.mRadius;
    // The culling test reads the radius itself, so both follow the system's bound: a
    // sphere left at the unit cube's size would cull particles still in view.
    mBounds.mRadius = radius;
    mBounds.mSquaredRadius = radius * radius;
}

bool ParticleEmitterComponent::IsSorted() const
{
    // An emitter without a system counts as unsorted, so AddParticles sends it to Draw, where
    // CanEvaluate logs the reason.
    return mParticleSystem && (mParticleSystem->Transparent || mParticleSystem->BlendingMode != NOX_BM_NORMAL);
}

void ParticleEmitterComponent::AddParticles(GraphicsManager& graphics, std::vector<DrawInstance*>& sortedList,
                                            const glm::vec3& forward, float forwardOffset)
{
    // Exactly one route runs per call, so a particle is never queued both as a batched and as a
    // sorted instance.
    if (IsSorted())
        DrawSorted(graphics, sortedList, forward, forwardOffset);
    else
        Draw(graphics);
}
} // namespace nox
