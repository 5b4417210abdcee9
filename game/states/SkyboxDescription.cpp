/*
 * Turns the "Skyboxes" part of a level file into descriptions, writes them back, and hands them to
 * the renderer. ParseSkyboxes copies a start value for each entry and lets ParseElement overwrite
 * what the file names, so anything left out keeps the start's value. The initial rotation is kept
 * as axis and angle, and the quaternion derived from them must be rebuilt after either changes.
 * ShowSkyboxes is the step that loads the meshes and materials; until then they are only names.
 */
#include "game/states/SkyboxDescription.h"

#include "core/EngineEnums.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"

#include <glm/geometric.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <sstream>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

// The orientation is not in the list because it follows from the axis and angle; the call in the
// body sets it.
SkyboxDescription::SkyboxDescription()
    : mMesh("SkyDome.NOXModel"), mMaterial("SkyboxClouds.xml"), mScale(100.0f), mMultiplier(1.0f),
      mInitialAxis(0.0f, 1.0f, 0.0f), mInitialAngle(0.015f), mRotationAxis(0.0f, 1.0f, 0.0f), mRotationSpeed(0.015f),
      mBlendMode(NOX_BM_ADD)
{
    mColor = nox::ColorFromRGBA(0xFFFFFFFFu);
    UpdateInitialOrientation();
}

// Keeps the default mesh, material, multiplier, colour, blend mode and rotation speed, but has no
// size and no axes. A menu entry that gives no "Scale" therefore has scale zero. The orientation
// is set by hand to no rotation, which is also what a zero axis gives.
SkyboxDescription SkyboxDescription::MenuStart()
{
    SkyboxDescription start;
    start.mScale = glm::vec3(0.0f);
    start.mInitialAxis = glm::vec3(0.0f);
    start.mInitialAngle = 0.0f;
    start.mInitialOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    start.mRotationAxis = glm::vec3(0.0f);
    return start;
}

