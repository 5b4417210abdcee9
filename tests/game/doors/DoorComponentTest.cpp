// Doors open on their region's messages and close by their type, sliding or dissolving,
// with their sounds; the door of these tests ("Door.xml") opens and closes in 0.5 s
// (30 steps), slides 2 units up and waits 0.25 s before closing (16 steps: the timers
// count down by the float step, which leaves a sliver after 15). A timeline is written as
// runs of states per step: C closed, o opening, O open, c closing.
#include "game/doors/DoorComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/MemoryPool.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/OscillateComponent.h"
#include "graphics/GraphicsComponent.h"
#include "physics/CollisionDetComponent.h"
#include "support/MechanicsTestWorld.h"

#include "platform/Random.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <set>
#include <sstream>

namespace
{
// Plays a door step by step and turns what it does into text. Run mixes messages and world steps,
// asks State for a letter after each step, stores the height in mHeights, and lets Runs shorten
// the letters to counts. Door, Height, Message and State all work on whatever mDoor refers to, so
// a test switches doors by assigning a new one. Sound counts go on across doors until ForgetSounds
// is called.
class DoorTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    }

    DoorComponent& Door() { return mDoor->GetComponent<DoorComponent>(); }
    // Measured from y = 1, where the tests place Door.xml; it means nothing for a door made
    // elsewhere.
    float Height() { return mDoor->mPosition.y - 1.0f; }

    void Message()
    {
        nox::TriggerRegionMessage message("Pad", 1, 0, "Hero", GAME_GOT_PLAYER, "Door", 0);
        mDoor->SendMessage(message);
    }

    char State()
    {
        // The resting states come first. While the door waits or moves, the current state still
        // holds the old end and the target the new one, so a door waiting out its close delay
        // already reads as 'c'. Any other pair of values gives '?'.
        const DoorComponent& door = Door();
        if (door.IsClosed())
            return 'C';
        if (door.IsOpen())
            return 'O';
        if (door.mTargetState == DoorComponent::kOpen && door.mCurrentState == DoorComponent::kClosed)
            return 'o';
        if (door.mTargetState == DoorComponent::kClosed && door.mCurrentState == DoorComponent::kOpen)
            return 'c';
        return '?';
    }

    // Steps `steps` times; a message arrives after each step in `messagesAfter` (0: before
    // the first). Returns the runs of states and keeps the heights.
    std::string Run(int steps, const std::set<int>& messagesAfter)
    {
        std::string states;
        mHeights.clear();
        for (int step = 1; step <= steps; ++step)
        {
            // A 40 in the set means after step 40, so the message arrives just before step 41.
            if (messagesAfter.count(step - 1))
                Message();
            Step();
            states += State();
            // Index i holds the height after step i + 1, as the vector starts at 0 and the steps
            // at 1.
            mHeights.push_back(Height());
        }
        return Runs(states);
    }

    static std::string Runs(const std::string& states)
    {
        std::ostringstream runs;
        // The loop has no increment of its own: j always ends beyond i, and i then jumps to the
        // start of the next run. "ooO" becomes "o2 O1".
        for (size_t i = 0; i < states.size();)
        {
            size_t j = i;
            while (j < states.size() && states[j] == states[i])
                ++j;
            runs << (i ? " " : "") << states[i] << (j - i);
            i = j;
        }
        return runs.str();
    }

    // Both ends are included: Range(0, 19) gives 20 messages, one before each of steps 1 to 20.
    static std::set<int> Range(int from, int to)
    {
        std::set<int> steps;
        for (int i = from; i <= to; ++i)
            steps.insert(i);
        return steps;
    }

    nox::GameObjectHandle mDoor;
    std::vector<float> mHeights;
};
} // namespace

