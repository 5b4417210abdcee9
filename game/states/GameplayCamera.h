// The main camera while a level is played: it follows a point above the hero (the object
// named "Hero") from a fixed distance behind it and turns with the mouse, the cursor held
// hidden at the window centre. It never looks more than 80 degrees down or 45 degrees up.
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

    // Hides the cursor and holds it at the window centre (Game mode only).
    void Start();
    // Follows the hero, then turns by how far the mouse moved from the centre.
    void Update();

    // Added to the hero's position to give the point the camera looks at.
    glm::vec3 mOffset = glm::vec3(0.0f, 32.0f, 0.0f);
};