void SkyboxDescription::UpdateInitialOrientation()
{
    // The axis may come unnormalised from a file or the editor: only a unit axis gives a
    // rotation. Without a direction there is no turn.
    const float length = std::sqrt(glm::dot(mInitialAxis, mInitialAxis));
    // Written as a negation so that a NaN length is caught too, as well as zero.
    if (!(length > 0.0f))
    {
        mInitialOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const glm::vec3 axis = mInitialAxis / length;
    // The angle is in degrees and a quaternion takes half of it. Axis (0, 2, 0) with 90 degrees
    // becomes (0, 1, 0) and a half angle of 0.785, giving w = 0.707 and y = 0.707.
    const float half = mInitialAngle * kRadiansPerDegree * 0.5f;
    const float s = std::sin(half);
    mInitialOrientation = glm::quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

// Sets one value from one element; an unknown name changes nothing.
void SkyboxDescription::ParseElement(const std::string& name, const std::string& text)
{
    std::istringstream in(text);
    if (name == "Mesh")
    {
        mMesh = text;
    }
    else if (name == "Material")
    {
        mMaterial = text;
    }
    else if (name == "Scale")
    {
        nox::ReadVec3(in, mScale);
    }
    else if (name == "Multiplier")
    {
        nox::ReadFloats(text, &mMultiplier, 1);
    }
    else if (name == "InitialAxisAngleRotation")
    {
        // Filled with the current values first, so any number that is not read stays as it was.
        float values[4] = {mInitialAxis.x, mInitialAxis.y, mInitialAxis.z, mInitialAngle};
        nox::ReadFloats(text, values, 4);
        mInitialAxis = glm::vec3(values[0], values[1], values[2]);
        mInitialAngle = values[3];
        UpdateInitialOrientation();
    }
    else if (name == "AxisAngleRotation")
    {
        float values[4] = {mRotationAxis.x, mRotationAxis.y, mRotationAxis.z, mRotationSpeed};
        nox::ReadFloats(text, values, 4);
        mRotationAxis = glm::vec3(values[0], values[1], values[2]);
        mRotationSpeed = values[3];
    }
    else if (name == "Color")
    {
        nox::ReadColor(in, mColor);
    }
    else if (name == "BlendMode")
    {
        // Without the table of names the blend mode keeps its earlier value.
        if (const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum)
            mBlendMode = names->GetValue(text);
    }
}

// A null element gives an empty list, and children not named "Skybox" are skipped.
std::vector<SkyboxDescription> ParseSkyboxes(const tinyxml2::XMLElement* skyboxes, const SkyboxDescription& start)
{
    std::vector<SkyboxDescription> skies;
    for (const tinyxml2::XMLElement* sky = skyboxes ? skyboxes->FirstChildElement() : nullptr; sky;
         sky = sky->NextSiblingElement())
    {
        if (std::string(sky->Name()) != "Skybox")
            continue;
        skies.push_back(start);
        // GetText is null for an element without text, and a std::string must not be built from
        // null, hence the empty string.
        for (const tinyxml2::XMLElement* child = sky->FirstChildElement(); child; child = child->NextSiblingElement())
            skies.back().ParseElement(child->Name(), child->GetText() ? child->GetText() : "");
    }
    return skies;
}

// The counterpart of ParseElement: the element names and the order of the four numbers (the axis,
// then the angle or speed) must match in both. The derived orientation is not written, since
// reading rebuilds it. An empty list still writes its "Skyboxes" element.
void WriteSkyboxes(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root,
                   const std::vector<SkyboxDescription>& skies)
{
    tinyxml2::XMLElement* list = document.NewElement("Skyboxes");
    root.InsertEndChild(list);
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    for (const SkyboxDescription& sky : skies)
    {
        tinyxml2::XMLElement* element = document.NewElement("Skybox");
        list->InsertEndChild(element);
        const float initial[4] = {sky.mInitialAxis.x, sky.mInitialAxis.y, sky.mInitialAxis.z, sky.mInitialAngle};
        const float turn[4] = {sky.mRotationAxis.x, sky.mRotationAxis.y, sky.mRotationAxis.z, sky.mRotationSpeed};
        nox::AppendXMLTextElement(element, &document, "Mesh", sky.mMesh);
        nox::AppendXMLTextElement(element, &document, "Material", sky.mMaterial);
        nox::AppendXMLTextElement(element, &document, "Scale", nox::XMLText(sky.mScale));
        nox::AppendXMLTextElement(element, &document, "Multiplier", nox::XMLText(sky.mMultiplier));
        nox::AppendXMLTextElement(element, &document, "InitialAxisAngleRotation", nox::XMLFloatsText(initial, 4));
        nox::AppendXMLTextElement(element, &document, "AxisAngleRotation", nox::XMLFloatsText(turn, 4));
        nox::AppendXMLTextElement(element, &document, "Color", nox::XMLText(sky.mColor));
        nox::AppendXMLTextElement(element, &document, "BlendMode",
                                  names ? names->GetString("NOX_BLENDING_MODE_TYPES", sky.mBlendMode) : std::string());
    }
}

// Replaces whatever is shown; an empty list leaves no skyboxes at all.
void ShowSkyboxes(const std::vector<SkyboxDescription>& skies)
{
    nox::System* system = nox::System::Instance();
    nox::GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics)
        return;
    graphics->mSkyboxes.clear();
    for (const SkyboxDescription& sky : skies)
    {
        // Without a manager the pointer is null and the skybox is still added, so the renderer's
        // list keeps the order and number of the descriptions.
        nox::Mesh* mesh = system->mMeshManager ? system->mMeshManager->LoadResource(sky.mMesh, false) : nullptr;
        nox::Material* material =
            system->mMaterialManager ? system->mMaterialManager->LoadResource(sky.mMaterial, false) : nullptr;
        graphics->mSkyboxes.emplace_back(mesh, material, sky.mScale, sky.mMultiplier, sky.mInitialOrientation,
                                         sky.mRotationAxis, sky.mRotationSpeed, sky.mColor, sky.mBlendMode);
    }
}
