// Base of the conditions that fade music layers in and out; every condition class comes
// from a factory in the audio-layering manager's table.
#pragma once

namespace nox
{
class AudioLayeringBaseCondition
{
public:
    virtual ~AudioLayeringBaseCondition() {}
};
} // namespace nox
