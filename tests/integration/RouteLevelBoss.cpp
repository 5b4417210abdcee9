// The keeper's arena on a real display, played as a player plays it: W runs the hero from the
// yard behind the wall through the arch, up the ramp and down onto the arena floor, in the
// open before the keeper; there the left button, held on each charge the stream gun aims at
// (the camera looks north, level, and the charges hover at that height), sends the charges
// back into the keeper until it falls; A drops the hero into the sunken lane against its west
// wall, and W with the left button held runs it north along that wall until the gun's aim
// meets the obelisk on its dais and sends it back up, which ends the level.
//
// The mouse is never moved once the level runs: any motion would turn the camera and the
// aim with it. So the gun meets the keeper's charges only while the hero stands in their
// line. The keeper fires them at the hero and they come to hang thirty units out, while the
// aim runs north from the hero: a hero some way east or west of the keeper aims past them,
// and one close under it below them. The keeper stands north of where the ramp drops the
// hero, and the hero fights from there.
//
// A key let go on a busy machine can reach the game a hundred steps late and more: the game
// makes up for a slow frame with a burst of steps, which a release cannot interrupt. The
// hero that lands on the floor runs on north for as long, which can take it under the keeper,
// where the ball the keeper drops at the turn to its last phase falls on it. So where the hero
// must stand, the route reads where it stands from the rewind's lines (a tap of Q stops time
// and lists where things stand, the hero first; the playback's lines, which the run has on,
// tell where it stood; W and S tapped together let time run on with the hero standing still)
// and takes it there by time played back: after the run onto the floor in presses of one
// step each, each of which plays one step back however late it reaches the game, so that
// the playback stops short of where the hero came down; elsewhere in short presses (see
// PressKeyUntil).
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoutes.h"

namespace
{
const char* const kHolding = "TimeRewindStreamGunComponent::Update | Holding ";
const char* const kBossDone = "GameplayState::OnLevelComplete | levelboss.xml completed, next MenuMain.xml";

// Held, a charge goes back along its flight into the keeper within half its life of ten
// seconds, in the game's own time. One that does not: the keeper moved since it fired it (it
// goes back to where the keeper was), or it met the next charge the keeper fired on its way
// and both blew up. Either way the button is let go and the next charge taken.
constexpr std::chrono::seconds kChargeBack(8);
// How long a press waits for the gun to take a charge: the keeper fires one every three or
// four seconds of its time, which is in the aim within moments.
constexpr std::chrono::seconds kChargeComes(10);
// Presses in a row that take nothing, each from where the hero stands once it is back in its
// place, before the fight is given up.
constexpr int kEmptyPresses = 4;
// Long enough for the game to run a frame between a release and the next press, so that it
// does not see the two as one held button.
constexpr int kButtonUp = 500;
// The hero's place in the fight, from where it came down onto the floor: no farther east or
// west than kAcross (the charges stay in its aim), no farther north than kNorth (the keeper
// stays far enough off for the charges to hang at the height of the aim, and to drop its ball
// well away from the hero), and no farther south (the floor ends not far beyond).
constexpr float kAcross = 4.0f;
constexpr float kNorth = 55.0f;
// Where the playback takes a hero that ran on: back to this far north of where it came down.
constexpr float kBackTo = 30.0f;
// The farthest one step of a key moves the hero, running at its top speed or played back
// while it ran: a little more than a unit.
constexpr float kStepReach = 1.25f;
// The most presses of one step sent at once.
constexpr int kMostPresses = 40;
// How high above the floor a place of the hero's may be; the keeper hovers higher, and heads
// the rewind's list of places once the hero is gone.
constexpr float kHeroesHeight = 20.0f;

// A step of the way: false, with a failure naming it, when it was not reached.
bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    return test::StepReached(run, reached, "levelboss", step);
}

// Presses of one step that move the hero at most `distance`, at least one.
int PressesFor(float distance)
{
    return std::clamp(static_cast<int>(distance / kStepReach), 1, kMostPresses);
}

// The hero's place among a rewind line's places: the first, while the hero lives.
std::optional<test::LoggedPlace> HeroAmong(const std::vector<test::LoggedPlace>& places)
{
    if (places.empty() || places.front().y > kHeroesHeight)
        return std::nullopt;
    return places.front();
}

// Taps `keys` for one step and waits for the rewind's line `event` it leads to; where the
// hero stands then, empty when the line did not come or the hero is gone (the wait then lasts
// until the death shows, which ends the stretch of the way being played).
std::optional<test::LoggedPlace> TapAndRead(test::GameProcess& run, const char* keys, const char* event)
{
    const size_t from = run.LogText().size();
    std::vector<test::LoggedPlace> places;
    if (!test::PressForOneStep(run, keys) ||
        !run.WaitFor([&] { return !(places = test::PlacesAtLast(run.LogText(), event, from)).empty(); }))
        return std::nullopt;
    const std::optional<test::LoggedPlace> hero = HeroAmong(places);
    if (!hero)
        run.WaitFor([&] { return run.WaitsEnded(); });
    return hero;
}

