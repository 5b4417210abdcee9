/*
 * Turns the XML of a particle system into field values. Load reads the document and passes its
 * root to LoadXML, which hands the child elements to ParseValue one by one. ParseValue looks the
 * tag up in kSettings first, where a member pointer and a kind tell Apply how to store the text; a
 * tag not found there is tried as a resource name or blending mode and resolved through the
 * managers held by System. Load fills in a missing mesh, shader or material after the elements are
 * applied, so those managers must exist before a system is loaded.
 */
#include "graphics/ParticleSystem.h"

#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"

#include <tinyxml2.h>

#include <sstream>

namespace nox
{
namespace
{
// Degrees in files to radians in memory.
constexpr float kFileDegreesToRadians = 0.017453292f;

// The numeric settings: tag, member, how the text reads. One table for every tag.
enum class Kind
{
    Float,
    Vec3,
    Angles, // vec3 in degrees, held in radians
    Vec4,
    Colour,
    Flag,
};

// One row of the table. Just the member pointer that belongs to mKind is set and the others are
// null, so Apply must pick the pointer by kind before using it.
struct Setting
{
    const char* mTag;
    Kind mKind;
    float ParticleSystem::*mFloat;
    glm::vec3 ParticleSystem::*mVec3;
    glm::vec4 ParticleSystem::*mVec4;
    Color ParticleSystem::*mColour;
    bool ParticleSystem::*mFlag;
};

// F, V, V4, C and B build rows whose kind and pointer agree; a row written out by hand could pair
// a kind with a null pointer.
constexpr Setting F(const char* tag, float ParticleSystem::*m)
{
    return {tag, Kind::Float, m, nullptr, nullptr, nullptr, nullptr};
}
constexpr Setting V(const char* tag, glm::vec3 ParticleSystem::*m, bool angles = false)
{
    return {tag, angles ? Kind::Angles : Kind::Vec3, nullptr, m, nullptr, nullptr, nullptr};
}
constexpr Setting V4(const char* tag, glm::vec4 ParticleSystem::*m)
{
    return {tag, Kind::Vec4, nullptr, nullptr, m, nullptr, nullptr};
}
constexpr Setting C(const char* tag, Color ParticleSystem::*m)
{
    return {tag, Kind::Colour, nullptr, nullptr, nullptr, m, nullptr};
}
constexpr Setting B(const char* tag, bool ParticleSystem::*m)
{
    return {tag, Kind::Flag, nullptr, nullptr, nullptr, nullptr, m};
}

using P = ParticleSystem;
// A new numeric tag needs a row here and nothing in ParseValue. Tags must be unique, because the
// search stops at the first match. Rows for angles need the trailing true, or the file's degrees
// would be stored as radians.
const Setting kSettings[] = {
    F("MinVelocity", &P::MinVelocity),
    F("MaxVelocity", &P::MaxVelocity),
    V("MinDirectionEulerAngles", &P::MinDirectionEulerAngles, true),
    V("MaxDirectionEulerAngles", &P::MaxDirectionEulerAngles, true),
    F("MinAcceleration", &P::MinAcceleration),
    F("MaxAcceleration", &P::MaxAcceleration),
    V("MinAccelerationEulerAngles", &P::MinAccelerationEulerAngles, true),
    V("MaxAccelerationEulerAngles", &P::MaxAccelerationEulerAngles, true),
    F("BoundingRadius", &P::BoundingRadius),
    C("MinStartColor", &P::MinStartColor),
    C("MinMidColor", &P::MinMidColor),
    C("MinEndColor", &P::MinEndColor),
    C("MaxStartColor", &P::MaxStartColor),
    C("MaxMidColor", &P::MaxMidColor),
    C("MaxEndColor", &P::MaxEndColor),
    V4("MinColorMultiplier", &P::MinColorMultiplier),
    V4("MaxColorMultiplier", &P::MaxColorMultiplier),
    V("MinStartScale", &P::MinStartScale),
    V("MinMidScale", &P::MinMidScale),
    V("MinEndScale", &P::MinEndScale),
    V("MaxStartScale", &P::MaxStartScale),
    V("MaxMidScale", &P::MaxMidScale),
    V("MaxEndScale", &P::MaxEndScale),
    F("MinUniformScale", &P::MinUniformScale),
    F("MaxUniformScale", &P::MaxUniformScale),
    V("MinFacingInitialEulerAngles", &P::MinFacingInitialEulerAngles, true),
    V("MaxFacingInitialEulerAngles", &P::MaxFacingInitialEulerAngles, true),
    V("MinFacingVelocityEulerAngles", &P::MinFacingVelocityEulerAngles, true),
    V("MaxFacingVelocityEulerAngles", &P::MaxFacingVelocityEulerAngles, true),
    V("MinFacingAccelerationEulerAngles", &P::MinFacingAccelerationEulerAngles, true),
    V("MaxFacingAccelerationEulerAngles", &P::MaxFacingAccelerationEulerAngles, true),
    C("RimColor", &P::RimColor),
    B("Transparent", &P::Transparent),
    B("OrientToCamera", &P::OrientToCamera),
};

void Apply(ParticleSystem& system, const Setting& setting, const std::string& text)
{
    std::istringstream in(text);
    // A stream starts with the global locale; under one with a decimal comma, "0.5" would stop at
    // the point and read as 0.
    in.imbue(std::locale::classic());
    switch (setting.mKind)
    {
    case Kind::Float:
        ParseXMLText(text, system.*setting.mFloat);
        break;
    case Kind::Vec3:
        ReadVec3(in, system.*setting.mVec3);
        break;
    case Kind::Angles:
    {
        // The current value is turned back into degrees first, so a component that ReadVec3 leaves
        // alone returns to its old radians, give or take rounding. A component read as 90 is
        // stored as about 1.5708.
        glm::vec3 degrees = system.*setting.mVec3 / kFileDegreesToRadians;
        ReadVec3(in, degrees);
        system.*setting.mVec3 = degrees * kFileDegreesToRadians;
        break;
    }
    case Kind::Vec4:
    {
        // Text that ends early changes just the components it reaches: "0.5 0.5" sets x and y,
        // while z and w keep their former value, 1 by default.
        glm::vec4& value = system.*setting.mVec4;
        in >> value.x >> value.y >> value.z >> value.w;
        break;
    }
    case Kind::Colour:
        ReadColor(in, system.*setting.mColour);
        break;
    case Kind::Flag:
    {
        // Read as a number, with the present flag as the starting value; anything but 0 counts as
        // true, so 2 does too.
        int value = system.*setting.mFlag ? 1 : 0;
        ParseXMLText(text, value);
        system.*setting.mFlag = value != 0;
        break;
    }
    }
}
} // namespace

// Scales, colours, multipliers and accelerations start with Min equal to Max, so they do not vary
// until a file says so; velocity starts with the range 0 to 1. The null shader and material and
// the empty mesh list are what Load later recognises as left out.
ParticleSystem::ParticleSystem()
    : MinVelocity(0.0f), MaxVelocity(1.0f), MinDirectionEulerAngles(-90.0f, 0.0f, 0.0f),
      MaxDirectionEulerAngles(90.0f, 360.0f, 360.0f), MinAcceleration(0.0f), MaxAcceleration(0.0f),
      MinAccelerationEulerAngles(0.0f), MaxAccelerationEulerAngles(0.0f), BoundingRadius(10.0f),
      MinStartColor(ColorFromRGBA(0xFFFFFFFFu)), MinMidColor(ColorFromRGBA(0xFFFFFFFFu)),
      MinEndColor(ColorFromRGBA(0xFFFFFFFFu)), MaxStartColor(ColorFromRGBA(0xFFFFFFFFu)),
      MaxMidColor(ColorFromRGBA(0xFFFFFFFFu)), MaxEndColor(ColorFromRGBA(0xFFFFFFFFu)), MinColorMultiplier(1.0f),
      MaxColorMultiplier(1.0f), MinStartScale(1.0f), MinMidScale(1.0f), MinEndScale(1.0f), MaxStartScale(1.0f),
      MaxMidScale(1.0f), MaxEndScale(1.0f), MinUniformScale(1.0f), MaxUniformScale(1.0f),
      MinFacingInitialEulerAngles(-90.0f, 0.0f, 0.0f), MaxFacingInitialEulerAngles(-90.0f, 0.0f, 0.0f),
      MinFacingVelocityEulerAngles(0.0f), MaxFacingVelocityEulerAngles(0.0f), MinFacingAccelerationEulerAngles(0.0f),
      MaxFacingAccelerationEulerAngles(0.0f), mMaterial(nullptr), mShader(nullptr), BlendingMode(NOX_BM_NORMAL),
      Transparent(false), OrientToCamera(false), RimColor(), mIgnoredMeshes(false), mNamedResources(0)
{
}

// Expects a freshly constructed object: neither the mesh list nor the counters are reset, so a
// second call would append to the first one's meshes.
void ParticleSystem::Load(const std::string& name)
{
    mResourceName = name;
    tinyxml2::XMLDocument document;
    // A name that leads out of the folder is refused with its own line first.
    if (!ReadAssetXML(NOX_PATH_PARTICLESYSTEMS, name, document, "ParticleSystem::Load"))
        NOX_LOG(2) << "ParticleSystem::Load | Failed to load " << name << std::endl;
    else
        LoadXML(document.FirstChildElement());

    System* system = System::Instance();
    // Runs after a failed read as well, which is how a system without a usable file still gets
    // something to draw. The shader and material tests below look at the pointer, so a request
    // that came back null is replaced too.
    if (mMeshes.empty() && system->mMeshManager)
    {
        mMeshes.push_back(system->mMeshManager->LoadResource("Cube.NOXModel", true));
        NOX_LOG(2) << "ParticleSystem::Load | No mesh Specified for particle system " << name << std::endl;
    }
    if (!mShader && system->mShaderManager)
    {
        mShader = system->mShaderManager->LoadResource("Default.xml", true);
        NOX_LOG(2) << "ParticleSystem::Load | No shader Specified for particle system " << name << std::endl;
    }
    if (!mMaterial && system->mMaterialManager)
    {
        mMaterial = system->mMaterialManager->LoadResource("White.xml", true);
        NOX_LOG(2) << "ParticleSystem::Load | No material Specified for particle system " << name << std::endl;
    }
}

// The root's own tag is not checked; its children alone decide what is set. A document without
// elements arrives here as null.
void ParticleSystem::LoadXML(const tinyxml2::XMLElement* root)
{
    if (!root)
    {
        NOX_LOG(2) << "ParticleSystem::LoadXML | Trying to load invalid element" << std::endl;
        return;
    }
    ForEachXMLChild(this, root->FirstChildElement(), &ParticleSystem::ParseValue);
}

void ParticleSystem::ParseValue(const std::string& tag, const std::string& text, const tinyxml2::XMLElement*)
{
    for (const Setting& setting : kSettings)
    {
        if (tag == setting.mTag)
        {
            Apply(*this, setting, text);
            return;
        }
    }
    System* system = System::Instance();
    const std::string name = FirstWord(text);
    // The count moves for these two tags alone, since && stops early for others. With a limit of
    // 4, the fourth element sees 3 and passes; the fifth sees 4, is dropped and leaves the count
    // at 5, the one value that logs.
    if ((tag == "Material" || tag == "Shader") && mNamedResources++ >= limits::kMaxNamedResources)
    {
        // Each one loads its resource: a file naming a flood of them gets the first few.
        if (mNamedResources == limits::kMaxNamedResources + 1)
            NOX_LOG(1) << "ParticleSystem::ParseValue | " << mResourceName << " names more than "
                       << limits::kMaxNamedResources << " shaders and materials; the rest are ignored" << std::endl;
        return;
    }
    if (tag == "Material")
    {
        NOX_ASSERT(system->mMaterialManager);
        if (system->mMaterialManager)
            mMaterial = system->mMaterialManager->GetResource(name);
    }
    else if (tag == "Shader")
    {
        NOX_ASSERT(system->mShaderManager);
        if (system->mShaderManager)
            mShader = system->mShaderManager->GetResource(name);
    }
    else if (tag == "Mesh")
    {
        NOX_ASSERT(system->mMeshManager);
        // Tested before GetResource, so a mesh past the limit is not even requested. The flag
        // keeps the message to one per system.
        if (mMeshes.size() >= limits::kMaxParticleMeshes)
        {
            if (!mIgnoredMeshes)
                NOX_LOG(1) << "ParticleSystem::ParseValue | " << mResourceName << " names more than "
                           << limits::kMaxParticleMeshes << " meshes; the rest are ignored" << std::endl;
            mIgnoredMeshes = true;
        }
        else if (system->mMeshManager)
            mMeshes.push_back(system->mMeshManager->GetResource(name));
    }
    else if (tag == "BlendingMode")
    {
        NOX_ASSERT(system->mStringToEnum);
        if (system->mStringToEnum)
            BlendingMode = system->mStringToEnum->GetValue(name);
    }
    else
    {
        NOX_LOG(2) << "ParticleSystem::ParseValue | Unrecognized tag: " << tag << std::endl;
    }
}
} // namespace nox
