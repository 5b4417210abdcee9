// Trigger regions: the firing rules, step sequences of agents touching a region, the
// messages clients receive, settings, records and the level file's form.
#include "ai/TriggerRegionComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "nox/Config.h"
#include "objects/GameObjectCollection.h"
#include "objects/MessageHandlingComponent.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "support/AITestWorld.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// The probe's constructor, the factory added in SetUp and AddComponent in MakeClient all use this
// id. They must agree, or MakeClient would not end up with a ClientProbe.
constexpr int kClientType = 40;

// Every message a client received, as "<region> <agent> <client>".
std::vector<std::string>& Received()
{
    // One list for the whole process, so it outlives a test. SetUp clears it at the start and Take
    // empties it between checks.
    static std::vector<std::string> received;
    return received;
}

// Stands in for a component on a client object and turns what reaches it into text the tests can
// compare. The three overrides do nothing because the probe is added in code and carries no
// settings of its own.
class ClientProbe : public nox::MessageHandlingComponent<ClientProbe>
{
public:
    static constexpr int kComponentType = kClientType;
    ClientProbe() : MessageHandlingComponent(kComponentType) {}
    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component*) override {}
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return false; }
    // Appends in order of arrival, so a test can check the order and number of messages as well as
    // the names. Region "Gate" firing for "Hero" at client "Door" is kept as "Gate Hero Door".
    void OnTrigger(nox::TriggerRegionMessage* message)
    {
        Received().push_back(message->mRegionName + " " + message->mAgentName + " " + message->mClientName);
    }
};

// Fixture for regions whose clients write down what they hear. A test makes agents and clients,
// builds a region with MakeRegion, drives it with Step and reads the outcome with Take.
class TriggerWorld : public aitest::AIWorld
{
protected:
    void SetUp() override
    {
        AIWorld::SetUp();
        Received().clear();
        // The factory has to be in place before the first MakeClient, whose AddComponent asks for
        // this type by number.
        nox::AddFactory(new nox::Factory<nox::Component, ClientProbe>(kClientType, 16), objects()->mComponentFactories);
        nox::MessageHandlingComponent<ClientProbe>::RegisterHandler(&ClientProbe::OnTrigger);
    }

    // A region named "Gate" of the given type bits, with these agents in place of the
    // archetype's "Hero" when any are given.
    nox::TriggerRegionComponent* MakeRegion(u8 type, const std::vector<std::string>& agents = {})
    {
        // Name, type bits and agents are filled in before the transform is set. The region that
        // comes back already holds the agents Init found: the always-outside test counts one right
        // after this call, with no step run.
        nox::GameObject* object = objects()->MakeInstance("Region.xml");
        object->SetName("Gate");
        auto* region = object->FindComponent<nox::TriggerRegionComponent>();
        region->mTriggerRegionType = type;
        // AddName adds to the names already there. Without the clear, asking for "A" and "B" would
        // leave "Hero" listed too, and a strict region would wait for three agents.
        if (!agents.empty())
            region->mAgentNames.clear();
        for (const std::string& agent : agents)
            nox::TriggerRegionComponent::AddName(region->mAgentNames, agent);
        // glm's quaternion constructor takes w first, so this is no rotation. The region sits at
        // the origin.
        object->SetTransform(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return region;
    }

    // Clients stand 50 units out on each axis, well away from the region at the origin, as they
    // need to be found by name and not by touch. The default "Door" is the client name the
    // archetype lists, so a region from MakeRegion finds it without further settings.
    nox::GameObject* MakeClient(const std::string& name = "Door")
    {
        nox::GameObject* client = Spawn("Marker.xml", glm::vec3(50.0f), name);
        client->AddComponent(kClientType);
        return client;
    }

    // One step of the region as the world runs it, with these objects touching it.
    static void Step(nox::TriggerRegionComponent* region, const std::vector<nox::GameObject*>& touching)
    {
        // The order matters: contacts have to arrive between the two calls. PostUpdate applies the
        // rule to mCurrent and mPrevious, sends the messages and then copies mCurrent to
        // mPrevious, so a contact reported after it would miss this step.
        region->Update();
        for (nox::GameObject* object : touching)
        {
            nox::GameObjectHandle handle(object->GetID(), object);
            region->OnCollision(&handle);
        }
        region->PostUpdate();
    }

    // Copies the list and then empties it, so each check sees just the messages since the previous
    // Take.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> received = Received();
        Received().clear();
        return received;
    }
};

