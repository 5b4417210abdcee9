// A particle system: the shared, unchanging description of what an emitter's particles
// look like and how they move. Nearly every property is a Min/Max pair; each particle an
// emitter evaluates draws its own value between the two (see ParticleEmitterComponent).
//
// Loaded once by the ParticleSystemManager from "assets\particlesystems\<name>" and never
// changed afterwards. It refers to meshes, a shader and a material owned by their
// managers and owns only its mesh list. A loaded system always has at least one mesh, a
// shader and a material: what the file leaves out is filled with the kept "Cube.NOXModel",
// "Default.xml" and "White.xml".
//
// Euler angles (x pitch, y yaw, z roll) are held in radians; files give them in degrees.
// The defaults of the direction and initial facing angles are stored as written below and
// so act as radians: a file that omits them gets -90 radians, not -90 degrees.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "core/Resource.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class Material;
class Mesh;
class Shader;

struct ParticleSystem : public Resource
{
    ParticleSystem();

    // Reads the named file from the particle-system folder, applies its elements, records
    // the name and fills in the default mesh, shader and material (each logged at level 2
    // when it was missing). A missing or broken file, or one whose name leads out of the
    // folder (refused with a line of its own), is logged at level 2 and leaves the defaults.
    virtual void Load(const std::string& name);
    // Applies every child element of `root` in document order; a null root is logged.
    void LoadXML(const tinyxml2::XMLElement* root);
    // Applies one element: its tag, its text ("" when none) and the element itself. An
    // unknown tag is logged at level 2 and stores nothing; "Mesh" appends (up to
    // limits::kMaxParticleMeshes; the rest are ignored with one level-1 line), every other
    // tag overwrites; "Shader" and "Material" elements past limits::kMaxNamedResources are
    // ignored (one level-1 line).
    void ParseValue(const std::string& tag, const std::string& text, const tinyxml2::XMLElement* element);

    // Fields named after their XML tags.
    float MinVelocity;
    float MaxVelocity;
    glm::vec3 MinDirectionEulerAngles;
    glm::vec3 MaxDirectionEulerAngles;
    float MinAcceleration;
    float MaxAcceleration;
    glm::vec3 MinAccelerationEulerAngles;
    glm::vec3 MaxAccelerationEulerAngles;
    float BoundingRadius;
    Color MinStartColor;
    Color MinMidColor;
    Color MinEndColor;
    Color MaxStartColor;
    Color MaxMidColor;
    Color MaxEndColor;
    glm::vec4 MinColorMultiplier;
    glm::vec4 MaxColorMultiplier;
    glm::vec3 MinStartScale;
    glm::vec3 MinMidScale;
    glm::vec3 MinEndScale;
    glm::vec3 MaxStartScale;
    glm::vec3 MaxMidScale;
    glm::vec3 MaxEndScale;
    float MinUniformScale;
    float MaxUniformScale;
    glm::vec3 MinFacingInitialEulerAngles;
    glm::vec3 MaxFacingInitialEulerAngles;
    glm::vec3 MinFacingVelocityEulerAngles;
    glm::vec3 MaxFacingVelocityEulerAngles;
    glm::vec3 MinFacingAccelerationEulerAngles;
    glm::vec3 MaxFacingAccelerationEulerAngles;
    Material* mMaterial;
    // One is chosen per particle; never empty once loaded.
    std::vector<Mesh*> mMeshes;
    Shader* mShader;
    int BlendingMode; // NOX_BLENDING_MODE_TYPES
    // Particles are drawn with the depth-sorted transparent objects (so are those of a
    // blending mode other than normal).
    bool Transparent;
    // Particles turn to face the camera (batched evaluation only).
    bool OrientToCamera;
    Color RimColor;

private:
    // Set once Mesh elements past limits::kMaxParticleMeshes were ignored (and said so).
    bool mIgnoredMeshes;
    // Shader and Material elements read; past limits::kMaxNamedResources they are ignored.
    std::size_t mNamedResources;
};
} // namespace nox