// Time stopped with a tap of Q, and where the hero stands.
std::optional<test::LoggedPlace> StopTime(test::GameProcess& run)
{
    return TapAndRead(run, "q", test::kRewinding);
}

// Time run on from a stop with W and S tapped together, which ask the hero to go neither way,
// and where it stands.
std::optional<test::LoggedPlace> RunOnStanding(test::GameProcess& run)
{
    return TapAndRead(run, "w+s", test::kTimeResumes);
}

// Where the hero last came down onto the arena floor from the ramp (its origin stands about
// one above the floor): the place it fights from.
std::optional<test::LoggedPlace> WhereItCameDown(const test::GameProcess& run)
{
    const std::vector<test::LoggedPlace> landings = test::Landings(run);
    for (auto landing = landings.rbegin(); landing != landings.rend(); ++landing)
        if (landing->y > -0.5f && landing->y < 1.5f)
            return *landing;
    return std::nullopt;
}

// How far north of where it came down the hero stands (negative: south).
float NorthOf(const test::LoggedPlace& at, const test::LoggedPlace& down)
{
    return down.z - at.z;
}

// Whether the hero stands in its place in the fight.
bool InItsPlace(const test::LoggedPlace& at, const test::LoggedPlace& down)
{
    return std::fabs(at.x - down.x) <= kAcross && NorthOf(at, down) <= kNorth && NorthOf(at, down) >= -kAcross;
}

// After the run onto the floor: a hero that ran on too far north is taken back along its run
// by time played back in presses of one step, each of which plays one step back, read from
// the playback's lines; once it stands in its place, time runs on with the hero standing
// there. False (with a failure added while the hero lives) where that did not come about.
bool BackWhereItCameDown(test::GameProcess& run)
{
    const std::optional<test::LoggedPlace> down = WhereItCameDown(run);
    if (!Reached(down.has_value(), run, "a landing on the arena floor"))
        return false;
    std::optional<test::LoggedPlace> at = StopTime(run);
    if (!at)
        return Reached(false, run, "time stopped with the hero on the floor");
    // The playback's lines come every tenth step it plays and may lag it by as many, always
    // on the side of the run not yet played back.
    const size_t from = run.LogText().size();
    const test::GameProcess::Step end = run.StepAfter(test::GameProcess::kDeadline);
    const float ranOn = NorthOf(*at, *down);
    while (NorthOf(*at, *down) > kNorth - kAcross)
    {
        if (run.Passed(end) || !test::PressForOneStep(run, "q", PressesFor(NorthOf(*at, *down) - kBackTo)))
            return Reached(false, run, "the run on the floor played back");
        at = HeroAmong(test::PlacesAtLast(run.LogText(), test::kPlayingBack, from)).value_or(*at);
    }
    at = RunOnStanding(run);
    // Not a failure: the test's output tells whoever compares runs how late the release came.
    if (ranOn > kNorth - kAcross && at)
        std::cout << "levelboss: the hero ran on " << ranOn << " units past where it came down; played back to "
                  << NorthOf(*at, *down) << std::endl;
    return Reached(at && InItsPlace(*at, *down), run, "time running on with the hero near where it came down");
}

// The hero, where it no longer stands in its place in the fight, brought back into it by time
// played back until the playback's lines show it there, and run on from there with the hero
// standing. It stood there from the run onto the floor until whatever moved it: time goes
// back in short presses of Q (see PressKeyUntil), and forward again in presses of E where a
// late release took it back past the run onto the floor. False (with a failure added while
// the hero lives) where that did not come about.
bool BackToItsPlace(test::GameProcess& run)
{
    const std::optional<test::LoggedPlace> down = WhereItCameDown(run);
    if (!Reached(down.has_value(), run, "a landing on the arena floor"))
        return false;
    std::optional<test::LoggedPlace> at = test::WhereTheHeroStands(run);
    if (!at)
        return Reached(false, run, "where the hero stands, read from a stop of time");
    const test::GameProcess::Step end = run.StepAfter(test::GameProcess::kDeadline);
    while (!InItsPlace(*at, *down))
    {
        const size_t from = run.LogText().size();
        std::optional<test::LoggedPlace> played;
        while (!(played && InItsPlace(*played, *down)))
        {
            const bool past = played && (played->y > 1.5f || NorthOf(*played, *down) < -kAcross);
            if (run.Passed(end) || !test::PressKey(run, past ? "e" : "q", test::kPlaybackPress))
                return Reached(false, run, "the hero played back to its place");
            played = HeroAmong(test::PlacesAtLast(run.LogText(), test::kPlayingBack, from));
        }
        at = RunOnStanding(run);
        if (!at)
            return Reached(false, run, "time running on with the hero in its place");
    }
    return true;
}
} // namespace

std::optional<test::LoggedPlace> test::WhereTheHeroStands(GameProcess& run)
{
    return StopTime(run) ? RunOnStanding(run) : std::nullopt;
}

bool test::OntoTheArenaFloor(GameProcess& run)
{
    return Reached(HoldKeysUntilLandingOn(run, "w", 0.0f), run, "the arena floor up the ramp") &&
           BackWhereItCameDown(run);
}

