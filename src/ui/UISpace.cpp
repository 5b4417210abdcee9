/*
 * Shifts UI objects to suit the display mode and converts the mouse position into the same space.
 * ApplyUILayout takes the mode from the window, has FlushedPosition compute the shift and stores
 * the result in the object; CursorInUISpace works apart from them.
 */
#include "ui/UISpace.h"

#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/System.h"
#include "core/Window.h"
#include "objects/GameObject.h"

namespace nox
{
glm::vec3 FlushedPosition(const glm::vec3& position, int flushType, int modeWidth, int modeHeight)
{
    // At 1920 x 1080, dx is 448 and dy 156; at 800 x 600 they are -112 and -84, which moves
    // flushed objects inwards.
    const float dx = 0.5f * static_cast<float>(modeWidth - kUIReferenceWidth);
    const float dy = 0.5f * static_cast<float>(modeHeight - kUIReferenceHeight);
    glm::vec3 moved = position;
    switch (flushType)
    {
    case NOX_UI_FLUSH_LEFT:
        moved.x -= dx;
        break;
    case NOX_UI_FLUSH_RIGHT:
        moved.x += dx;
        break;
    case NOX_UI_FLUSH_UP:
        moved.y += dy;
        break;
    case NOX_UI_FLUSH_DOWN:
        moved.y -= dy;
        break;
    default:
        break;
    }
    return moved;
}

// The shift is added to the current position, so a second call would move a flushed object again.
void ApplyUILayout(GameObject& object, int flushType)
{
    const Window* window = System::Instance()->mWindow;
    const int width = window ? window->mModeWidth : kUIReferenceWidth;
    const int height = window ? window->mModeHeight : kUIReferenceHeight;
    const glm::vec3 moved = FlushedPosition(object.mPosition, flushType, width, height);
    if (moved == object.mPosition)
        return;
    object.mPosition = moved;
    // Both cached matrices still describe the old position.
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}

bool CursorInUISpace(glm::vec2& cursor)
{
    const System* system = System::Instance();
    const Window* window = system->mWindow;
    const Input* input = system->mInput;
    if (!window || !input)
        return false;
    // With client area and mode both 1280 x 720, the mouse at (0, 0) becomes (-640, 360).
    cursor.x = input->mMousePosition.x - 0.5f * static_cast<float>(window->mClientWidth);
    cursor.y = static_cast<float>(window->mClientHeight) - input->mMousePosition.y -
               0.5f * static_cast<float>(window->mModeHeight);
    return true;
}
} // namespace nox
