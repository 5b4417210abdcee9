// The state that plays a level: it reads the level's own elements (skyboxes, fog and
// ambient colours, the hex grid, tiles and tile meshes, the contact iteration limit),
// builds the renderer's skyboxes from them when the level starts, draws the full scene
// every frame and clears the tiles and the grid when the level is unloaded.
#pragma once

#include "core/NOXMath.h"
#include "states/GameState.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

// One "Skybox" element of a level.
struct SkyboxDescription
{
    SkyboxDescription();
    // The initial orientation from the initial axis and angle (the axis as written, not
    // normalised).
    void UpdateInitialOrientation();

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

class GameplayState : public nox::GameState
{
public:
    explicit GameplayState(const std::string& levelName);

    // Builds the renderer's skyboxes from the level's descriptions, then the level.
    void Init() override;
    // Releases the level's sounds, then clears the tiles and the hex grid.
    void Unload() override;
    void DrawScene() override;
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    void OnLevelComplete(const std::string& targetLevel) override;

    // Reads the children of a "Skybox" element into the last description.
    void ParseSkyboxElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);

    std::vector<SkyboxDescription> mSkyboxDescriptions;
    // Draw the renderer's statistics after the user interface (editor-enabled build).
    bool mShowStats;
};
