// Level2 on a real display, played as a player first plays it: W runs the hero over the
// switch, across the turning disc and past the guard onto the lift; as it rises the blast
// breaks the bridge beyond the shaft's doorway, and the hero, still holding W, walks out of
// the doorway into the pit below and dies there. Q alone, back into the doorway, and W walk
// the hero into the pit again. Q played back past the bridge's breaking brings the bridge
// back, E forward again until the hero stands level with the doorway keeps it standing
// (the rewind's lines in the log say where the lift stands as the playback passes), and W
// walks the hero out, time running again, over the bridge and into the goal.
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "LevelRoutes.h"

namespace
{
const char* const kLevel2Done = "GameplayState::OnLevelComplete | level2.xml completed, next level3.xml";
const char* const kBroken = "FractureComponent::Fracture | \"Bridge\" breaks";
const char* const kPitDeath = "KillOnTouchComponent::OnCollision | PitSpikes";
// The doorway's sill and the bridge's top. The lift's top stands 40 below it at rest, and
// the blast falls as the hero steps onto it.
constexpr float kSill = 2.0f;
constexpr float kAtRest = kSill - 39.5f;
// Where the lift stands.
constexpr float kLiftColumn = 46.0f;
// The playback writes its line every tenth frame it plays; the hero, running, moves a
// little more than a unit a frame.
constexpr int kLineFrames = 10;
constexpr float kFrameReach = 1.25f;

// The places in the last playback line of the log past `from` characters, empty before
// there is one.
std::vector<test::LoggedPlace> LastPlayedBackPlaces(const std::string& log, size_t from)
{
    return test::PlacesAtLast(log, test::kPlayingBack, from);
}

// The lift stands at x 0, z 46, the only column it moves in, with its top one above its
// centre.
bool IsLift(const test::LoggedPlace& place)
{
    return place.x == 0.0f && place.z == kLiftColumn;
}

// The lift's top in the last playback line past `from`, NaN before there is one.
float PlayedBackLiftTop(const std::string& log, size_t from)
{
    for (const test::LoggedPlace& place : LastPlayedBackPlaces(log, from))
        if (IsLift(place))
            return place.y + 1.0f;
    return std::nanf("");
}

// Where the hero stands along the way (its z) in the last playback line past `from`, NaN
// before there is one or while the hero lies dead (the lift is first then).
float PlayedBackHeroZ(const std::string& log, size_t from)
{
    const std::vector<test::LoggedPlace> places = LastPlayedBackPlaces(log, from);
    return places.empty() || IsLift(places.front()) ? std::nanf("") : places.front().z;
}

// Holds `key` until the lift's top in a playback line written since satisfies `reached`.
template <class Reached> bool HoldKeyUntilLift(test::GameProcess& run, const std::string& key, Reached reached)
{
    const size_t from = run.LogText().size();
    if (!test::FocusGame(run))
        return false;
    test::Shell("xdotool keydown " + key);
    const bool done = run.WaitFor([&] { return reached(PlayedBackLiftTop(run.LogText(), from)); });
    test::Shell("xdotool keyup " + key);
    return done;
}

// Presses `key` (Q or E) in short presses until what `read` finds in the playback lines
// written since (the lift's top, the hero's place) satisfies `reached`.
template <class Reached>
bool PressKeyUntil(test::GameProcess& run, const std::string& key, float (*read)(const std::string&, size_t),
                   Reached reached)
{
    const size_t from = run.LogText().size();
    return test::PressKeyUntil(run, key, [&] { return reached(read(run.LogText(), from)); });
}
template <class Reached> bool PressKeyUntilLift(test::GameProcess& run, const std::string& key, Reached reached)
{
    return PressKeyUntil(run, key, &PlayedBackLiftTop, reached);
}
template <class Reached> bool PressKeyUntilHero(test::GameProcess& run, const std::string& key, Reached reached)
{
    return PressKeyUntil(run, key, &PlayedBackHeroZ, reached);
}

bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    return test::StepReached(run, reached, "level2", step);
}

