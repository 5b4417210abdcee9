// Components that receive typed messages.
//
// A class T derives from MessageHandlingComponent<T> and registers one handler per message
// class at start-up (the engine's in RegisterEngineMessageHandlers, the game's in its own
// registration):
//
//     MessageHandlingComponent<DoorComponent>::RegisterHandler(&DoorComponent::OnTrigger);
//
// A message sent to an object (GameObject::SendMessage) reaches every component; a class
// with a handler for the message class has it called at once, inside the sender's call.
// The dispatchers are owned by the object manager and deleted with it.
#pragma once

#include "core/Assert.h"
#include "core/System.h"
#include "objects/Component.h"
#include "objects/GameObjectManager.h"
#include "objects/Message.h"

#include <map>
#include <typeinfo>

namespace nox
{
class FunctionDispatcherBase
{
public:
    virtual ~FunctionDispatcherBase() {}
    virtual void Call(Component* component, Message* message) = 0;
};

template <class T> class MessageHandlingComponent : public Component
{
public:
    using HandlerMap = std::map<TypeKey, FunctionDispatcherBase*>;

    // Calls one member function of U (the component class) taking an M message.
    template <class U, class M> class FunctionDispatcher : public FunctionDispatcherBase
    {
    public:
        using Handler = void (U::*)(M*);

        explicit FunctionDispatcher(Handler handler) : mHandler(handler) {}

        // A dispatcher still in its class's map leaves it, so the map never holds a
        // deleted dispatcher once the object manager that owned it is gone.
        ~FunctionDispatcher() override
        {
            HandlerMap& handlers = Handlers();
            auto found = handlers.find(TypeKey(typeid(M)));
            if (found != handlers.end() && found->second == this)
                handlers.erase(found);
        }

        void Call(Component* component, Message* message) override
        {
            (static_cast<U*>(component)->*mHandler)(static_cast<M*>(message));
        }

        Handler mHandler;
    };

    explicit MessageHandlingComponent(int type) : Component(type) {}

    // Registers T's handler for M messages, replacing an earlier one for M (which stays
    // owned by the manager); the object manager takes ownership of the dispatcher. Without
    // an object manager the assertion fails and nothing is registered.
    template <class M> static void RegisterHandler(void (T::*handler)(M*))
    {
        GameObjectManager* manager = System::Instance()->mObjectManager;
        NOX_ASSERT(manager);
        if (!manager)
            return;
        FunctionDispatcherBase* dispatcher = new FunctionDispatcher<T, M>(handler);
        Handlers()[TypeKey(typeid(M))] = dispatcher;
        manager->mFunctionDispatchers.push_back(dispatcher);
    }

    void HandleMessage(Message* message, const TypeKey& key) override
    {
        HandlerMap& handlers = Handlers();
        auto found = handlers.find(key);
        if (found != handlers.end())
            found->second->Call(this, message);
    }

    // T's class-wide handlers by message class.
    static HandlerMap& Handlers()
    {
        static HandlerMap handlers;
        return handlers;
    }
};
} // namespace nox