using Messages = std::vector<std::string>;
} // namespace

// Calls PostUpdate alone on state set by hand, so each row tests the rule itself without Update or
// OnCollision changing mCurrent or the latched bits first.
TEST_F(TriggerWorld, RulesFireByTypeAndTheTwoLastSteps)
{
    // E and L are latches kept in mFlags from step to step. They block the single rules but not
    // the multi ones: with E set, MULTI_ENTER still fires on an entry and SINGLE_ENTER does not.
    constexpr u8 E = nox::TriggerRegionComponent::kEntered;
    constexpr u8 L = nox::TriggerRegionComponent::kLeft;
    constexpr u8 in = nox::TriggerRegionComponent::kInside;
    constexpr u8 out = nox::TriggerRegionComponent::kOutside;
    struct Case
    {
        u8 type;
        u8 current;
        u8 previous;
        u8 latched;     // entered and left before the step
        bool fire;
        u8 latchedAfter;
    };
    // The latches are shared between rules. SINGLE_INSIDE sets the same E as SINGLE_ENTER, and
    // SINGLE_OUTSIDE the same L as SINGLE_LEAVE, so in a combined type one rule can spend another.
    // MULTI_ENTER also sets E, while MULTI_LEAVE and the two ALWAYS rules leave both bits as they
    // were.
    const Case cases[] = {
        {MULTI_ENTER, in, out, 0, true, E},
        {MULTI_ENTER, in, out, E, true, E},
        {MULTI_ENTER, in, in, 0, false, 0},
        {MULTI_LEAVE, out, in, 0, true, 0},
        {MULTI_LEAVE, out, out, 0, false, 0},
        {SINGLE_ENTER, in, out, 0, true, E},
        {SINGLE_ENTER, in, out, E, false, E},
        // Single leave: the entry is only noted, the first exit after it fires.
        {SINGLE_LEAVE, in, out, 0, false, E},
        {SINGLE_LEAVE, out, in, E, true, E | L},
        {SINGLE_LEAVE, out, in, E | L, false, E | L},
        // Its rule ends the chain while it has not fired: the enter bit below gets no say.
        {SINGLE_LEAVE | MULTI_ENTER, in, out, E, false, E},
        // Once it has fired, the chain goes on to the enter rule.
        {SINGLE_LEAVE | MULTI_ENTER, in, out, E | L, true, E | L},
        {ALWAYS_INSIDE, in, in, 0, true, 0},
        {ALWAYS_INSIDE, in, out, 0, false, 0},
        {ALWAYS_OUTSIDE, out, out, 0, true, 0},
        {ALWAYS_OUTSIDE, out, in, 0, false, 0},
        {SINGLE_INSIDE, in, in, 0, true, E},
        {SINGLE_INSIDE, in, in, E, false, E},
        {SINGLE_OUTSIDE, out, out, 0, true, L},
        {SINGLE_OUTSIDE, out, out, L, false, L},
        // The first rule that applies wins; a spent single rule lets a later one apply.
        {SINGLE_INSIDE | ALWAYS_INSIDE, in, in, E, true, E},
        {SINGLE_ENTER | MULTI_ENTER, in, out, E, true, E},
        {0, in, out, 0, false, 0},
    };
    nox::TriggerRegionComponent* region = MakeRegion(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " now " << int(c.current) << " before "
                                        << int(c.previous) << " latched " << int(c.latched));
        region->mTriggerRegionType = c.type;
        // The whole byte is written, which also drops a kFire left by the row before. kActive is
        // put back each time so that the rows are judged on an active region.
        region->mFlags = static_cast<u8>(nox::TriggerRegionComponent::kActive | c.latched);
        region->mCurrent = c.current;
        region->mPrevious = c.previous;
        region->PostUpdate();
        EXPECT_EQ(c.fire, (region->mFlags & nox::TriggerRegionComponent::kFire) != 0);
        EXPECT_EQ(c.latchedAfter, region->mFlags & (E | L));
        // The step's state becomes the previous one whether or not the rule fired; the next step's
        // comparison depends on it.
        EXPECT_EQ(c.current, region->mPrevious);
    }
}

