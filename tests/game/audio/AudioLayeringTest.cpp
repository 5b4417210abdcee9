// Music layers: the level element, the fades (numeric, swapped bounds, no fade time), the
// OR of ANDs with early exit, IsFlipped, the five conditions over a level clock, keys and
// a synthetic hero travel record, and giving layers and conditions back.
#include "audio/AudioLayering.h"
#include "audio/AudioLayeringManager.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/KeyInput.h"
#include "core/MemoryPool.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/gameplay/HeroControlComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Factories are keyed by condition type, so this number must not clash with the game's own. It
// also has no entry in kAudioLayeringConditionTypes, which the last part of the write-back test
// relies on.
const int kCountingType = 100;
// Level-2 messages raise a box in the editor-enabled build only.
const int kOneBox = static_cast<int>(test::Boxes(1));

// A condition the test sets, which counts how often it was asked.
class CountingCondition : public nox::AudioLayeringBaseCondition
{
public:
    // The type has to match the key its factory is registered under; saving a layer reports
    // conditions by this number.
    CountingCondition() { mType = kCountingType; }
    void Load(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void Save(tinyxml2::XMLDocument&, tinyxml2::XMLElement&) const override {}
    // Returns the plain result and leaves mIsFlipped to the layer. Evaluate is const, which is why
    // the counter is mutable.
    bool Evaluate() const override
    {
        ++mAsked;
        return mResult;
    }
    bool mResult = false;
    mutable int mAsked = 0;
};

// Adds an input and a layering manager to the sound test world. A test parses a layer from XML,
// starts its music on a channel where it needs one, calls the manager's Update once per step and
// reads the volume back from the audio platform. Conditions are driven by writing the level clock,
// the key arrays or the hero's travel record directly.
class AudioLayeringTest : public soundtest::GameSoundTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below use its System and enum tables. The
        // manager in turn must exist before the factories are added, since Layering() dereferences
        // it.
        GameSoundTest::SetUp();
        nox::System* system = nox::System::Instance();
        system->mInput = new nox::Input();
        system->mAudioLayeringManager = new nox::AudioLayeringManager();
        AddAudioLayeringConditionEnum(*system->mStringToEnum);
        AddAudioLayeringConditionFactories();
        nox::AddFactory(new nox::Factory<nox::AudioLayeringBaseCondition, CountingCondition>(kCountingType, 8),
                        Layering().mConditionFactories);
        // Messages raised during set-up are dropped, so the tests count only their own.
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        // The manager goes before the input and before the base world, the reverse of SetUp. Both
        // pointers are cleared so that the base TearDown finds no dangling ones.
        delete system->mAudioLayeringManager;
        system->mAudioLayeringManager = nullptr;
        delete system->mInput;
        system->mInput = nullptr;
        GameSoundTest::TearDown();
    }

    static nox::AudioLayeringManager& Layering() { return *nox::System::Instance()->mAudioLayeringManager; }
    // Writes the level clock directly, so a test can jump to any time without running steps.
    static void SetClock(float seconds) { nox::System::Instance()->mFrameRateController->mLevelClock = seconds; }
    static void SetKey(int key, bool now, bool before)
    {
        nox::Input* input = nox::System::Instance()->mInput;
        // The two arrays hold this step and the one before. Down now but not before is a fresh
        // press; down in both is a held key.
        input->mKeysNow[key] = now;
        input->mKeysBefore[key] = before;
    }

    // Parses `xml` (one "AudioLayering" element) into the manager; the layer of `name`.
    nox::AudioLayering* Parse(const std::string& xml, const char* name = "Music")
    {
        // The document dies when this function returns, so the layer must hold its own copies of
        // what it read. The result is null when the element produced no layer of that name.
        tinyxml2::XMLDocument document;
        EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml.c_str()));
        Layering().ParseXmlElement(document.RootElement());
        return Layering().FindLayer(HashString(name));
    }

    // A layer of the level's music playing at `volume`.
    nox::AudioLayering* Playing(const std::string& settings, float volume)
    {
        nox::AudioLayering* layer = Parse("<AudioLayering Name=\"Music\"><BGM>BGM_Theme.xml</BGM>" + settings +
                                          "</AudioLayering>");
        // An ASSERT macro needs a function that returns void, so the failure is recorded here and
        // null is returned for the caller to assert on.
        EXPECT_NE(nullptr, layer);
        if (!layer)
            return nullptr;
        // The channel starts at full volume and is set to the wanted one just below. A channel of
        // 0 means none, and a layer without a channel is not faded.
        layer->mChannel = mSounds->Play(layer->mBGM, nox::GameObjectHandle(), 1.0f, false, false, 0);
        EXPECT_NE(0u, layer->mChannel);
        Audio().SetVolume(layer->mChannel, volume);
        return layer;
    }

    static float Volume(const nox::AudioLayering& layer)
    {
        // If the platform writes nothing, the caller sees -1, a volume that no test expects.
        float volume = -1.0f;
        Audio().GetVolume(layer.mChannel, &volume);
        return volume;
    }

    template <class Condition> static u32 ConditionsInUse(int type)
    {
        // The count comes from the factory's allocator, so it shows whether conditions were really
        // given back. A factory of another class yields 999, which matches no expected count.
        auto* factory = dynamic_cast<nox::Factory<nox::AudioLayeringBaseCondition, Condition>*>(
            Layering().mConditionFactories.at(type));
        return factory ? factory->mAllocator->GetStats().mObjectsInUse : 999u;
    }
};