// W from the level's start onto the lift and out of the doorway: the bridge broke as the
// lift rose, and the hero dies in the pit below the doorway.
bool RideIntoThePit(test::GameProcess& run)
{
    const size_t completed = run.Count(kLevel2Done);
    const size_t broken = run.Count(kBroken);
    const size_t pit = run.Count(kPitDeath);
    if (!Reached(test::HoldKeyUntil(run, "w", test::kRewinding), run, "the pit below the doorway, the rewind started"))
        return false;
    if (run.Count(kLevel2Done) != completed || run.Count(kBroken) == broken || run.Count(kPitDeath) == pit)
    {
        ADD_FAILURE() << "level2: W alone did not break the bridge and end in the pit\n" << run.LogText();
        return false;
    }
    return true;
}

bool BackForwardAndOverOnce(test::GameProcess& run)
{
    // Q stops with the lift at rest, before the step onto it (held on for longer, it only
    // goes further back). E, in short presses, stops at the start of the stretch of the ride
    // in which W reaches the doorway (from 36 below the sill the hero waits against the wall
    // for the lift to lift it through), with the hero above the step and the blast, which
    // falls within moments of the step, come and gone in the playback: a press that goes on
    // for long after that stays well inside the stretch, which lasts over three seconds.
    if (!Reached(HoldKeyUntilLift(run, "q", [](float top) { return top < kAtRest; }), run,
                 "the lift played back to rest, before the blast"))
        return false;
    if (!Reached(PressKeyUntilLift(run, "e", [](float top) { return top > kSill - 33.0f; }), run,
                 "the lift played forward to the doorway"))
        return false;
    return Reached(test::HoldKeyUntil(run, "w", kLevel2Done), run, "the goal over the bridge");
}

// From the rewind after a death: Q back past the bridge's breaking, E forward to the
// doorway, W over the bridge to the goal; after a death on the way, the same again from
// the stopped time.
bool BackForwardAndOver(test::GameProcess& run)
{
    return test::PlayOn(
        run, "level2", [&] { return BackForwardAndOverOnce(run); }, [] { return true; });
}
} // namespace

bool test::PlayLevel2(GameProcess& run)
{
    return RideIntoThePit(run) && BackForwardAndOver(run);
}

