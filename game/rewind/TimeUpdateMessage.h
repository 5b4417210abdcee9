// The message the rewind sends to every component of every object after it set the world
// (or an object) from the history: whatever a component derives from the level clock or
// the object's time offset instead of recording it is to be recomputed now. Objects typed
// GAME_GOT_CAN_MINIMAL_REWIND rely on it, since only their time component is recorded.
// It carries no data.
#pragma once

#include "objects/Message.h"

class TimeUpdateMessage : public nox::Message
{
};
