// UI space and the layout of user interfaces in it.
//
// UI space has x to the right and y upwards, its origin at the window centre and one unit
// per pixel of the display mode. Menus are authored for a 1024 x 768 display; at start an
// object flushed towards an edge is moved by half the difference between the display mode
// and that reference, so it keeps its distance to that edge at any resolution, while an
// unflushed object keeps its distance to the centre. The UI component and the text
// component share this rule; the pick and the bars share the cursor's conversion.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace nox
{
class GameObject;

constexpr int kUIReferenceWidth = 1024;
constexpr int kUIReferenceHeight = 768;

// `position` moved for a display mode of modeWidth x modeHeight by the UI_FLUSH_TYPE value
// `flushType`: left and right by (modeWidth - 1024) / 2, up and down by (modeHeight - 768)
// / 2; NOX_UI_FLUSH_NONE and any unknown value leave it unchanged. z never changes.
glm::vec3 FlushedPosition(const glm::vec3& position, int flushType, int modeWidth, int modeHeight);

// Moves the object by FlushedPosition for the window's display mode (the reference size
// when there is no window yet).
void ApplyUILayout(GameObject& object, int flushType);

// The cursor in UI space: x = mouse x - client width / 2 and y = client height - mouse y -
// display-mode height / 2 (Height / 2 - mouse y while the client area has the mode's
// size). False, with `cursor` untouched, when there is no window or input state.
bool CursorInUISpace(glm::vec2& cursor);
} // namespace nox