namespace
{
class RouteLevel2 : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevel2, QAloneLeadsIntoThePitAndQThenEKeepTheBridgeToTheGoal)
{
    test::GameProcess run("route-level2", NOX_LEVEL_LAUNCHER, {"level2.xml"});
    test::TurnOnStepLines(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(RideIntoThePit(run));
    // Q alone, in short presses, back to the lift level with the doorway, where the hero,
    // holding W, walked out, and W: into the pit again, the goal not reached. (Held, Q could
    // play back past the bridge's breaking on a busy machine.)
    ASSERT_TRUE(Reached(PressKeyUntilLift(run, "q", [](float top) { return top < kSill + 1.0f; }), run,
                        "the lift played back to the doorway"));
    const size_t pit = run.Count(kPitDeath);
    ASSERT_TRUE(Reached(test::HoldKeyUntil(run, "w", test::kRewinding), run, "the second death"));
    EXPECT_EQ(0u, run.Count(kLevel2Done)) << run.LogText();
    EXPECT_LT(pit, run.Count(kPitDeath)) << run.LogText();

    ASSERT_TRUE(BackForwardAndOver(run));
    EXPECT_EQ(test::Deaths(run), run.Count(test::kTimeResumes)) << "time resumed after each death only\n"
                                                                << run.LogText();
    EXPECT_TRUE(run.WaitFor(
        [&]
        { return run.Settings().find("<LastCompletedLevel>level2.xml</LastCompletedLevel>") != std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}

// The guard east of the far floor's way shoots a hero who stops within its reach. After the
// first ride into the pit, Shift and Q take time back to the level's start and E plays it
// forward until the hero runs along the far floor within the guard's reach; W and S held
// together there let time run again and stop the hero, and the guard's shot kills it. Q
// brings it back, as after any death, and W from a moment before runs on past the guard
// onto the lift and out of the doorway into the pit, as on the first ride.
TEST_F(RouteLevel2, TheGuardShootsAHeroWhoStopsWithinItsReach)
{
    const char* const kShotDead = "KillOnTouchComponent::OnCollision | GuardShot.xml kills Hero";
    // The guard's round keeps level with z 111 to 136, 20 to 34 east of the way, and it shoots
    // within 50: a hero who stops on the far floor between 130 and 95 stands within its reach
    // somewhere on the round, clear of the disc, whose turning edge carries off a hero who
    // stands at 141, and short of the lift, which starts at 58 (what is left of the hero's
    // run as time resumes carries it on some way).
    constexpr float kClearOfTheDisc = 130.0f;
    constexpr float kNearTheLift = 95.0f;
    test::GameProcess run("route-level2-guard", NOX_LEVEL_LAUNCHER, {"level2.xml"});
    test::TurnOnStepLines(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(RideIntoThePit(run));
    ASSERT_TRUE(Reached(test::RewindToTheStart(run), run, "the level's start"));
    ASSERT_TRUE(Reached(PressKeyUntilHero(run, "e", [&](float z) { return z < kClearOfTheDisc; }), run,
                        "the far floor, played forward"));
    // A busy machine may let the press run on while its key-up reaches the game, a second or
    // more, and a press held for a few steps as long: presses of one step each, which play
    // one frame each however late they reach the game, bring the hero back between the disc
    // and the lift. The last playback line may lag the playback by up to ten frames, so the
    // presses stop short of the middle of that stretch, and single presses go on until the
    // next line comes, which tells where the hero stands.
    constexpr float kMiddle = (kNearTheLift + kClearOfTheDisc) / 2.0f;
    float z = PlayedBackHeroZ(run.LogText(), 0);
    bool known = false;
    for (int nudge = 0; nudge < 20 && !(known && z >= kNearTheLift && z <= kClearOfTheDisc); ++nudge)
    {
        const char* const key = z < kMiddle ? "q" : "e";
        const int presses = std::isnan(z) ? 0 : static_cast<int>(std::fabs(z - kMiddle) / kFrameReach) - kLineFrames;
        if (presses > 0)
        {
            ASSERT_TRUE(test::PressForOneStep(run, key, std::min(presses, 40)));
        }
        const size_t from = run.LogText().size();
        z = std::nanf("");
        for (int press = 0; press < 2 * kLineFrames && std::isnan(z); ++press)
        {
            ASSERT_TRUE(test::PressForOneStep(run, key));
            z = PlayedBackHeroZ(run.LogText(), from);
        }
        known = !std::isnan(z);
    }
    ASSERT_TRUE(Reached(known && z >= kNearTheLift && z <= kClearOfTheDisc, run,
                        "the far floor within the guard's reach"));
    const size_t deaths = test::Deaths(run);
    // W and S held together: time runs again, and the hero, asked to go neither way, stops
    // where it stands however long the keys stay down.
    test::Shell("xdotool keydown w s");
    const bool shot = run.WaitForLine(kShotDead);
    test::Shell("xdotool keyup w s");
    ASSERT_TRUE(Reached(shot, run, "the guard's shot"));
    // The death text of this death, not the pit's: a Q before it would be a rewind of the
    // player's own, which brings the hero back without a word.
    ASSERT_TRUE(run.WaitForLog(test::kDeathShown, deaths + 1)) << run.LogText();
    // Q until the hero is back, and a moment more, so that the shot is some way off again.
    ASSERT_TRUE(Reached(test::RewindPastTheDeath(run, std::chrono::milliseconds(500)), run, "the hero back"));
    // The bridge time brought back breaks under its archetype's name.
    const size_t pit = run.Count(kPitDeath);
    ASSERT_TRUE(Reached(test::HoldKeyUntil(run, "w", test::kRewinding), run, "the pit below the doorway, once more"));
    EXPECT_EQ(pit + 1, run.Count(kPitDeath)) << run.LogText();
    EXPECT_EQ(1u, run.Count(kShotDead)) << run.LogText();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}