TEST_F(DoorTest, EachTypeOpensAndClosesByItsRule)
{
    const struct
    {
        const char* what;
        int type;
        std::set<int> messagesAfter;
        int steps;
        // The counts add up to the steps of the case. For the toggle door, step 1 plays the sound
        // and steps 2 to 31 move it, so 31 is the first open one: o30. The second message comes
        // before step 41; 16 steps of delay and 30 of motion end at step 86, which already reads
        // closed: c45.
        const char* timeline;
        int slides; // sliding sounds played
        // The persist door gets 20 of its 30 steps of motion before the messages stop, so it turns
        // back at 2 * 20 / 30 = 1.33 units.
        float highest;
    } cases[] = {
        // The first step after the message plays the sound; the motion starts a step later.
        {"trigger: opens once and stays", GAME_DOOR_TRIGGER, {0}, 60, "o30 O30", 1, 2.0f},
        // A second message from rest waits the close delay, sounds, then closes.
        {"toggle: opens, then closes on the next message", GAME_DOOR_TOGGLE, {0, 40}, 100, "o30 O10 c45 C15", 2, 2.0f},
        {"toggle: a message while closing changes nothing",
         GAME_DOOR_TOGGLE,
         {0, 40, 60},
         100,
         "o30 O10 c45 C15",
         2,
         2.0f},
        // At rest open the next step starts the delay and moves one step, then waits.
        {"time limit: closes after its delay", GAME_DOOR_TIMELIMIT, {0}, 100, "o30 O1 c45 C24", 2, 2.0f},
        // Two thirds open when the region stops firing; it closes from there. One opening
        // sound, although the region fires in every step of the opening.
        {"persist: open while the region fires", GAME_DOOR_PERSIST, Range(0, 19), 70, "o20 O1 c36 C13", 2,
         2.0f * 20.0f / 30.0f},
        {"full persist: one message, then as time limit", GAME_DOOR_FULLPERSIST, {0}, 100, "o29 O1 c45 C25", 2, 2.0f},
        {"a type of 5 ignores messages", GAME_DOOR_NUM, {0, 10}, 40, "C40", 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
        Door().mDoorType = static_cast<u8>(c.type);
        // Sounds of the previous case would otherwise be added to this one's count.
        ForgetSounds();
        EXPECT_EQ(c.timeline, Run(c.steps, c.messagesAfter));
        EXPECT_EQ(c.slides, Played("DoorSlidingMedium.xml"));
        float highest = 0.0f;
        for (float height : mHeights)
            highest = std::max(highest, height);
        EXPECT_NEAR(c.highest, highest, 1e-4f);
        // Not every type ends closed: the trigger door stays open. For those that do, the height
        // must be exactly 0, with no rounding left over from the single steps.
        if (Door().IsClosed())
        {
            EXPECT_EQ(0.0f, Height()) << "back where it started";
        }
        EXPECT_FALSE(IsChannelPlaying(Door().mSlideChannel) && !Door().IsMoving()) << "a resting door is silent";
        Objects().DestroyObject(mDoor);
    }
}

TEST_F(DoorTest, AZeroDelayPlaysTheSoundFirstAndAZeroDurationMovesInOneStep)
{
    Message();
    // A delay of zero becomes a tiny one, so that the timer counts as running. The next step, much
    // longer than 0.001 s, uses it up and plays the sound.
    EXPECT_NEAR(0.001f, Door().mTriggerTimer, 1e-7f);
    Step();
    EXPECT_EQ(1, Played("DoorSlidingMedium.xml"));
    EXPECT_EQ(0.0f, Height()) << "the motion starts one step later";
    Step();
    // One step of motion: 2 units spread over 30 steps.
    EXPECT_NEAR(2.0f / 30.0f, Height(), 1e-5f);

    mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    // With no duration there are no steps in between to divide the way into; the door has to jump
    // from one end to the other.
    Door().mTimeTakenToOpen = 0.0f;
    Door().mTimeTakenToClose = 0.0f;
    Door().mDoorType = GAME_DOOR_TOGGLE;
    // Step 1 sounds and step 2 opens: o1. After the message behind step 6, steps 7 to 22 wait out
    // the close delay and step 23 closes the door, which leaves 4 closed steps of 26.
    EXPECT_EQ("o1 O5 c16 C4", Run(26, {0, 6}));
    for (float height : mHeights)
        EXPECT_TRUE(height == 0.0f || height == 2.0f) << height << " is no end of the motion";
    EXPECT_EQ(0.0f, Height());
}

TEST_F(DoorTest, MessagesToADoorThatIsOpeningOrOpen)
{
    SCOPED_TRACE("a toggle door opening: each message pauses it for its delay and sounds again");
    Door().mDoorType = GAME_DOOR_TOGGLE;
    Door().mDoorTriggerDelay = 0.1f; // 6 steps after the margin
    // Each message costs 7 steps of waiting. Steps 1 to 7 wait, 8 to 20 move, 21 to 27 wait again
    // and 28 to 44 finish: 13 + 17 = 30 steps of motion, and step 44 is the first open one.
    EXPECT_EQ("o43 O7", Run(50, {0, 20}));
    EXPECT_EQ(2, Played("DoorSlidingMedium.xml"));
    // The height after step 21, the first step of the second pause. Index 26 is the last step of
    // that pause and index 27 the first that moves again.
    const float paused = mHeights[20];
    EXPECT_EQ(paused, mHeights[21]);
    EXPECT_EQ(paused, mHeights[26]);
    EXPECT_LT(paused, mHeights[27]);

    // The traces share one scope, so a failure from here on also prints the ones set above.
    SCOPED_TRACE("a trigger door that is open sounds again after its delay and stays");
    mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    ForgetSounds();
    EXPECT_EQ("o30 O30", Run(60, {0, 40}));
    EXPECT_EQ(2, Played("DoorSlidingMedium.xml"));
    EXPECT_EQ(2.0f, Height());

    SCOPED_TRACE("a time-limit door triggered at rest open waits the trigger delay before its close delay");
    mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    Door().mDoorType = GAME_DOOR_TIMELIMIT;
    ForgetSounds();
    // Without the second message the door would show O1. The message arrives after step 31, its
    // trigger delay takes step 32, and only then does the close run begin, so the door closes one
    // step later and makes one sound more.
    EXPECT_EQ("o30 O2 c45 C23", Run(100, {0, 31}));
    EXPECT_EQ(3, Played("DoorSlidingMedium.xml"));
}

TEST_F(DoorTest, DissolvingDoorsFadeAndStopCollidingAndSwitchesCloseSilently)
{
    Door().mIsDissolve = true;
    Door().mDoorType = GAME_DOOR_TOGGLE;
    nox::GraphicsComponent& graphics = *mDoor->mGraphicsComponent;
    nox::CollisionDetComponent& collision = *mDoor->mCollisionDetComponent;
    Message();
    // One step for the sound and 15 of the 30 steps of the fade, hence a factor near 0.5. The
    // tolerance of 0.04 is a little more than one step of the fade, 1 / 30.
    Step(16);
    EXPECT_NEAR(0.5f, graphics.GetDissolveFactor(), 0.04f);
    EXPECT_TRUE(collision.IsEthereal());
    EXPECT_EQ(0.0f, Height()) << "a dissolving door does not slide";
    Step(20);
    EXPECT_TRUE(Door().IsOpen());
    // The factor runs from 1 for a solid door to 0 for one that is fully dissolved.
    EXPECT_EQ(0.0f, graphics.GetDissolveFactor());
    EXPECT_EQ(1, Played("DoorOpen.xml"));
    Message();
    // Closing takes 16 steps of delay and 30 of fading, so 60 are enough.
    Step(60);
    EXPECT_TRUE(Door().IsClosed());
    EXPECT_EQ(1.0f, graphics.GetDissolveFactor());
    EXPECT_FALSE(collision.IsEthereal());
    EXPECT_EQ(1, Played("DoorClose.xml"));
    EXPECT_EQ(0, Played("DoorSlidingMedium.xml"));

    mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    Door().mIsButton = true;
    Door().mDoorType = GAME_DOOR_TOGGLE;
    ForgetSounds();
    // The timeline is not compared; the run only has to be long enough to open and close once.
    Run(120, {0, 40});
    EXPECT_TRUE(Door().IsClosed());
    EXPECT_EQ(1, Played("SwitchActivate.xml"));
    EXPECT_EQ(0, Played("DoorSlidingMedium.xml")) << "a switch slides silently and closes silently";
}

TEST_F(DoorTest, TheStartStateIsACharacterCode)
{
    const struct
    {
        // The character itself is the value, not the digit it shows: "\x01" is code 1, while the
        // text "1" has code 49, which is neither open nor closed and so ends in '?'.
        const char* text;
        char code;
        char state;
        size_t warnings;
    } cases[] = {{"\x01", 1, 'O', 0}, {"\x02", 2, 'C', 0}, {"", 0, 'C', 0}, {"1", '1', '?', 1}};
    // The log is not cleared between the cases, so the expected count is a running total.
    size_t warnings = 0;
    for (const auto& c : cases)
    {
        // Cast so that the trace shows a number; codes 1 and 2 are not printable.
        SCOPED_TRACE(static_cast<int>(c.code));
        mDoor = Make("Door.xml", glm::vec3(0.0f, 1.0f, 0.0f));
        Door().ParseXMLElement("StartState", c.text, nullptr);
        EXPECT_EQ(c.code, Door().mStartState);
        Door().Init();
        EXPECT_EQ(c.state, State());
        warnings += c.warnings;
        EXPECT_EQ(warnings, test::Count(test::LogFile(), "DoorComponent::SetStartState | StartState is the character"));
        Step(40);
        EXPECT_EQ(0.0f, Height()) << "an open start does not move the door";
    }
}

TEST_F(DoorTest, AnOscillatingDoorPausesItsWaveAndOpensFromWhereItSwung)
{
    nox::GameObjectHandle door = Make("OscillatingDoor.xml");
    mDoor = door;
    OscillateComponent& wave = door->GetComponent<OscillateComponent>();
    Step(10);
    const float swungX = door->mPosition.x;
    ASSERT_NE(0.0f, swungX);
    Message();
    // The place where the wave had carried the door is taken when the message arrives, and the
    // slide starts from there. Without it the door would jump back to the middle first.
    EXPECT_EQ(swungX, Door().mStartOffset.x);
    Step(15);
    EXPECT_FALSE(wave.mActive);
    EXPECT_NEAR(swungX * 0.5f, door->mPosition.x, 0.05f) << "from the swung place towards the open one";
    Step(20);
    EXPECT_TRUE(Door().IsOpen());
    // The open place is counted from the door's original position, so the sideways swing is gone
    // by the end.
    EXPECT_EQ(glm::vec3(0.0f, 2.0f, 0.0f), door->mPosition);
    Message();
    Step(40);
    EXPECT_TRUE(Door().IsClosed());
    EXPECT_TRUE(wave.mActive) << "the wave goes on once the door is closed";
}

TEST_F(DoorTest, RandomTimesAreDrawnOpenTimeFirst)
{
    DoorComponent& door = Door();
    door.mRandomizeOpenTime = true;
    door.mRandomizeTriggerTime = true;
    door.mOpenTimeMin = 1.0f;
    door.mOpenTimeMax = 3.0f;
    door.mTriggerTimeMin = 0.5f;
    door.mTriggerTimeMax = 0.75f;
    plat::SRand(5);
    door.Init();
    // The same seed again, so the two draws below repeat the ones Init made. If Init drew the
    // delay first, both expected values would be wrong.
    plat::SRand(5);
    const float first = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f);
    const float second = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f);
    // The draw is scaled to 0..1, then to the range: a first draw of 16383 gives about 0.5 and so
    // about 2 s between 1 and 3.
    EXPECT_EQ(first * 2.0f + 1.0f, door.mTimeTakenToOpen);
    EXPECT_EQ(second * 0.25f + 0.5f, door.mDoorTriggerDelay);
}

