/*
 * Each query hands the binding's stored code to the system's current input object, keyboard
 * bindings to its key tests and mouse bindings to its mouse tests.
 */
#include "core/KeyInput.h"

#include "core/Input.h"
#include "core/System.h"

namespace nox
{
namespace
{
// May be null, so callers test the result before using it.
const Input* TheInput()
{
    return System::Instance()->mInput;
}
} // namespace

bool KeyboardInput::IsPressed() const
{
    const Input* input = TheInput();
    return input && input->IsKeyPressed(mCode);
}

bool KeyboardInput::IsReleased() const
{
    const Input* input = TheInput();
    // Also false without an input object, so IsPressed and IsReleased can both be false at once.
    return input && input->IsKeyReleased(mCode);
}

bool KeyboardInput::IsTriggered() const
{
    const Input* input = TheInput();
    return input && input->IsKeyTriggered(mCode);
}

bool MouseInput::IsPressed() const
{
    const Input* input = TheInput();
    return input && input->IsMousePressed(mCode);
}

bool MouseInput::IsReleased() const
{
    const Input* input = TheInput();
    return input && input->IsMouseReleased(mCode);
}

bool MouseInput::IsTriggered() const
{
    const Input* input = TheInput();
    return input && input->IsMouseTriggered(mCode);
}
} // namespace nox
