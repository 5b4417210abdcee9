// Base of the AI states that drive the state machines of AI components; every state class
// comes from a factory in the AI manager's table.
#pragma once

namespace nox
{
class AIState
{
public:
    virtual ~AIState() {}
};
} // namespace nox