TEST_F(DoorTest, SettingsAreWrittenInOrderAndRandomTimesAreLeftOut)
{
    nox::GameObject* master = mDoor->mMaster;
    // This is the archetype's own component, so the values set here change what instances are
    // compared with. The door made in SetUp keeps its old ones and therefore writes StartState and
    // TriggerName further down.
    DoorComponent& own = *master->FindComponent<DoorComponent>();
    own.mStartState = 1;
    own.mTriggerName = "Pad";
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // The element must hang in the document, or Print would leave it out.
    document.InsertEndChild(element);
    // True for the archetype's own component, which writes all its settings; the instance below
    // returns false and writes only its differences.
    EXPECT_TRUE(own.SaveXML(element, &document, master));
    std::vector<std::string> tags;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        tags.push_back(child->Name());
    EXPECT_EQ(
        (std::vector<std::string>{"DoorType", "ForceInitialPosition", "IsDissolve", "IsButton", "StartState",
                                  "RandomizeOpenTime", "RandomizeTriggerTime", "OriginalPosition", "TargetOffset",
                                  "TimeTakenToOpen", "TimeTakenToClose", "DoorTriggerDelay", "DoorCloseDelay",
                                  "TriggerName", "OpenTimeMin", "OpenTimeMax", "TriggerTimeMin", "TriggerTimeMax"}),
        tags);
    EXPECT_STREQ("GAME_DOOR_TRIGGER", element->FirstChildElement("DoorType")->GetText());

    // The printed file keeps the character code, and reading it back gives the same door.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    tinyxml2::XMLDocument reread;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, reread.Parse(printer.CStr()));
    DoorComponent copy;
    for (const tinyxml2::XMLElement* child = reread.FirstChildElement()->FirstChildElement(); child;
         child = child->NextSiblingElement())
        copy.ParseXMLElement(child->Name(), child->GetText() ? child->GetText() : "", child);
    EXPECT_EQ(1, copy.mStartState);
    EXPECT_EQ("Pad", copy.mTriggerName);
    EXPECT_EQ(own.mTargetOffset, copy.mTargetOffset);
    EXPECT_EQ(own.mDoorCloseDelay, copy.mDoorCloseDelay);

    DoorComponent& door = Door();
    door.mRandomizeOpenTime = true;
    // Differs from the archetype, yet must not be written, because the open time is marked as
    // random. The trigger delay is not, so its 4.0 is.
    door.mTimeTakenToOpen = 9.0f;
    door.mDoorTriggerDelay = 4.0f;
    tinyxml2::XMLElement* instance = document.NewElement("Component");
    EXPECT_FALSE(door.SaveXML(instance, &document, master));
    tags.clear();
    for (const tinyxml2::XMLElement* child = instance->FirstChildElement(); child; child = child->NextSiblingElement())
        tags.push_back(child->Name());
    EXPECT_EQ((std::vector<std::string>{"StartState", "RandomizeOpenTime", "OriginalPosition", "DoorTriggerDelay",
                                        "TriggerName"}),
              tags)
        << "a drawn open time is never written";
}

