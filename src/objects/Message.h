// Base of every message, and the key by which component classes find their handler for a
// message class (see MessageHandlingComponent.h).
//
// Messages are plain objects that the sender builds (usually on its own stack), hands to
// the components of an object by pointer and destroys itself; a handler must not keep the
// pointer.
#pragma once

#include <typeinfo>

namespace nox
{
class Message
{
public:
    virtual ~Message() {}
};

// A message class's run-time type, ordered so that it can key an ordered map.
struct TypeKey
{
    explicit TypeKey(const std::type_info& info) : mInfo(&info) {}

    bool operator<(const TypeKey& other) const { return mInfo->before(*other.mInfo); }

    const std::type_info* mInfo;
};
} // namespace nox
