#include "support/ObjectTestWorld.h"

using objtest::ObjectTest;

namespace
{
struct OtherMessage : nox::Message
{
};

} // namespace

TEST_F(ObjectTest, MessagesReachEveryHandlingComponentOfTheObject)
{
    nox::MessageHandlingComponent<objtest::SpinComponent>::RegisterHandler(&objtest::SpinComponent::OnPing);
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    auto* extra = static_cast<objtest::ExtraComponent*>(object->AddComponent(objtest::GAME_CT_EXTRA));
    nox::GameObject* other = manager()->MakeInstance("Spinner.xml");

    objtest::PingMessage ping;
    ping.strength = 3;
    object->SendMessage(ping);
    EXPECT_EQ(3, object->FindComponent<objtest::SpinComponent>()->pings);
    EXPECT_EQ(3, extra->pings);
    EXPECT_EQ(0, other->FindComponent<objtest::SpinComponent>()->pings);

    // A message class without a handler is ignored, as is any message by an object whose
    // components handle none.
    OtherMessage unhandled;
    object->SendMessage(unhandled);
    manager()->MakeInstance("Plain.xml")->SendMessage(ping);
    EXPECT_EQ(3, extra->pings);

    // Registering again replaces the handler (a message still arrives once); both
    // dispatchers belong to the manager.
    nox::MessageHandlingComponent<objtest::SpinComponent>::RegisterHandler(&objtest::SpinComponent::OnPing);
    EXPECT_EQ(2u, manager()->mFunctionDispatchers.size());
    EXPECT_EQ(1u, nox::MessageHandlingComponent<objtest::SpinComponent>::Handlers().size());
    object->SendMessage(ping);
    EXPECT_EQ(6, extra->pings);
}

TEST_F(ObjectTest, DispatchersLeaveTheirClassWhenTheManagerIsDeleted)
{
    nox::MessageHandlingComponent<objtest::SpinComponent>::RegisterHandler(&objtest::SpinComponent::OnPing);
    delete manager();
    nox::System::Instance()->mObjectManager = new nox::GameObjectManager();
    EXPECT_TRUE(nox::MessageHandlingComponent<objtest::SpinComponent>::Handlers().empty());

    // Without a manager nothing can own a dispatcher: nothing is registered.
    delete manager();
    nox::System::Instance()->mObjectManager = nullptr;
    nox::MessageHandlingComponent<objtest::SpinComponent>::RegisterHandler(&objtest::SpinComponent::OnPing);
    EXPECT_EQ(std::vector<std::string>{"manager"}, test::Caught().asserts);
    EXPECT_TRUE(nox::MessageHandlingComponent<objtest::SpinComponent>::Handlers().empty());
}
