/*
 * Steers each member of a named flock by adding weighted forces in a fixed order until a shared
 * budget is spent. Init puts the owner into the group stored under its flock name's hash. On
 * Update, CalculateSteering purges that group and gathers the near members into mNeighbours, which
 * the separation, cohesion and alignment rules then read. The sum goes to the body's force
 * accumulator, and the object is turned according to its current velocity. Tuning values, rule
 * bits and groups are static, so XML parsed for one component changes them for the others too.
 */
#include "game/gameplay/FlockingComponent.h"

#include "core/HashString.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <cmath>

float FlockingComponent::sMaxForceSq = 1.0f;
float FlockingComponent::sCohesionMultiplier = 1.0f;
float FlockingComponent::sSeparationMultiplier = 1.0f;
float FlockingComponent::sAlignmentMultiplier = 1.0f;
float FlockingComponent::sRadius = 1.0f;
float FlockingComponent::sMaxSpeed = 1.0f;
float FlockingComponent::sWanderRadius = 1.0f;
float FlockingComponent::sWanderDistance = 1.0f;
float FlockingComponent::sWanderMultiplier = 1.0f;
float FlockingComponent::sWanderJitter = 1.0f;
float FlockingComponent::sSeekStrength = 0.005f;
bool FlockingComponent::sSlerp = true;
u32 FlockingComponent::sBehaviourFlags = 0;
std::map<u32, nox::GameObjectGroup> FlockingComponent::sFlocks;

namespace
{
// The class-wide tuning values by their tags.
struct SharedFloat
{
    const char* mTag;
    float* mValue;
};
const SharedFloat kSharedFloats[] = {
    {"MaxForceSq", &FlockingComponent::sMaxForceSq},
    {"CohesionMultiplier", &FlockingComponent::sCohesionMultiplier},
    {"SeparationMultiplier", &FlockingComponent::sSeparationMultiplier},
    {"AlignmentMultiplier", &FlockingComponent::sAlignmentMultiplier},
    {"Radius", &FlockingComponent::sRadius},
    {"MaxSpeed", &FlockingComponent::sMaxSpeed},
    {"WanderRadius", &FlockingComponent::sWanderRadius},
    {"WanderDistance", &FlockingComponent::sWanderDistance},
    {"WanderMultiplier", &FlockingComponent::sWanderMultiplier},
    {"WanderJitter", &FlockingComponent::sWanderJitter},
};

// The rule switches by their tags ("Seperation" is the files' spelling).
struct RuleSwitch
{
    const char* mTag;
    u32 mBit;
};
const RuleSwitch kRuleSwitches[] = {
    {"Cohesion", FlockingComponent::kCohesion},
    {"Seperation", FlockingComponent::kSeparation},
    {"Alignment", FlockingComponent::kAlignment},
};

// The unit vector of `v`, or `v` itself when it is shorter than 0.001.
glm::vec3 UnitOrSelf(const glm::vec3& v)
{
    // Dividing by a length this small would blow rounding noise up into a full heading, so a
    // nearly still object keeps its tiny vector.
    const float length = glm::length(v);
    return length < 0.001f ? v : v / length;
}

glm::vec3 VelocityOf(const nox::GameObject& object)
{
    return object.mPhysicsComponent ? object.mPhysicsComponent->mVelocity : glm::vec3(0.0f);
}

u8 ColorByte(float value)
{
    return static_cast<u8>(value);
}
} // namespace

FlockingComponent::FlockingComponent()
    : nox::Component(kComponentType), mFlock("default"), mFlockHash(HashString("default")), mWanderTarget(0.0f),
      mColor(nox::ColorFromRGBA(0xFFFFFFFFu))
{
}

FlockingComponent::~FlockingComponent()
{
    // An archetype's component goes when its archetype is unloaded: no flock outlives it.
    if (mOwner && !mOwner->mMaster)
        ClearFlocks();
}

void FlockingComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Flock")
    {
        mFlock = text;
        mFlockHash = HashString(mFlock);
        return;
    }
    for (const SharedFloat& shared : kSharedFloats)
    {
        if (name == shared.mTag)
        {
            if (!nox::settings::ReadText(text, nox::kValueText, *shared.mValue))
                nox::settings::LogUnreadable(kComponentType, name, text);
            return;
        }
    }
    for (const RuleSwitch& rule : kRuleSwitches)
    {
        if (name == rule.mTag)
        {
            bool on = false;
            if (!nox::settings::ReadText(text, nox::kNonZeroText, on))
                nox::settings::LogUnreadable(kComponentType, name, text);
            else if (on)
                sBehaviourFlags |= rule.mBit;
            return;
        }
    }
}

void FlockingComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const FlockingComponent*>(source);
    mFlock = s->mFlock;
    mFlockHash = s->mFlockHash;
}