bool test::SendBackChargesUntil(GameProcess& run, int health)
{
    // A line logged before this call may belong to time a rewind has since taken back.
    const std::string last = "HP: " + std::to_string(health);
    const auto lines = [&] { return test::Count(run.LogText(), "\n" + last + "\n"); };
    const size_t before = lines();
    const auto reached = [&] { return lines() > before; };
    int empty = 0;
    for (int attempt = 0; attempt < 60 && !reached(); ++attempt)
    {
        const size_t holds = run.LinesStarting(kHolding);
        const size_t hits = run.LinesStarting("HP: ");
        if (!FocusGame(run))
            return false;
        Shell("xdotool mousedown 1");
        const bool held = run.WaitFor([&] { return run.LinesStarting(kHolding) > holds; }, kChargeComes);
        if (held)
            run.WaitFor([&] { return run.LinesStarting("HP: ") > hits; }, kChargeBack);
        Shell("xdotool mouseup 1");
        // The game sees the button up before the next press: a gun that a blast has blocked
        // takes nothing more until then.
        if (!run.RunFor(kButtonUp))
            return false;
        empty = held ? 0 : empty + 1;
        if (empty == kEmptyPresses)
        {
            ADD_FAILURE() << "levelboss: the gun took no charge in " << kEmptyPresses << " presses\n"
                          << run.LogText();
            return false;
        }
        // Nothing came into the aim: the hero may stand out of its place.
        if (!held && !BackToItsPlace(run))
            return false;
    }
    return reached();
}

bool test::PlayLevelBoss(GameProcess& run)
{
    // Out through the arch, up the ramp and down onto the arena floor, in the open before
    // the keeper, and back to where it came down if it ran on; after a death on the way (none
    // is meant), again from the start.
    if (!PlayOn(run, "levelboss", [&] { return OntoTheArenaFloor(run); }, [&] { return RewindToTheStart(run); }))
        return false;
    // Its own charges, sent back, until it falls, and the obelisk. The deadly ball of its
    // last phase drops where the keeper hovers, far from the hero, and nothing is meant to
    // roll it; should it roll over the hero all the same: after the death, time played back a
    // little past the hero's return puts the ball some way off again, and the hero jumps as
    // time runs on (Space held: the highest jump, and only one however long it is held),
    // comes down where it stood, in the charges' line, and fights on from there until the
    // keeper falls in the time that runs on.
    bool rewound = false;
    const auto toTheObelisk = [&]
    {
        const bool jumped = !std::exchange(rewound, false) ||
                            Reached(HoldKeysUntilLandingOn(run, "space", 0.0f), run, "a jump where the hero stood");
        return jumped && Reached(SendBackChargesUntil(run, 0), run, "the keeper's end") && TakeTheObelisk(run);
    };
    const auto rewind = [&] { return rewound = RewindPastTheDeath(run, std::chrono::seconds(1)); };
    return PlayOn(run, "levelboss", toTheObelisk, rewind);
}

bool test::TakeTheObelisk(GameProcess& run)
{
    // Down into the lane.
    if (!Reached(HoldKeysUntilLandingOn(run, "a", -6.0f), run, "the sunken lane"))
        return false;
    // North along its west wall with the left button held, until the gun's aim, level along
    // the lane, meets the obelisk on its dais and takes it; sent back up it ends the level.
    if (!test::FocusGame(run))
        return Reached(false, run, "the game's window");
    test::Shell("xdotool keydown w");
    test::Shell("xdotool mousedown 1");
    const bool held = run.WaitForLine(std::string(kHolding) + "Obelisk (TimeObelisk.xml)");
    test::Shell("xdotool keyup w");
    const bool done = held && run.WaitForLine(kBossDone);
    test::Shell("xdotool mouseup 1");
    return Reached(held, run, "the obelisk, from the lane") && Reached(done, run, "the obelisk sent back up");
}

namespace
{
class RouteLevelBoss : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevelBoss, OutThroughTheArchTheKeepersChargesGoBackIntoItAndTheObeliskEndsTheLevel)
{
    // The window opens under the pointer, which then stays put.
    test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 2));
    test::GameProcess run("route-levelboss", NOX_LEVEL_LAUNCHER, {"levelboss.xml"});
    test::TurnOnStepLines(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(test::PlayLevelBoss(run));
    std::vector<std::string> points;
    for (int health = 9; health >= 0; --health)
        points.push_back("HP: " + std::to_string(health));
    EXPECT_EQ(points, test::KeeperHealthFalls(run)) << "the keeper lost its points one at a time";
    EXPECT_TRUE(run.LogContains(std::string(kHolding) + "Obelisk (TimeObelisk.xml)")) << run.LogText();
    EXPECT_TRUE(run.WaitFor([&] { return run.Settings().find("<LastCompletedLevel>levelboss.xml</LastCompletedLevel>") !=
                                         std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
    const std::pair<std::string, size_t> most = test::MostRepeatedLine(run.LogText());
    EXPECT_LT(most.second, 100u) << "a line written every step: " << most.first;
}