TEST_F(TriggerWorld, MultiEnterFiresOnEachNewContact)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    MakeClient();
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER, {"Hero"});
    std::vector<int> fired;
    for (int step = 1; step <= 9; ++step)
    {
        // Contact on steps 1 to 5 and again on 8. Step 1 is an entry, 2 to 5 are inside after
        // inside, 6 and 7 are without contact, and 8 is an entry again because step 7 ended
        // outside.
        const bool touching = step <= 5 || step == 8;
        Step(region, touching ? std::vector<nox::GameObject*>{hero} : std::vector<nox::GameObject*>{});
        if (!Take().empty())
            fired.push_back(step);
    }
    EXPECT_EQ((std::vector<int>{1, 8}), fired);
}

TEST_F(TriggerWorld, MultiLeaveFiresOnTheFirstStepWithoutContactNamingTheAgent)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    MakeClient();
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_LEAVE, {"Hero"});
    Step(region, {hero});
    Step(region, {hero});
    EXPECT_TRUE(Take().empty());
    // Nothing touches the region in this step, yet the message names Hero. A region with a leave
    // rule therefore has to remember its agents past the step in which they touched it.
    Step(region, {});
    EXPECT_EQ(Messages{"Gate Hero Door"}, Take());
    Step(region, {});
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerWorld, SingleEnterAndLeaveFireOnceEachWithTheNullNoticeBeforeTheExit)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    MakeClient();
    // The single enter rule is asked before the single leave rule, so the first step fires at once
    // and sets E. That same E is what lets the later exit fire, after which E and L are both set
    // and neither rule has anything left.
    nox::TriggerRegionComponent* region = MakeRegion(SINGLE_ENTER | SINGLE_LEAVE, {"Hero"});
    Step(region, {hero});
    EXPECT_EQ(Messages{"Gate Hero Door"}, Take());
    Step(region, {hero});
    EXPECT_TRUE(Take().empty());
    Step(region, {});
    // The exit step sends two messages to the same client: first a notice naming neither agent nor
    // client, then the one for the exit. A client's handler must cope with "NULL" in both names.
    EXPECT_EQ((Messages{"Gate NULL NULL", "Gate Hero Door"}), Take());
    // Spent: entering and leaving again fire nothing.
    Step(region, {hero});
    Step(region, {});
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerWorld, StrictAgentsWaitForEveryAgent)
{
    nox::GameObject* a = Spawn("Target.xml", glm::vec3(0.0f), "A");
    nox::GameObject* b = Spawn("Target.xml", glm::vec3(0.0f), "B");
    // Two objects share one client name, and the region is expected to reach both of them, not
    // just the first it finds.
    MakeClient("Door");
    MakeClient("Door");
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER, {"A", "B"});
    // Added with OR, since a plain assignment would clear kActive and the region would ignore its
    // contacts.
    region->mFlags |= nox::TriggerRegionComponent::kStrictAgents;
    Step(region, {a});
    EXPECT_TRUE(Take().empty());
    // Puts a step without contact in between, so that the step with both agents is a new entry
    // whatever the one with A alone left behind.
    Step(region, {});
    Step(region, {a, b});
    // Once per client, naming one of the two.
    const Messages received = Take();
    ASSERT_EQ(2u, received.size());
    for (const std::string& message : received)
        EXPECT_TRUE(message == "Gate A Door" || message == "Gate B Door") << message;
}

TEST_F(TriggerWorld, TwoAgentsAtOnceGiveEachClientOneMessage)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    nox::GameObject* friendly = Spawn("Target.xml", glm::vec3(0.0f), "Friend");
    nox::GameObject* stranger = Spawn("Target.xml", glm::vec3(0.0f), "Stranger");
    MakeClient();
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER, {"Hero", "Friend"});
    // Stranger is not among the region's agent names, so its contact leaves mCurrent outside. That
    // also keeps the following step a true entry for the two agents.
    Step(region, {stranger});
    EXPECT_EQ(nox::TriggerRegionComponent::kOutside, region->mCurrent);
    Step(region, {hero, friendly, stranger});
    // Messages go out per client, not per agent: two agents entering in the same step still make
    // one message for the one door.
    EXPECT_EQ(1u, Take().size());
    // Enter-only regions forget their agents every step.
    EXPECT_EQ(0u, region->mAgentsInside.Size());
}