TEST_F(DoorTest, TheRecordBringsTheDoorBackMidMotion)
{
    Door().mDoorType = GAME_DOOR_TOGGLE;
    Message();
    Step(12);
    const DoorComponent* master = mDoor->mMaster->FindComponent<DoorComponent>();
    nox::MemoryPool pool(512);
    Door().SaveState(&pool, master, true);
    DoorComponent before;
    // CopyFrom brings the move timer along, but the other running values have to be copied by hand
    // for the comparison.
    before.CopyFrom(&Door());
    before.mCurrentState = Door().mCurrentState;
    before.mTargetState = Door().mTargetState;
    before.mOriginalPosition = Door().mOriginalPosition;
    before.mTriggerTimer = Door().mTriggerTimer;
    before.mCloseTimer = Door().mCloseTimer;
    before.mTriggered = Door().mTriggered;
    // Moves the live door well away from the recorded moment, so that equal values afterwards can
    // only come from the record.
    Run(60, {0, 45});
    // Reading has to start at the first byte of the record.
    pool.mReadPos = pool.mBegin;
    Door().LoadState(&pool, master);
    EXPECT_EQ(before.mMoveTimer, Door().mMoveTimer);
    EXPECT_EQ(before.mTargetState, Door().mTargetState);
    EXPECT_EQ(before.mCurrentState, Door().mCurrentState);
    EXPECT_EQ(before.mCloseTimer, Door().mCloseTimer);
    EXPECT_EQ(before.mTriggerTimer, Door().mTriggerTimer);
    EXPECT_EQ(before.mOriginalPosition, Door().mOriginalPosition);
    EXPECT_EQ(before.mTriggered, Door().mTriggered);

    // Writes over the first record, so the size below counts only the full one.
    pool.mWritePos = pool.mBegin;
    Door().SaveState(&pool, master, false);
    // 4 bytes of mask, 14 values of 4 bytes and 4 single bytes: 64 in all. The full record ignores
    // the archetype even though one is passed.
    EXPECT_EQ(4 + 8 * 4 + 2 + 6 * 4 + 2, pool.mWritePos - pool.mBegin) << "a full record: every field";
}
