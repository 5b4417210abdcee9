// One skybox of a level or menu file ("Skybox" element) as the states keep it until they
// hand it to the renderer: the sky's mesh and material, its scale, colour multiplier,
// initial orientation, the axis and speed it turns at, its colour and blend mode. The
// gameplay state keeps a level's list from Load to Unload (the editor edits the same
// records); the main menu reads its own. Both build the renderer's skyboxes from them.
//
// Element children, each with its value as text: "Mesh", "Material", "Scale" (x y z),
// "Multiplier", "InitialAxisAngleRotation" (x y z degrees; the axis is used as written,
// not normalised), "AxisAngleRotation" (x y z, then degrees per second), "Color" (r g b a,
// the low byte of each kept), "BlendMode" (a NOX_BLENDING_MODE_TYPES name). Others are
// ignored.
#pragma once

#include "core/NOXMath.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

struct SkyboxDescription
{
    // A level's defaults: the sky dome with "SkyboxClouds.xml", scale 100, multiplier 1,
    // turning at 0.015 degrees per second about y, white, added.
    SkyboxDescription();
    // Where a menu's entry starts: the level's mesh, material, multiplier, speed and blend
    // mode, but scale 0, no turn (identity orientation, axis 0) and white.
    static SkyboxDescription MenuStart();

    // The initial orientation from the initial axis (normalised; a zero axis gives none) and
    // angle.
    void UpdateInitialOrientation();
    // One child element of a "Skybox" element.
    void ParseElement(const std::string& name, const std::string& text);

    std::string mMesh;
    std::string mMaterial;
    glm::vec3 mScale;
    float mMultiplier;
    glm::vec3 mInitialAxis;
    // Degrees.
    float mInitialAngle;
    glm::quat mInitialOrientation;
    glm::vec3 mRotationAxis;
    float mRotationSpeed;
    nox::Color mColor;
    int mBlendMode;
};

// The descriptions of a "Skyboxes" element: one per "Skybox" child, in order, each starting
// from `start`; children of other names are skipped.
std::vector<SkyboxDescription> ParseSkyboxes(const tinyxml2::XMLElement* skyboxes, const SkyboxDescription& start);

// Appends a "Skyboxes" element holding one "Skybox" per description, every value written.
void WriteSkyboxes(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root,
                   const std::vector<SkyboxDescription>& skies);

// Replaces the renderer's skyboxes by one per description, in order (meshes and materials
// by name, not kept across states). Nothing without a renderer.
void ShowSkyboxes(const std::vector<SkyboxDescription>& skies);