// A group without sub-conditions holds at once, so adding this makes a layer fade in; leaving it
// out makes it fade out.
const char* kAlways = "<Condition/>";

TEST_F(AudioLayeringTest, FadesStepTowardsTheirBoundsAndStopThere)
{
    struct Case
    {
        const char* what;
        const char* settings;
        bool conditionsHold;
        float start;
        int steps;
        float expected;
    };
    // One step changes the volume by (maximum - minimum) / fade time / 60, with bounds of 1 and 0
    // unless set. A two-second fade in moves 1 / 120 a step, so sixty steps take 0.5 to 1.0. With
    // a maximum of 0.2 and a minimum of 0.8 the step is -0.6 / 2 / 60 = -0.005, so the same fade
    // in falls from 0.8 to 0.795. The cases with 100 or 200 steps run well past the bound to show
    // that the volume stays there.
    const Case cases[] = {
        {"one step of a two-second fade in", "<FadeInTime>2</FadeInTime>", true, 0.5f, 1, 0.5f + 1.0f / 120.0f},
        {"sixty steps reach the maximum and stay", "<FadeInTime>2</FadeInTime>", true, 0.5f, 60, 1.0f},
        {"a fade out", "<FadeOutTime>1</FadeOutTime><MaxVolume>0.8</MaxVolume>", false, 0.5f, 1,
         0.5f - 0.8f / 60.0f},
        {"a fade out stops at the minimum", "<FadeOutTime>1</FadeOutTime><MinVolume>0.25</MinVolume>", false, 0.5f,
         100, 0.25f},
        {"swapped bounds: a fade in falls", "<FadeInTime>2</FadeInTime><MaxVolume>0.2</MaxVolume><MinVolume>0.8</MinVolume>",
         true, 0.8f, 1, 0.8f - 0.6f / 2.0f / 60.0f},
        {"swapped bounds: a fade in stops at MaxVolume",
         "<FadeInTime>2</FadeInTime><MaxVolume>0.2</MaxVolume><MinVolume>0.8</MinVolume>", true, 0.8f, 200, 0.2f},
        {"swapped bounds: a fade out rises to MinVolume",
         "<FadeOutTime>2</FadeOutTime><MaxVolume>0.2</MaxVolume><MinVolume>0.8</MinVolume>", false, 0.3f, 200, 0.8f},
        {"a volume outside the bounds comes back to the bound", "<FadeInTime>2</FadeInTime><MaxVolume>0.6</MaxVolume>",
         true, 0.9f, 1, 0.6f},
        {"no fade-in time: the maximum at once", "<MaxVolume>0.7</MaxVolume>", true, 0.1f, 1, 0.7f},
        {"no fade-out time: the minimum at once", "<MinVolume>0.3</MinVolume>", false, 0.9f, 1, 0.3f},
        {"no time and equal bounds: the bound, not 0/0",
         "<FadeInTime>0</FadeInTime><MaxVolume>0.4</MaxVolume><MinVolume>0.4</MinVolume>", true, 0.9f, 1, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share the name "Music", and a duplicate name keeps the first layer, so the old
        // one has to go.
        Layering().Clear();
        nox::AudioLayering* layer =
            Playing(std::string(c.settings) + (c.conditionsHold ? kAlways : ""), c.start);
        ASSERT_NE(nullptr, layer);
        for (int i = 0; i < c.steps; ++i)
            Layering().Update();
        const float volume = Volume(*layer);
        // Zero time with equal bounds is where 0 / 0 could arise; this check names that failure
        // plainly, ahead of the comparison.
        EXPECT_FALSE(std::isnan(volume));
        EXPECT_NEAR(c.expected, volume, 1e-5f);
        // Each case starts a channel of its own, so it is stopped before the next one begins.
        Audio().Stop(layer->mChannel);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(AudioLayeringTest, TheMasterFactorScalesWhatAFadeSets)
{
    nox::AudioLayering* layer = Playing("<MaxVolume>0.8</MaxVolume><Condition/>", 0.0f);
    ASSERT_NE(nullptr, layer);
    // There is no fade-in time, so a single update goes straight to the maximum, and the channel
    // gets 0.8 * 0.5 = 0.4.
    Layering().mMasterFactor = 0.5f;
    Layering().Update();
    EXPECT_NEAR(0.4f, Volume(*layer), 1e-6f);
}

TEST_F(AudioLayeringTest, ALayerReadsItsSettingsAndConditionGroups)
{
    nox::AudioLayering* layer = Parse(R"(<AudioLayering Label="Music">
        <BGM>BGM_Theme.xml</BGM><FadeInTime>1.5</FadeInTime><FadeOutTime>3</FadeOutTime>
        <MaxVolume>0.9</MaxVolume><MinVolume>0.1</MinVolume><InitialVolume>0.25</InitialVolume>
        <Condition>
          <SubCondition Type="CONDITION_TIME_ELAPSED"><TimeToTrigger>30</TimeToTrigger></SubCondition>
          <Note>skipped quietly</Note>
          <SubCondition Type="CONDITION_DISTANCE_MOVED"><Distance>5</Distance><Time>2</Time><Other>9</Other></SubCondition>
        </Condition>
        <Condition><SubCondition Type="CONDITION_HAS_STR_TARGET"><IsFlipped>1</IsFlipped></SubCondition></Condition>
        <Condition><SubCondition Type="CONDITION_HAS_STR_OBJECT"/></Condition>
      </AudioLayering>)");
    ASSERT_NE(nullptr, layer) << "the first attribute names the layer, whatever it is called";
    EXPECT_EQ("BGM_Theme.xml", layer->mBGM);
    EXPECT_EQ(1.5f, layer->mFadeInTime);
    EXPECT_EQ(3.0f, layer->mFadeOutTime);
    EXPECT_EQ(0.9f, layer->mMaxVolume);
    EXPECT_EQ(0.1f, layer->mMinVolume);
    EXPECT_EQ(0.25f, layer->mInitialVolume);
    ASSERT_EQ(3u, layer->mConditionGroups.size());
    // The Note element between the sub-conditions neither becomes a condition nor raises a box;
    // the same goes for Other inside the second one.
    ASSERT_EQ(2u, layer->mConditionGroups[0].size());
    const auto* time = dynamic_cast<ConditionTimeElapsed*>(layer->mConditionGroups[0][0]);
    const auto* distance = dynamic_cast<ConditionDistanceTravelled*>(layer->mConditionGroups[0][1]);
    ASSERT_NE(nullptr, time);
    ASSERT_NE(nullptr, distance);
    EXPECT_EQ(30.0f, time->mTimeToTrigger);
    EXPECT_EQ(5.0f, distance->mDistance);
    EXPECT_EQ(2.0f, distance->mTime);
    // The element does not name the hero; the condition brings this name as its default.
    EXPECT_EQ(HashString("Hero"), distance->mHeroNameHash);
    ASSERT_EQ(1u, layer->mConditionGroups[1].size());
    EXPECT_EQ(CONDITION_HAS_STR_TARGET, layer->mConditionGroups[1][0]->mType);
    EXPECT_TRUE(layer->mConditionGroups[1][0]->mIsFlipped);
    EXPECT_EQ(CONDITION_HAS_STR_OBJECT, layer->mConditionGroups[2][0]->mType);
    // Without an IsFlipped element a condition is not flipped.
    EXPECT_FALSE(layer->mConditionGroups[2][0]->mIsFlipped);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(AudioLayeringTest, BadElementsAreLoggedAndTheRestIsRead)
{
    struct Case
    {
        const char* what;
        const char* xml;
        const char* message;
        size_t groups;     // of the layer "Music", when it exists
        size_t conditions; // in its first group
    };
    // Only the element without a name yields no layer. In the others the faulty part is reported
    // and reading goes on: the sub-condition after the one without a type is still added, and an
    // unknown type name still produces one condition.
    const Case cases[] = {
        {"no name", "<AudioLayering><BGM>x</BGM></AudioLayering>",
         "Missing 'Name' Attribute for AudioLayeringManager::ParseXmlElement", 0, 0},
        {"an unknown setting", "<AudioLayering Name=\"Music\"><Tempo>3</Tempo><Condition/></AudioLayering>",
         "Unrecognized tag in AudioLayering::ParseXmlElement", 1, 0},
        {"a sub-condition without type",
         "<AudioLayering Name=\"Music\"><Condition><SubCondition/><SubCondition Type=\"CONDITION_KEY_INPUT\"/>"
         "</Condition></AudioLayering>",
         "Subcondition missing 'Type' attribute in AudioLayering::ParseXmlElement", 1, 1},
        {"a type name nobody knows becomes the time condition",
         "<AudioLayering Name=\"Music\"><Condition><SubCondition Type=\"CONDITION_HUMMING\"/></Condition>"
         "</AudioLayering>",
         "CONDITION_HUMMING", 1, 1},
        {"a volume that is not a number", "<AudioLayering Name=\"Music\"><MaxVolume>loud</MaxVolume></AudioLayering>",
         "MaxVolume 'loud' is not a number", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layering().Clear();
        test::Caught().Clear();
        nox::AudioLayering* layer = Parse(c.xml);
        // The expected count follows the build, so the same check works whether or not these
        // messages raise boxes.
        EXPECT_EQ(kOneBox, test::BoxesContaining(c.message));
        if (!layer)
            continue;
        EXPECT_EQ(1.0f, layer->mMaxVolume) << "a bad number keeps the default";
        ASSERT_EQ(c.groups, layer->mConditionGroups.size());
        // A layer without groups has no first group to index.
        if (c.groups)
        {
            EXPECT_EQ(c.conditions, layer->mConditionGroups[0].size());
        }
    }
    Layering().Clear();
    test::Caught().Clear();
    // A null element must be reported, not dereferenced.
    Layering().ParseXmlElement(nullptr);
    EXPECT_EQ(kOneBox, test::BoxesContaining("Invalid element* passed in to AudioLayeringManager::ParseXmlElement"));
}

TEST_F(AudioLayeringTest, ADuplicateNameKeepsTheFirstLayerAndGivesTheSecondsConditionsBack)
{
    Parse("<AudioLayering Name=\"Music\"><BGM>First.xml</BGM><Condition>"
          "<SubCondition Type=\"CONDITION_TIME_ELAPSED\"/></Condition></AudioLayering>");
    // The second layer has two conditions where the first has one, so the counts below tell which
    // layer was kept.
    const std::string second = "<AudioLayering Name=\"Music\"><BGM>Second.xml</BGM><Condition>"
                               "<SubCondition Type=\"CONDITION_TIME_ELAPSED\"/><SubCondition Type=\"CONDITION_TIME_ELAPSED\"/>"
                               "</Condition></AudioLayering>";
    test::Caught().Clear();
    nox::AudioLayering* layer = Parse(second);
    ASSERT_EQ(1u, Layering().mLayers.size());
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("First.xml", layer->mBGM);
    EXPECT_EQ(1u, layer->mConditionGroups[0].size());
    EXPECT_EQ(kOneBox, test::BoxesContaining("'Music' exists already"));
    // Three conditions were described in all; a count above one would mean that the rejected layer
    // still held its own.
    EXPECT_EQ(1u, ConditionsInUse<ConditionTimeElapsed>(CONDITION_TIME_ELAPSED)) << "only the first layer's condition is taken";

    Layering().Clear();
    EXPECT_TRUE(Layering().mLayers.empty());
    EXPECT_EQ(0u, ConditionsInUse<ConditionTimeElapsed>(CONDITION_TIME_ELAPSED)) << "Clear gives every condition back";
}

TEST_F(AudioLayeringTest, AConditionTypeWithoutFactoryIsSkipped)
{
    nox::AudioLayering layer(Layering().mConditionFactories);
    // No factory is registered for 77. The call asserts once and returns null, and it must not
    // leave an empty group behind, because an empty group always holds.
    EXPECT_EQ(nullptr, layer.AddCondition(77));
    EXPECT_TRUE(layer.mConditionGroups.empty());
    EXPECT_EQ(1u, test::Caught().asserts.size());
    // With no group present, adding a known condition creates the first group by itself.
    EXPECT_NE(nullptr, layer.AddCondition(kCountingType));
    ASSERT_EQ(1u, layer.mConditionGroups.size());
    EXPECT_EQ(1u, layer.mConditionGroups[0].size());
}

TEST_F(AudioLayeringTest, EmptyAndMissingConditionGroups)
{
    nox::AudioLayering* empty = Playing("<FadeInTime>1</FadeInTime><FadeOutTime>1</FadeOutTime><Condition/>", 0.5f);
    ASSERT_NE(nullptr, empty);
    // The conditions of a group are ANDed, and an AND over nothing is true; the groups are ORed,
    // and an OR over nothing is false. That is why an empty group and a missing one send the
    // volume in opposite directions, here by 1 / 60 in one step.
    EXPECT_TRUE(empty->ConditionsMet()) << "an empty group always holds";
    Layering().Update();
    EXPECT_GT(Volume(*empty), 0.5f);

    Layering().Clear();
    nox::AudioLayering* none = Playing("<FadeInTime>1</FadeInTime><FadeOutTime>1</FadeOutTime>", 0.5f);
    ASSERT_NE(nullptr, none);
    EXPECT_FALSE(none->ConditionsMet()) << "a layer without groups never holds";
    Layering().Update();
    EXPECT_LT(Volume(*none), 0.5f);
}

TEST_F(AudioLayeringTest, GroupsAreOredAndTheirConditionsAndedWithEarlyExit)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<bool>> groups; // each condition's result
        bool flipped;                          // IsFlipped on every condition
        bool met;
        std::vector<std::vector<int>> asked;
    };
    // The expected counts show where testing stops: 0 marks a condition that was never asked. In
    // the last case the results are false and true, and both pass when flipped. A plain negation
    // would turn the true into a failure, so this case tells the two apart.
    const Case cases[] = {
        {"a group fails at its first failing condition", {{false, true}}, false, false, {{1, 0}}},
        {"the first group that holds ends the test", {{true, true}, {true}}, false, true, {{1, 1}, {0}}},
        {"a failing group lets the next one decide", {{true, false, true}, {true}}, false, true, {{1, 1, 0}, {1}}},
        {"no group holds", {{false}, {true, false}}, false, false, {{1}, {1, 1}}},
        {"IsFlipped passes whatever Evaluate says", {{false, true}}, true, true, {{1, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The layer lives for one pass of the loop, and its destructor returns the conditions to
        // their factory. The pointers in `made` are therefore good only within the pass.
        nox::AudioLayering layer(Layering().mConditionFactories);
        std::vector<std::vector<CountingCondition*>> made;
        for (const std::vector<bool>& group : c.groups)
        {
            // AddCondition appends to the last group, so a new group is opened before its
            // conditions are added.
            layer.mConditionGroups.emplace_back();
            made.emplace_back();
            for (bool result : group)
            {
                // The cast is unchecked because the factory under kCountingType makes
                // CountingCondition objects.
                auto* condition = static_cast<CountingCondition*>(layer.AddCondition(kCountingType));
                condition->mResult = result;
                condition->mIsFlipped = c.flipped;
                made.back().push_back(condition);
            }
        }
        EXPECT_EQ(c.met, layer.ConditionsMet());
        for (size_t g = 0; g < made.size(); ++g)
            for (size_t i = 0; i < made[g].size(); ++i)
                EXPECT_EQ(c.asked[g][i], made[g][i]->mAsked) << "group " << g << " condition " << i;
    }
    EXPECT_EQ(0u, ConditionsInUse<CountingCondition>(kCountingType)) << "each layer gave its conditions back";
}

TEST_F(AudioLayeringTest, TimeOrAHeldKeyFadesALayerIn)
{
    nox::AudioLayering* layer = Parse(R"(<AudioLayering Name="Music"><Condition>
        <SubCondition Type="CONDITION_TIME_ELAPSED"><TimeToTrigger>30</TimeToTrigger></SubCondition></Condition>
        <Condition><SubCondition Type="CONDITION_KEY_INPUT"><Key Name="NOX_KEY_Q"/></SubCondition></Condition>
      </AudioLayering>)");
    ASSERT_NE(nullptr, layer);
    struct Case
    {
        float clock;
        bool q;
        bool met;
    };
    // The two groups are alternatives. At 29.9 without the key neither holds; at 10 the key alone
    // is enough; at exactly 30 the time alone is, so that bound is inclusive.
    const Case cases[] = {{0.0f, false, false}, {29.9f, false, false}, {10.0f, true, true}, {30.0f, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << " Q " << c.q);
        SetClock(c.clock);
        // The key is down in both steps: this condition names no activation type, and being held
        // satisfies it.
        SetKey(NOX_KEY_Q, c.q, c.q);
        EXPECT_EQ(c.met, layer->ConditionsMet());
    }
}

TEST_F(AudioLayeringTest, KeyConditionsAskTheirBindingAsTheirTypeSays)
{
    nox::AudioLayering* layer = Parse(R"(<AudioLayering Name="Music"><Condition>
        <SubCondition Type="CONDITION_KEY_INPUT"><Key Value="NOX_KEY_SPACE"/><Type>NOX_KEY_IS_TRIGGERED</Type></SubCondition>
      </Condition></AudioLayering>)");
    ASSERT_NE(nullptr, layer);
    const auto* key = dynamic_cast<ConditionKeyInput*>(layer->mConditionGroups[0][0]);
    ASSERT_NE(nullptr, key);
    ASSERT_NE(nullptr, key->mBinding);
    EXPECT_EQ(NOX_KEY_INPUT_KEYBOARD, key->mBinding->GetKind());
    EXPECT_EQ(NOX_KEY_SPACE, key->mBinding->GetCode());
    // Down now and up in the step before is what NOX_KEY_IS_TRIGGERED asks for, so the condition
    // holds for one step per press.
    SetKey(NOX_KEY_SPACE, true, false);
    EXPECT_TRUE(layer->ConditionsMet()) << "the step Space goes down";
    SetKey(NOX_KEY_SPACE, true, true);
    EXPECT_FALSE(layer->ConditionsMet()) << "held, no longer triggered";

    struct Case
    {
        const char* what;
        const char* settings;
        const char* message; // null: no message
        bool bound;
    };
    // The key's name is taken from an attribute, whatever that is called, so the text inside a Key
    // element does not count. An unknown name leaves the condition unbound without a message,
    // while a second Key is reported and the condition stays bound.
    const Case cases[] = {
        {"a mouse button", "<Key Button=\"NOX_INPUT_MOUSE_1\"/>", nullptr, true},
        {"a Key element without attribute", "<Key>NOX_KEY_Q</Key>", "names no key", false},
        {"a name that is neither key nor button", "<Key Name=\"PEDAL\"/>", nullptr, false},
        {"a second Key", "<Key Name=\"NOX_KEY_Q\"/><Key Name=\"NOX_KEY_E\"/>", "Duplicate input key detected", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layering().Clear();
        test::Caught().Clear();
        nox::AudioLayering* parsed = Parse(std::string("<AudioLayering Name=\"Music\"><Condition>"
                                                       "<SubCondition Type=\"CONDITION_KEY_INPUT\">") +
                                           c.settings + "</SubCondition></Condition></AudioLayering>");
        ASSERT_NE(nullptr, parsed);
        const auto* condition = dynamic_cast<ConditionKeyInput*>(parsed->mConditionGroups[0][0]);
        ASSERT_NE(nullptr, condition);
        EXPECT_EQ(c.bound, condition->mBinding != nullptr);
        if (c.message)
            EXPECT_EQ(kOneBox, test::BoxesContaining(c.message));
        else
            EXPECT_TRUE(test::Caught().errorBoxes.empty());
        // None of the keys named in these cases is down. A condition without a binding has to
        // answer false as well, rather than follow a null pointer.
        EXPECT_FALSE(condition->Evaluate());
    }
}

TEST_F(AudioLayeringTest, DistanceConditionReadsTheHerosRecentTravel)
{
    ConditionDistanceTravelled condition;
    condition.mDistance = 5.0f;
    condition.mTime = 2.0f;
    SetClock(10.0f);
    // The condition looks the hero up by name when it is asked, so it can be evaluated before a
    // hero exists.
    EXPECT_FALSE(condition.Evaluate()) << "no hero";

    const nox::GameObjectHandle hero = Make("Walker.xml");
    hero->SetName("Hero");
    // The walker has no travel record of its own; the component added here holds it.
    HeroControlComponent* control = static_cast<HeroControlComponent*>(hero->AddComponent(GAME_CT_HEROCONTROL));
    ASSERT_NE(nullptr, control);
    struct Case
    {
        const char* what;
        std::map<float, float> record;
        float clock;
        bool expected;
    };
    // The record maps a time to the total distance so far. The condition subtracts the total at
    // the first entry inside the window from the latest one. At clock 10 with a window of 2 that
    // is 6 - 1 = 5, which just meets the distance of 5; starting from 1.5 gives 4.5 and fails. An
    // entry at 7.9 lies before the window and is not used, though it would have given 6.
    const Case cases[] = {
        {"an empty record", {}, 10.0f, false},
        {"exactly the distance since clock - 2", {{7.5f, 0.0f}, {8.0f, 1.0f}, {9.0f, 4.0f}, {10.0f, 6.0f}}, 10.0f, true},
        {"a little short of it", {{7.5f, 0.0f}, {8.0f, 1.5f}, {9.0f, 4.0f}, {10.0f, 6.0f}}, 10.0f, false},
        {"the first entry at or after clock - 2 counts", {{7.9f, 0.0f}, {8.1f, 1.5f}, {10.0f, 6.0f}}, 10.0f, false},
        {"nothing since clock - 2", {{1.0f, 0.0f}, {5.0f, 20.0f}}, 10.0f, false},
        {"early in the level the window starts at 0", {{0.35f, 0.0f}, {1.0f, 5.0f}}, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case replaces the whole record, so nothing is left over from the one before.
        control->mDistanceHistory = c.record;
        SetClock(c.clock);
        EXPECT_EQ(c.expected, condition.Evaluate());
    }
}

TEST_F(AudioLayeringTest, TheTravelRecordGrowsPerStepAndShrinksOnRewind)
{
    HeroControlComponent control;
    // The first argument is the key in the record and the second is added to a running total at a
    // hundredth of its value: 100 gives 1.0, and the following 50 raises that to 1.5.
    control.AddTravel(0.35f, 100.0f);
    control.AddTravel(0.4f, 50.0f);
    ASSERT_EQ(2u, control.mDistanceHistory.size());
    EXPECT_FLOAT_EQ(1.0f, control.mDistanceHistory.at(0.35f));
    EXPECT_FLOAT_EQ(1.5f, control.mDistanceHistory.at(0.4f));
    // Only the first call found the record empty, so the message appears once.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Container empty"));

    nox::MemoryPool pool(64);
    // Saving and loading once leaves the entry at 0.35 and removes the later one at 0.4, which is
    // how the record shrinks during a rewind.
    control.SaveState(&pool, nullptr, false);
    control.LoadState(&pool, nullptr);
    ASSERT_EQ(1u, control.mDistanceHistory.size());
    EXPECT_EQ(0.35f, control.mDistanceHistory.begin()->first);
}

TEST_F(AudioLayeringTest, StreamGunConditionsFailWithoutHeroGunOrTarget)
{
    ConditionSTRTarget target;
    ConditionSTRObject object;
    // There is no hero yet. Both conditions must answer false here and again once a hero without a
    // gun exists, since each link on the way to the gun may be missing.
    EXPECT_FALSE(target.Evaluate());
    EXPECT_FALSE(object.Evaluate());
    const nox::GameObjectHandle hero = Make("Walker.xml");
    hero->SetName("Hero");
    EXPECT_FALSE(target.Evaluate()) << "a hero without a gun";
    EXPECT_FALSE(object.Evaluate());
}

// Everything a layer read from its element, as one line per setting and condition.
std::string Describe(const nox::AudioLayering& layer)
{
    std::ostringstream out;
    out << layer.mName << " " << layer.mBGM << " " << layer.mFadeInTime << " " << layer.mFadeOutTime << " "
        << layer.mMaxVolume << " " << layer.mMinVolume << " " << layer.mInitialVolume << "\n";
    for (const std::vector<nox::AudioLayeringBaseCondition*>& group : layer.mConditionGroups)
    {
        out << "group\n";
        for (const nox::AudioLayeringBaseCondition* condition : group)
        {
            // Type and flip belong to each condition, and the casts below add what the particular
            // classes read. A class without settings of its own gets only this part.
            out << "  type " << condition->mType << " flipped " << condition->mIsFlipped;
            if (const auto* time = dynamic_cast<const ConditionTimeElapsed*>(condition))
                out << " after " << time->mTimeToTrigger;
            if (const auto* distance = dynamic_cast<const ConditionDistanceTravelled*>(condition))
                out << " distance " << distance->mDistance << " in " << distance->mTime;
            if (const auto* key = dynamic_cast<const ConditionKeyInput*>(condition))
            {
                out << " activation " << key->mActivation;
                // An unbound key condition prints no binding, so one that was lost or gained on
                // the way through the file changes the text.
                if (key->mBinding)
                    out << " binding " << key->mBinding->GetKind() << ":" << key->mBinding->GetCode();
            }
            out << "\n";
        }
    }
    return out.str();
}

TEST_F(AudioLayeringTest, LayersWrittenBackAreReadAsTheSame)
{
    // The layer covers the five condition types and the awkward cases: an empty group between two
    // full ones, a mouse button, and a key condition without any key.
    Parse(R"(<AudioLayering Name="Music">
        <BGM>BGM_Theme.xml</BGM><FadeInTime>2.5</FadeInTime><FadeOutTime>0.75</FadeOutTime>
        <MaxVolume>0.8</MaxVolume><MinVolume>0.1</MinVolume><InitialVolume>0.3</InitialVolume>
        <Condition>
          <SubCondition Type="CONDITION_TIME_ELAPSED"><TimeToTrigger>12.5</TimeToTrigger><IsFlipped>1</IsFlipped></SubCondition>
          <SubCondition Type="CONDITION_DISTANCE_MOVED"><Distance>4</Distance><Time>1.5</Time></SubCondition>
        </Condition>
        <Condition/>
        <Condition>
          <SubCondition Type="CONDITION_KEY_INPUT"><Key Name="NOX_KEY_M"/><Type>NOX_KEY_IS_TRIGGERED</Type><IsFlipped>1</IsFlipped></SubCondition>
          <SubCondition Type="CONDITION_KEY_INPUT"><Key Name="NOX_INPUT_MOUSE_2"/><Type>NOX_KEY_IS_RELEASED</Type></SubCondition>
          <SubCondition Type="CONDITION_KEY_INPUT"><Type>NOX_KEY_IS_RELEASED</Type></SubCondition>
          <SubCondition Type="CONDITION_HAS_STR_TARGET"/>
          <SubCondition Type="CONDITION_HAS_STR_OBJECT"><IsFlipped>1</IsFlipped></SubCondition>
        </Condition>
      </AudioLayering>)");
    Parse(R"(<AudioLayering Name="Pulse"><BGM>Loop.xml</BGM></AudioLayering>)", "Pulse");
    std::vector<std::string> read;
    for (const auto& entry : Layering().mLayers)
        read.push_back(Describe(*entry.second));
    ASSERT_EQ(2u, read.size());

    // Written over a level that held a layer already: it is replaced, not kept beside.
    tinyxml2::XMLDocument document;
    // Another element stands between the two old layers, so removing them cannot rely on their
    // being neighbours.
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<Level><AudioLayering Name=\"Old\"/><Init/><AudioLayering Name=\"Older\"/></Level>"));
    tinyxml2::XMLElement* root = document.RootElement();
    Layering().SaveXml(document, *root, kAudioLayeringConditionTypes);
    // Without this the layers would still be present when the elements are read again. Each would
    // count as a duplicate, the first would be kept, and the comparison would prove nothing.
    Layering().Clear();
    int elements = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("AudioLayering"); e;
         e = e->NextSiblingElement("AudioLayering"), ++elements)
        Layering().ParseXmlElement(e);
    // The two layers just written are the only ones left; "Old" and "Older" are gone from the
    // level.
    EXPECT_EQ(2, elements);
    std::vector<std::string> again;
    for (const auto& entry : Layering().mLayers)
        again.push_back(Describe(*entry.second));
    EXPECT_EQ(read, again);
    // Both kinds of binding and the flip of a key condition came through.
    ASSERT_EQ(2u, again.size());
    // The texts are joined so that the checks do not depend on which layer comes first in the
    // container.
    const std::string all = again[0] + again[1];
    // This is the flipped, triggered M key with its keyboard binding; the next check finds the
    // mouse button, which waits for release and has the other kind of binding.
    EXPECT_NE(std::string::npos, all.find("type 2 flipped 1 activation 1 binding 0:")) << all;
    EXPECT_NE(std::string::npos, all.find("activation 2 binding 1:")) << all;
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    // A condition whose type has no name is left out and said so.
    Layering().FindLayer(HashString("Pulse"))->AddCondition(kCountingType);
    tinyxml2::XMLDocument unnamed;
    unnamed.InsertEndChild(unnamed.NewElement("Level"));
    Layering().SaveXml(unnamed, *unnamed.RootElement(), kAudioLayeringConditionTypes);
    // The message names the layer and the type number, which is enough to find the condition that
    // was left out.
    EXPECT_EQ(kOneBox, test::BoxesContaining("AudioLayering::SaveXmlElement | Layer Pulse: condition type 100"));
}

TEST_F(AudioLayeringTest, ResetVolumesRestoresInitialVolumesAndForgetsChannels)
{
    nox::AudioLayering* layer = Playing("<InitialVolume>0.3</InitialVolume><Condition/>", 0.9f);
    ASSERT_NE(nullptr, layer);
    // The handle is copied first, because ResetVolumes clears the layer's own, while the channel
    // itself can still be asked for its volume.
    const plat::ChannelHandle channel = layer->mChannel;
    Layering().ResetVolumes();
    EXPECT_EQ(0u, layer->mChannel);
    float volume = 0.0f;
    Audio().GetVolume(channel, &volume);
    EXPECT_FLOAT_EQ(0.3f, volume);
    // The layer's condition holds and it has no fade-in time, so if it were still tied to the
    // channel this update would set the volume to the maximum at once.
    Layering().Update();
    Audio().GetVolume(channel, &volume);
    EXPECT_FLOAT_EQ(0.3f, volume) << "a layer without channel fades nothing";
}
} // namespace