void FlockingComponent::Init()
{
    // Hashing again covers an mFlock that was assigned directly, without its hash. The index below
    // creates the group when this is its first member.
    mFlockHash = HashString(mFlock);
    if (mOwner)
        sFlocks[mFlockHash].Add(nox::GameObjectHandle(mOwner->GetID(), mOwner));

    // Named locals fix the order of the three draws. Blue ends up between 0 and 25, green and red
    // between 102 and 204: a fraction of 0 gives 0.4 * 1 * 255 = 102, a fraction of 1 gives 0.4 *
    // 2 * 255 = 204.
    const float u1 = RandomFraction();
    const float u2 = RandomFraction();
    const float u3 = RandomFraction();
    mColor.b = ColorByte(0.1f * u1 * 255.0f);
    mColor.g = ColorByte(0.4f * (u2 + 1.0f) * 255.0f);
    mColor.r = ColorByte(0.4f * (u3 + 1.0f) * 255.0f);
    mColor.a = 255;

    if (!mOwner)
        return;
    if (nox::LightComponent* light = mOwner->FindComponent<nox::LightComponent>())
    {
        light->mDiffuse = mColor;
        light->mSpecular = mColor;
    }
    if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
        graphics->SetColor(mColor);
}

void FlockingComponent::ClearFlocks()
{
    sFlocks.clear();
}

nox::GameObjectGroup* FlockingComponent::FindFlock() const
{
    // The index operator would insert an empty group for a missing hash; find does not.
    auto found = sFlocks.find(mFlockHash);
    return found == sFlocks.end() ? nullptr : &found->second;
}

// Room is sMaxForceSq less the squared length of the total so far, and a force that does not fit
// is shortened to the square root of that room. With a budget of 1 and a total of (0.6, 0, 0) the
// room is 0.64, so a force of (0, 1, 0) goes in as (0, 0.8, 0). True means there was room, not
// that the force went in whole.
bool FlockingComponent::AccumulateForce(glm::vec3& total, const glm::vec3& force)
{
    const float room = sMaxForceSq - glm::dot(total, total);
    if (room <= 0.0f)
        return false;
    const float forceSq = glm::dot(force, force);
    // A zero force takes this branch, since room is above 0 here, so the division below never
    // meets a zero length.
    if (room > forceSq)
        total += force;
    else
        total += force / std::sqrt(forceSq) * std::sqrt(room);
    return true;
}

// Gives the wanted velocity, sMaxSpeed towards the point, less the present one. With sMaxSpeed 10
// and the point along x, a body at rest gets (10, 0, 0) however far away the point is, and one
// already moving that way gets zero.
glm::vec3 FlockingComponent::Seek(const glm::vec3& point) const
{
    if (!mOwner || !mOwner->mPhysicsComponent)
        return glm::vec3(0.0f);
    const glm::vec3 d = point - mOwner->mPosition;
    const float length = glm::length(d);
    if (!(length > 0.001f))
        return glm::vec3(0.0f);
    return d / length * sMaxSpeed - mOwner->mPhysicsComponent->mVelocity;
}

void FlockingComponent::FindNeighbours()
{
    mNeighbours.clear();
    const nox::GameObjectGroup* flock = FindFlock();
    if (!flock || !mOwner)
        return;
    const float reach = 2.0f * sRadius;
    const float reachSq = reach * reach;
    for (const auto& entry : flock->mHandles)
    {
        // Members past the cap drop out by their place in the group, not by their distance.
        if (mNeighbours.size() >= kMaxNeighbours)
            break;
        const nox::GameObjectHandle& member = entry.second;
        if (entry.first == mOwner->GetID() || !member.IsValid())
            continue;
        const glm::vec3 d = member->mPosition - mOwner->mPosition;
        if (glm::dot(d, d) < reachSq)
            mNeighbours.push_back(member);
    }
}

glm::vec3 FlockingComponent::Separation() const
{
    glm::vec3 sum(0.0f);
    for (const nox::GameObjectHandle& neighbour : mNeighbours)
    {
        if (!neighbour.IsValid())
            continue;
        const glm::vec3 away = mOwner->mPosition - neighbour->mPosition;
        const float distance = glm::length(away);
        if (distance < 0.001f)
            continue;
        // Dividing by the squared distance leaves a push of length 1 / distance: 0.5 at distance
        // 2, but 2 at distance 0.5. The pushes are summed, not averaged, so several neighbours on
        // one side push harder than one.
        sum += away / (distance * distance);
    }
    return sum;
}

glm::vec3 FlockingComponent::Cohesion() const
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const nox::GameObjectHandle& neighbour : mNeighbours)
    {
        if (!neighbour.IsValid())
            continue;
        sum += neighbour->mPosition;
        ++count;
    }
    return count ? Seek(sum / static_cast<float>(count)) : glm::vec3(0.0f);
}

