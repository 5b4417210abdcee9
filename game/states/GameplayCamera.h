// The main camera while a level is played: it follows a point above the hero (the object
// named "Hero") from a fixed distance behind it and turns by how far the mouse moved since
// the last step (from the window centre while the cursor is held there). It never looks
// more than 80 degrees down or 45 degrees up.
//
// The gameplay state starts it at Init and steps it once per step of running time; it does
// nothing while the level editor is out of its Game mode, and the mouse does not turn it
// while a cinematic camera is active or the window is in the background.
#pragma once

#include <glm/vec3.hpp>

class GameplayCamera
{
public:
    static constexpr float kDistance = 50.0f;
    static constexpr float kPitchUp = 0.7853982f;
    static constexpr float kPitchDown = -1.3962635f;

    // The level starts: the next step only learns where the cursor is.
    void Start();
    // Follows the hero, then turns with the mouse.
    void Update();

    // Added to the hero's position to give the point the camera looks at.
    glm::vec3 mOffset = glm::vec3(0.0f, 32.0f, 0.0f);
    // The cursor's position in the last step, once known.
    glm::vec3 mLastMouse = glm::vec3(0.0f);
    bool mMouseKnown = false;
};
