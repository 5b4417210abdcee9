// The message the rewind sends to every component of every object after it set the world
// (or an object) from the history: whatever a component derives from the level clock or
// the object's time offset instead of recording it is to be recomputed now. Objects typed
// GAME_GOT_CAN_MINIMAL_REWIND rely on it, since only their time component is recorded.
// It carries no data.
#pragma once

#include "objects/GameObject.h"
#include "objects/Message.h"

class TimeUpdateMessage : public nox::Message
{
};

// Hands a TimeUpdateMessage to every component of `object`, keyed by the message's type;
// components without a handler for it ignore it, and an object without components gets
// nothing.
inline void SendTimeUpdateMessage(nox::GameObject& object)
{
    TimeUpdateMessage message;
    object.SendMessage(message);
}