glm::vec3 FlockingComponent::Alignment() const
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const nox::GameObjectHandle& neighbour : mNeighbours)
    {
        if (!neighbour.IsValid())
            continue;
        sum += UnitOrSelf(VelocityOf(*neighbour.mObject));
        ++count;
    }
    if (!count)
        return glm::vec3(0.0f);
    // Compares headings, not speeds: with the neighbours heading along z and the owner along x
    // this is (-1, 0, 1), and it vanishes once the headings agree.
    return sum / static_cast<float>(count) - UnitOrSelf(VelocityOf(*mOwner));
}

glm::vec3 FlockingComponent::Wander()
{
    const float u1 = RandomFraction();
    const float u2 = RandomFraction();
    const float u3 = RandomFraction();
    // Each fraction is mapped from 0..1 to -1..1 before the jitter scales it, so 0.75 becomes 0.5.
    // Pulling the result back to length sWanderRadius keeps the target from drifting ever further
    // from the centre.
    mWanderTarget += sWanderJitter * glm::vec3(2.0f * u3 - 1.0f, 2.0f * u2 - 1.0f, 2.0f * u1 - 1.0f);
    const float length = glm::length(mWanderTarget);
    // A target jittered exactly onto the centre keeps no direction: it stays there.
    if (length > 0.0f)
        mWanderTarget = mWanderTarget / length * sWanderRadius;
    const glm::vec3 ahead = mWanderTarget + UnitOrSelf(VelocityOf(*mOwner)) * sWanderDistance;
    return glm::vec3(mOwner->GetWorldMatrix() * glm::vec4(ahead, 1.0f)) - mOwner->mPosition;
}

// The order is the priority: each force gets the room the earlier ones left, and the first refusal
// ends the sum. Seeking comes before the neighbour test, so a lone member still seeks but does not
// wander. The early returns can skip Wander, so the number of random draws per step varies.
glm::vec3 FlockingComponent::CalculateSteering()
{
    glm::vec3 total(0.0f);
    if (!mOwner)
        return total;
    if (nox::GameObjectGroup* flock = FindFlock())
        flock->Purge();

    if ((sBehaviourFlags & kSeekTarget) != 0 && mSeekTarget.IsValid())
        if (!AccumulateForce(total, Seek(mSeekTarget->mPosition) * sSeekStrength))
            return total;

    FindNeighbours();
    if (mNeighbours.empty())
        return total;
    if ((sBehaviourFlags & kSeparation) != 0 && !AccumulateForce(total, Separation() * sSeparationMultiplier))
        return total;
    if ((sBehaviourFlags & kCohesion) != 0 && !AccumulateForce(total, Cohesion() * sCohesionMultiplier))
        return total;
    if (!AccumulateForce(total, Wander() * sWanderMultiplier))
        return total;
    if ((sBehaviourFlags & kAlignment) != 0)
        AccumulateForce(total, Alignment() * sAlignmentMultiplier);
    return total;
}

// quat_cast needs right-handed, orthonormal columns. The squared length of x is the squared sine
// of the angle between forward and up; below 0.0001, about 0.6 degrees from vertical, it is too
// short to normalize well and the X axis serves instead. Forward (0, 0, 1) gives the identity,
// forward (0, 1, 0) gives x (1, 0, 0) and y (0, 0, -1).
glm::mat3 FlockingComponent::BuildLookBasis(const glm::vec3& forward)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 x = glm::cross(up, forward);
    glm::vec3 y;
    if (glm::dot(x, x) >= 0.0001f)
    {
        x = glm::normalize(x);
        y = glm::cross(forward, x);
    }
    else
    {
        y = glm::normalize(glm::cross(forward, glm::vec3(1.0f, 0.0f, 0.0f)));
        x = glm::cross(y, forward);
    }
    return glm::mat3(x, y, forward);
}

void FlockingComponent::Update()
{
    if (!mOwner || !mOwner->mPhysicsComponent)
        return;
    nox::PhysicsComponent& body = *mOwner->mPhysicsComponent;
    const glm::vec3 steering = CalculateSteering();
    body.SetAwake(true);
    body.mForceAccum += steering;

    // The z axis is aimed against the velocity. The force has already been added, so a member at
    // rest is still pushed while it keeps its orientation.
    const glm::vec3 heading = -body.mVelocity;
    const float length = glm::length(heading);
    if (!(length >= 0.001f))
        return;
    const glm::quat look = glm::quat_cast(BuildLookBasis(heading / length));
    if (look == mOwner->mOrientation)
        return;
    // The fraction 0.05 applies per Update and is not scaled by the step's length, so the turning
    // rate follows the step rate.
    mOwner->mOrientation = sSlerp ? nox::Slerp(mOwner->mOrientation, look, 0.05f) : look;
    MarkTransformChanged(*mOwner);
}

bool FlockingComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    const nox::Component* archetype = master ? master->FindComponentByType(kComponentType) : nullptr;
    // An instance's component differs from its master's, so the comparison fails for it, as it
    // does without a master.
    return archetype && archetype == this;
}