TEST_F(TriggerWorld, AClientMadeAfterInitHearsOnceTheRegionFires)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER, {"Hero"});
    // No object named "Door" exists yet, so the region starts without clients. The message after
    // the first contact shows that the name is looked up again later on.
    EXPECT_EQ(0u, region->mClients.Size());
    nox::GameObject* door = MakeClient();
    Step(region, {hero});
    EXPECT_EQ(Messages{"Gate Hero Door"}, Take());
    // Gone clients drop out.
    objects()->DestroyObject(door);
    // The empty step ends the contact. Without it the next step would be inside after inside, and
    // the silence would say nothing about the destroyed client.
    Step(region, {});
    Step(region, {hero});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0u, region->mClients.Size());
}

TEST_F(TriggerWorld, InactiveRegionsIgnoreContactsAndOutsideRegionsKnowTheirAgentsFromInit)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    MakeClient();
    nox::TriggerRegionComponent* quiet = MakeRegion(MULTI_ENTER, {"Hero"});
    // Clears kActive after the region has been set up, so the contact below meets a region that is
    // complete but switched off.
    quiet->mFlags = 0;
    Step(quiet, {hero});
    EXPECT_EQ(nox::TriggerRegionComponent::kOutside, quiet->mCurrent);

    // Always-outside: fires from the first step on, naming the agent Init found.
    nox::TriggerRegionComponent* outside = MakeRegion(ALWAYS_OUTSIDE, {"Hero"});
    // mAgentsInside is filled although no step has run. An outside rule fires without an entry
    // before it, so the agent its message names has to come from Init.
    EXPECT_EQ(1u, outside->mAgentsInside.Size());
    Step(outside, {hero});
    Step(outside, {hero});
    // The list was not emptied after the quiet region's step. Both regions are called "Gate", so
    // exactly two messages, one per step of the second region, also show that the first sent none.
    EXPECT_EQ((Messages{"Gate Hero Door", "Gate Hero Door"}), Take());
}

// The instances are used as they come from the archetype, without SetName, so Init has to give
// each a name.
TEST_F(TriggerWorld, UnnamedRegionsAreNamedInTurn)
{
    nox::GameObject* first = objects()->MakeInstance("Region.xml");
    nox::GameObject* second = objects()->MakeInstance("Region.xml");
    first->Init();
    second->Init();
    const std::string name = first->GetName();
    ASSERT_EQ(0u, name.rfind("Trigger", 0));
    // Skips the seven letters of "Trigger". The starting number is read and not assumed, because
    // other regions may have been named before: if the first is "Trigger4", the second must be
    // "Trigger5".
    const int number = std::stoi(name.substr(7));
    EXPECT_EQ("Trigger" + std::to_string(number + 1), second->GetName());
    EXPECT_EQ(name, first->FindComponent<nox::TriggerRegionComponent>()->GetRegionName());
    // The hash must follow the generated name, or a lookup by hash would still go by the old one.
    EXPECT_EQ(HashString(name), first->FindComponent<nox::TriggerRegionComponent>()->mRegionNameHash);
}

// Runs the real loop in place of Step, so the contacts come from the physics manager and not from
// the test.
TEST_F(TriggerWorld, TheRegionFollowsContactsOfThePhysicsStep)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(10.0f, 0.0f, 0.0f), "Hero");
    MakeClient();
    // With both multi bits, an entry and an exit each send a message, so one pass through the
    // region should give two firing steps.
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER | MULTI_LEAVE, {"Hero"});
    nox::GameObjectGroup world;
    world.Add(nox::GameObjectHandle(hero->GetID(), hero));
    world.Add(nox::GameObjectHandle(region->mOwner->GetID(), region->mOwner));
    hero->GetComponent<nox::PhysicsComponent>().mVelocity = glm::vec3(-30.0f, 0.0f, 0.0f);
    std::vector<int> fired;
    for (int step = 0; step < 60; ++step)
    {
        world.UpdateAll();
        // Physics runs between the two group calls, the place where Step reports its contacts.
        // After PostUpdateAll they would count one step late.
        nox::System::Instance()->mPhysicsManager->Update(world);
        world.PostUpdateAll();
        if (!Take().empty())
            fired.push_back(step);
    }
    // In through one side, out through the other: one entry and one exit.
    ASSERT_EQ(2u, fired.size());
    EXPECT_LT(fired[0], fired[1]);
    // Hero started at x = 10 moving left and has come out on the far side, so the region reported
    // the contact without stopping it.
    EXPECT_LT(hero->GetPosition().x, -2.5f);
}

