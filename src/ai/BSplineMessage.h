// What a camera spline tells its listener objects: its cinematic started (code 0) or ended
// (code 1).
#pragma once

#include "objects/Message.h"

namespace nox
{
class BSplineMessage : public Message
{
public:
    static constexpr int kStarted = 0;
    static constexpr int kEnded = 1;

    explicit BSplineMessage(int code) : mCode(code) {}

    int mCode;
};
} // namespace nox
