// The state that plays a level. It reads the level's own elements (skyboxes, fog and
// ambient colours, the hex grid, tiles and tile meshes, the contact iteration limit),
// builds the renderer's skyboxes from them when the level starts, draws the full scene
// every frame and clears the tiles and the grid when the level is unloaded.
//
// It owns the level's game sounds and drives the time rewind: every step of
// running time the rewind's update, the sounds, the world and the recording of the step;
// every step of rewinding the rewind's playback and the sounds' stopped update; then, in
// both, the player's rewind controls.
#pragma once

#include "core/NOXMath.h"
#include "objects/GameObjectCollection.h"
#include "states/GameState.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GameSoundStandIn;
class TimeRewindManager;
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
    // Plays `levelName` with the run's rewind manager.
    explicit GameplayState(const std::string& levelName);
    // Plays `levelName` with the given rewind manager (tests, benchmarks).
    GameplayState(const std::string& levelName, TimeRewindManager& rewind);
    ~GameplayState() override;

    void Load() override;
    // Builds the renderer's skyboxes from the level's descriptions, then the rewind and
    // the level.
    void Init() override;
    void Update() override;
    void UnInit() override;
    // Releases the level's sounds and the rewind's level, then clears the tiles and the
    // hex grid.
    void Unload() override;
    void DrawScene() override;
    // Hands "TimeRewind" to the rewind manager and reads the scene's elements.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    // A level that forbids rewinding keeps its "TimeRewind" element when written back.
    void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) override;
    // Rewinding is no longer allowed and the sounds run at normal speed.
    void OnLevelComplete(const std::string& targetLevel) override;

    // The skyboxes, fog, ambient colour, grid, tiles and contact limit of the level.
    void ParseSceneElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);
    // Reads the children of a "Skybox" element into the last description.
    void ParseSkyboxElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);

    TimeRewindManager& GetRewindManager() const { return *mRewind; }
    GameSoundStandIn* GetGameSounds() const { return mGameSounds; }

    std::vector<SkyboxDescription> mSkyboxDescriptions;
    // Draw the renderer's statistics after the user interface (editor-enabled build).
    bool mShowStats;

private:
    TimeRewindManager* mRewind;
    // Made at Load and handed to the rewind, which sets their speed; deleted at Unload.
    GameSoundStandIn* mGameSounds;
    // The objects owning a sound-rewind component, for the game sounds.
    nox::GameObjectCollection mSoundObjects;
};
