// Every message throws each configured switch of the activator's object once: two in a row
// restore everything they toggle; the light answers only to the region bits it is set for;
// a switch without its component does nothing and the others still run.
#include "game/doors/ActivateComponent.h"

#include "ai/TriggerRegionComponent.h"
#include "ai/TriggerRegionMessage.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/OscillateComponent.h"
#include "game/movers/RandomResizeComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "game/spawning/LifeTimeComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
// Sends region messages straight to an object and reads the effect back from its components.
// Message stands in for a trigger region and by default reports a MULTI_ENTER; Switches condenses
// the state of all switched parts into a short string, so one comparison covers them all and shows
// which switch went wrong. The tests change the activator's flags on the instance between making
// the object and sending the message.
class ActivateTest : public mechtest::MechanicsTest
{
protected:
    static void Message(nox::GameObjectHandle& object, u32 regionType = MULTI_ENTER)
    {
        nox::TriggerRegionMessage message("Lever", regionType, 0, "Hero", GAME_GOT_PLAYER, "", 0);
        object->SendMessage(message);
    }

    // What the switches control, as one line.
    static std::string Switches(nox::GameObjectHandle& object)
    {
        // The lookups below are used without a null check, so this works only for an object that
        // has every one of these components, such as Switchboard.xml.
        nox::GameObject& o = *object.mObject;
        std::string state;
        // An upper-case letter means on, a lower-case one off. The order of the letters is fixed
        // by these lines, and the expected strings depend on it.
        state += FindGravity(o)->mActive ? "G" : "g";
        state += o.mPhysicsComponent->mFreezePosition[1] ? "F" : "f";
        state += o.FindComponent<nox::LightComponent>()->mActive ? "L" : "l";
        state += o.mGraphicsComponent->GetVisible() ? "V" : "v";
        state += o.FindComponent<LifeTimeComponent>()->GetActive() ? "T" : "t";
        state += o.FindComponent<RotatingObjectComponent>()->mActive ? "W" : "w";
        state += o.FindComponent<RandomResizeComponent>()->mActive ? "R" : "r";
        state += o.FindComponent<OscillateComponent>()->mActive ? "O" : "o";
        state += o.FindComponent<SpawnerComponent>()->IsActive() ? "S" : "s";
        state += std::to_string(o.FindComponent<ShatteredMemoryComponent>()->mState);
        return state;
    }
};
} // namespace

TEST_F(ActivateTest, TwoMessagesRestoreEveryToggle)
{
    nox::GameObjectHandle board = Make("Switchboard.xml");
    EXPECT_EQ("GfLVtWROs0", Switches(board));
    Message(board);
    // Read against the line before: gravity, light, visibility, rotation, resizing and oscillation
    // went off; the freeze, the life time and the spawner went on; the memory moved from state 0
    // to 1.
    EXPECT_EQ("gFlvTwroS1", Switches(board));
    // Put back by hand, so that the 1 after the second message proves that the message set it
    // again and is not left over from the first.
    board->FindComponent<ShatteredMemoryComponent>()->SetState(0);
    Message(board);
    // The life time stays on (T) and the memory goes to 1 again, as neither is a toggle.
    EXPECT_EQ("GfLVTWROs1", Switches(board)) << "restored, but for the one-way switches";
    EXPECT_EQ(2, Played("SwitchActivate.xml"));
}

TEST_F(ActivateTest, TheLightAnswersOnlyToItsRegionBits)
{
    const struct
    {
        const char* what;
        bool onEnter;
        bool onLeave;
        // The bits are tested one by one, not compared as a whole: MULTI_LEAVE still counts with
        // ALWAYS_INSIDE beside it. SINGLE_ENTER is a different bit from MULTI_ENTER and does not
        // count as an entry here.
        u32 regionType;
        bool toggled;
    } cases[] = {
        {"enter on an entry", true, false, MULTI_ENTER, true},
        {"enter on a leave", true, false, MULTI_LEAVE, false},
        {"enter on a single entry", true, false, SINGLE_ENTER, false},
        {"leave on a leave", false, true, MULTI_LEAVE | ALWAYS_INSIDE, true},
        {"neither", false, false, MULTI_ENTER | MULTI_LEAVE, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle board = Make("Switchboard.xml");
        ActivateComponent& activator = board->GetComponent<ActivateComponent>();
        activator.mToggleLightOnEnter = c.onEnter;
        activator.mToggleLightOnLeave = c.onLeave;
        Message(board, c.regionType);
        // The board starts lit and visible, so a toggle shows as off. The visibility flips
        // together with the light and has to stay when the light does.
        EXPECT_EQ(!c.toggled, board->FindComponent<nox::LightComponent>()->mActive);
        EXPECT_EQ(!c.toggled, board->mGraphicsComponent->GetVisible() != 0);
        Objects().DestroyObject(board);
    }
}

TEST_F(ActivateTest, MissingComponentsSkipOnlyTheirSwitch)
{
    // Switches() cannot be used on this object, because it lacks components that the function
    // dereferences.
    nox::GameObjectHandle bare = Make("BareSwitch.xml");
    Message(bare);
    EXPECT_FALSE(bare->mGraphicsComponent->GetVisible()) << "no light, the visibility still flips";
    EXPECT_EQ(1, Played("SwitchActivate.xml")) << "the sound after the missing ones";
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(ActivateTest, TriggerSwitchesEndOffWhenBothAreSetAndReadBackAsSaved)
{
    nox::GameObjectHandle board = Make("Switchboard.xml");
    ActivateComponent& activator = board->GetComponent<ActivateComponent>();
    auto& region = board->GetComponent<nox::TriggerRegionComponent>();
    activator.mTurnOnTrigger = true;
    activator.mTurnOffTrigger = true;
    // With both flags set the region is switched off last, so off wins. The next message, with
    // only the on flag left, shows that the region can be turned on again.
    Message(board);
    EXPECT_FALSE(region.IsActive());
    activator.mTurnOffTrigger = false;
    Message(board);
    EXPECT_TRUE(region.IsActive());

    activator.mTurnOnTrigger = false;
    activator.mTurnOffTrigger = true;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    EXPECT_FALSE(activator.SaveXML(element, &document, board->mMaster));
    ActivateComponent reread;
    // Starts from the archetype's values, so a setting that was not written keeps the value it has
    // there.
    reread.CopyFrom(board->mMaster->FindComponent<ActivateComponent>());
    // GetText returns null for an element without text, which is passed on as an empty string.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        reread.ParseXMLElement(child->Name(), child->GetText() ? child->GetText() : "", child);
    EXPECT_FALSE(reread.mTurnOnTrigger);
    EXPECT_TRUE(reread.mTurnOffTrigger);
    EXPECT_TRUE(reread.mToggleLightOnEnter) << "7 read as true";

    // No setting has this tag, so it must be reported as invalid data and not be skipped silently.
    reread.ParseXMLElement("ToggleLights", "1", nullptr);
    EXPECT_EQ(static_cast<int>(test::Boxes(1)),
              test::BoxesContaining("ActivateComponent::ParseXMLElement| Invalid data"));
}