TEST_F(TriggerWorld, SettingsAreReadAsDesignersWriteThem)
{
    // One region takes all the rows in turn and nothing is reset between them, so each row's
    // expected type and flags build on the row before. Moving or adding a row changes what the
    // later ones must expect.
    nox::TriggerRegionComponent region;
    struct Case
    {
        const char* tag;
        const char* text;
        u8 type;
        u8 flags;
        int asserts;
        int boxes;
    };
    // RegionType adds its bit to those already set, while RegionTypeInt replaces them all: 130 is
    // 128 + 2 and leaves nothing of the 5 before it. 300 does not fit in eight bits and is
    // refused, not cut down to 44. Zero is stored but raises an assert. StrictAgents "2" changes
    // nothing; "1" adds 0x10 to the active 0x08.
    const Case cases[] = {
        {"RegionType", "SINGLE_ENTER", MULTI_ENTER | SINGLE_ENTER, 0x08, 0, 0},
        {"RegionType", "NOT_A_TYPE", MULTI_ENTER | SINGLE_ENTER, 0x08, 1, 1},
        // A decimal number, not the code of its first character.
        {"RegionTypeInt", "5", MULTI_ENTER | SINGLE_ENTER, 0x08, 0, 0},
        {"RegionTypeInt", "130", MULTI_LEAVE | SINGLE_OUTSIDE, 0x08, 0, 0},
        {"RegionTypeInt", "300", MULTI_LEAVE | SINGLE_OUTSIDE, 0x08, 0, 1},
        {"RegionTypeInt", "many", MULTI_LEAVE | SINGLE_OUTSIDE, 0x08, 0, 1},
        {"RegionTypeInt", "0", 0, 0x08, 1, 0},
        {"Active", "0", 0, 0x00, 0, 0},
        {"Active", "1", 0, 0x08, 0, 0},
        {"StrictAgents", "2", 0, 0x08, 0, 0},
        {"StrictAgents", "1", 0, 0x18, 0, 0},
        {"Colour", "red", 0, 0x18, 0, 1},
    };
    region.mTriggerRegionType = MULTI_ENTER;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag) + " " + c.text);
        // Asserts and error boxes are counted per row, so those of the row before must go first.
        test::Caught().Clear();
        region.ParseXMLElement(c.tag, c.text, nullptr);
        EXPECT_EQ(c.type, region.mTriggerRegionType);
        EXPECT_EQ(c.flags, region.mFlags);
        EXPECT_EQ(c.asserts, static_cast<int>(test::Caught().asserts.size()));
#if NOX_EDITOR
        // Error boxes are counted in editor builds alone; the other checks hold in both kinds of
        // build.
        EXPECT_EQ(c.boxes, static_cast<int>(test::Caught().errorBoxes.size()));
#endif
    }
    EXPECT_EQ(1, Logged("TriggerRegionComponent::ParseXMLElement | Invalid data"));

    // Names are kept by hash, so the second "Big Hero" falls on the first and one entry remains.
    // The space is part of the name.
    region.ParseXMLElement("TriggerAgentName", "Big Hero", nullptr);
    region.ParseXMLElement("TriggerAgentName", "Big Hero", nullptr);
    region.ParseXMLElement("TriggerClientName", "Door", nullptr);
    region.ParseXMLElement("RegionName", "Gate west", nullptr);
    region.ParseXMLElement("TriggerAgentType", "NOX_GOT_CAMERA_SPLINE", nullptr);
    EXPECT_EQ(1u, region.mAgentNames.size());
    EXPECT_EQ("Big Hero", region.mAgentNames.at(HashString("Big Hero")));
    // Unlike agent names, the region name ends at the first space: "Gate west" is kept as "Gate".
    EXPECT_EQ("Gate", region.mRegionName);
    EXPECT_EQ(static_cast<u32>(NOX_GOT_CAMERA_SPLINE), region.mAgentTypeBits);
    nox::TriggerRegionComponent::RemoveName(region.mAgentNames, HashString("Big Hero"));
    EXPECT_TRUE(region.mAgentNames.empty());
}

