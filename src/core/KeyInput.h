// A binding to one key or one mouse button, asked whether it is pressed, released or
// triggered in the current step. Parsers of key-driven behaviour (menu buttons, audio
// conditions) create one per binding and own it.
#pragma once

#include "core/EngineEnums.h"

namespace nox
{
class KeyInput
{
public:
    explicit KeyInput(NOX_KEY_INPUT_TYPE kind) : mKind(kind), mCode(0) {}
    // Owners may delete a binding through this base.
    virtual ~KeyInput() {}

    virtual bool IsPressed() const = 0;
    virtual bool IsReleased() const = 0;
    virtual bool IsTriggered() const = 0;
    virtual void SetCode(int code) { mCode = code; }
    virtual int GetCode() const { return mCode; }

    NOX_KEY_INPUT_TYPE GetKind() const { return mKind; }

protected:
    NOX_KEY_INPUT_TYPE mKind;
    // A virtual-key code (NOX_KEY_TYPE) or a button index (NOX_MOUSE_TYPE).
    int mCode;
};

class KeyboardInput : public KeyInput
{
public:
    KeyboardInput() : KeyInput(NOX_KEY_INPUT_KEYBOARD) {}
    bool IsPressed() const override;
    bool IsReleased() const override;
    bool IsTriggered() const override;
};

class MouseInput : public KeyInput
{
public:
    MouseInput() : KeyInput(NOX_KEY_INPUT_MOUSE) {}
    bool IsPressed() const override;
    bool IsReleased() const override;
    bool IsTriggered() const override;
};
} // namespace nox