TEST_F(TriggerWorld, RecordsRestoreTheLatchedBitsSoASpentRegionFiresAgain)
{
    nox::GameObject* hero = Spawn("Target.xml", glm::vec3(0.0f), "Hero");
    MakeClient();
    nox::TriggerRegionComponent* region = MakeRegion(SINGLE_ENTER, {"Hero"});
    const auto* archetype =
        objects()->FindMaster(HashString("Region.xml"))->FindComponent<nox::TriggerRegionComponent>();
    nox::MemoryPool pool(256);
    region->SaveState(&pool, archetype, true);
    // Unchanged: the mask alone.
    EXPECT_EQ(1, pool.mWritePos - pool.mBegin);

    Step(region, {hero});
    EXPECT_EQ(1u, Take().size());
    // Leaves and enters again before the load, to show that the region is really spent and not
    // just waiting for a new contact.
    Step(region, {});
    Step(region, {hero});
    EXPECT_TRUE(Take().empty());

    // The record was taken before the first firing, so loading it clears the entered latch and the
    // single rule can fire once more.
    region->LoadState(&pool, archetype);
    Step(region, {hero});
    EXPECT_EQ(1u, Take().size());
}

TEST_F(TriggerWorld, LevelFilesKeepWhatDiffersFromTheArchetype)
{
    nox::GameObject* master = objects()->LoadObject("Region.xml", false);
    nox::TriggerRegionComponent* region = MakeRegion(MULTI_ENTER | SINGLE_LEAVE);
    region->mFlags = 0;
    tinyxml2::XMLDocument document;
    // Writes a component into an emptied document and returns SaveXML's result with the child
    // elements as "Tag=text", in the order written. GetText gives null for an element without
    // text, which becomes an empty string here.
    auto write = [&](nox::Component* component)
    {
        document.Clear();
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        const bool keep = component->SaveXML(element, &document, master);
        std::vector<std::string> tags;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            tags.push_back(std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : ""));
        return std::make_pair(keep, tags);
    };
    const auto instance = write(region);
    // The result is false for an instance even though elements were written, and true for the
    // archetype's own component. A caller can't take false to mean that the element is empty.
    EXPECT_FALSE(instance.first);
    // Each type bit gets an element of its own. Agent and client names are written even where they
    // equal the archetype's, while StrictAgents, off on both sides, is left out.
    EXPECT_EQ((std::vector<std::string>{"RegionType=MULTI_ENTER", "RegionType=SINGLE_LEAVE", "TriggerAgentName=Hero",
                                        "TriggerClientName=Door", "RegionName=Gate", "Active=0"}),
              instance.second);
    // Compared with itself, the archetype's component still writes its settings in full, including
    // StrictAgents=0 and an empty region name.
    const auto own = write(master->FindComponent<nox::TriggerRegionComponent>());
    EXPECT_TRUE(own.first);
    EXPECT_EQ((std::vector<std::string>{"RegionType=MULTI_ENTER", "TriggerAgentName=Hero", "TriggerClientName=Door",
                                        "RegionName=", "Active=1", "StrictAgents=0"}),
              own.second);
}

TEST_F(TriggerWorld, AnInstanceReadsItsSavedTypeBackWithoutTheBitsItCleared)
{
    nox::GameObject* master = objects()->LoadObject("Region.xml", false);
    // The archetype's type is MULTI_ENTER.
    struct Case
    {
        u8 type;
    };
    // The first and last rows lack the archetype's MULTI_ENTER. They would come back with that bit
    // added if the saved elements were merely combined with the inherited type.
    const Case cases[] = {
        {SINGLE_LEAVE}, {MULTI_ENTER | SINGLE_LEAVE}, {MULTI_ENTER}, {ALWAYS_INSIDE | ALWAYS_OUTSIDE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        nox::TriggerRegionComponent* region = MakeRegion(c.type);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        region->SaveXML(element, &document, master);

        // A new instance starts with the archetype's MULTI_ENTER, the state in which a level's
        // object meets its saved elements.
        nox::GameObject* copy = objects()->MakeInstance("Region.xml");
        nox::TriggerRegionComponent* read = copy->FindComponent<nox::TriggerRegionComponent>();
        // With no element written there is nothing to load, and the copy keeps the type it got
        // from the archetype.
        if (element->FirstChildElement())
            read->Load(element->FirstChildElement());
        EXPECT_EQ(c.type, read->mTriggerRegionType);
        // Once read, a further RegionType adds its bit.
        read->ParseXMLElement("RegionType", "SINGLE_ENTER", nullptr);
        EXPECT_EQ(c.type | SINGLE_ENTER, read->mTriggerRegionType);
    }
}
