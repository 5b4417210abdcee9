// The OpenGL context's set-up: entry points that cannot be loaded get one more try on a
// context made anew and made current afresh, and only a second failure ends the start, with
// the loader's text and a reason to act on; nothing is left behind.
#include "platform/GLSetUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Steps that fail as scripted and record what the set-up asked of them.
class ScriptedSteps : public plat::GLSetUpSteps
{
public:
    // The result of each MakeContext in turn (Ready once the list runs out), and the reason
    // of each failed load (the loads after the last listed succeed).
    std::vector<plat::GLContextResult> makes;
    std::vector<std::string> loadFailures;
    std::string madeNote;

    std::vector<std::string> calls;
    int contexts = 0;

    plat::GLContextResult MakeContext(bool afresh, std::string& error) override
    {
        const size_t at = makeCount++;
        const plat::GLContextResult result = at < makes.size() ? makes[at] : plat::GLContextResult::Ready;
        calls.push_back(afresh ? "make afresh" : "make");
        if (result != plat::GLContextResult::Ready)
        {
            error = "refused";
            return result;
        }
        ++contexts;
        error = madeNote;
        return result;
    }

    bool LoadEntryPoints(std::string& loaderText, std::string& reason) override
    {
        const size_t at = loadCount++;
        calls.push_back("load");
        if (at >= loadFailures.size())
            return true;
        loaderText = "Unknown error " + std::to_string(at + 1);
        reason = loadFailures[at];
        return false;
    }

    void DestroyContext() override
    {
        calls.push_back("destroy");
        --contexts;
    }

private:
    size_t makeCount = 0;
    size_t loadCount = 0;
};

using Result = plat::GLContextResult;
using Calls = std::vector<std::string>;

// One set-up against scripted steps, and what it should have done.
struct SetUpCase
{
    const char* name;
    std::vector<Result> makes;
    std::vector<std::string> loadFailures;
    std::string note;
    Result result;
    Calls calls;
    std::string error;
};

void RunSetUp(const SetUpCase& c)
{
    SCOPED_TRACE(c.name);
    ScriptedSteps steps;
    steps.makes = c.makes;
    steps.loadFailures = c.loadFailures;
    steps.madeNote = c.note;
    std::string error = "stale";
    EXPECT_EQ(c.result, plat::SetUpGLContext(steps, &error));
    EXPECT_EQ(c.calls, steps.calls);
    EXPECT_EQ(c.error, error);
    // One context stands after a set-up that succeeds, none after one that fails.
    EXPECT_EQ(c.result == Result::Ready ? 1 : 0, steps.contexts);
}
} // namespace

TEST(GLSetUpTest, EntryPointsGetOneMoreTryOnAContextMadeAnewAndCurrentAfresh)
{
    const std::string firstTry = "The OpenGL functions could not be loaded at first (no display); a context "
                                 "made anew loaded them.";
    const SetUpCase cases[] = {
        {"loaded at once", {}, {}, "", Result::Ready, {"make", "load"}, ""},
        {"a note of the surface passes",
         {},
         {},
         "depth bits: SDL no answer",
         Result::Ready,
         {"make", "load"},
         "depth bits: SDL no answer"},
        {"loaded on the new context",
         {},
         {"no display"},
         "",
         Result::Ready,
         {"make", "load", "destroy", "make afresh", "load"},
         firstTry},
        {"both notes and the first failure",
         {},
         {"no display"},
         "note",
         Result::Ready,
         {"make", "load", "destroy", "make afresh", "load"},
         "note\nnote\n" + firstTry},
        {"failing for good",
         {},
         {"no display", "no display"},
         "note",
         Result::NoEntryPoints,
         {"make", "load", "destroy", "make afresh", "load", "destroy"},
         "Unknown error 2\nno display\nA context made anew and made current afresh failed the same way."},
        {"failing for another reason",
         {},
         {"no display", "no version"},
         "",
         Result::NoEntryPoints,
         {"make", "load", "destroy", "make afresh", "load", "destroy"},
         "Unknown error 2\nno version\nBefore the context was made anew: no display"},
    };
    for (const auto& c : cases)
        RunSetUp(c);
}

TEST(GLSetUpTest, AContextThatCannotBeMadeEndsTheSetUpWithItsOwnResult)
{
    const SetUpCase cases[] = {
        {"refused at once", {Result::ContextRefused}, {}, "", Result::ContextRefused, {"make"}, "refused"},
        {"surface refused", {Result::PixelFormatRefused}, {}, "", Result::PixelFormatRefused, {"make"}, "refused"},
        // The retry's own failure is the one reported, with why the context was made anew.
        {"not current on the retry",
         {Result::Ready, Result::NotCurrent},
         {"no display"},
         "",
         Result::NotCurrent,
         {"make", "load", "destroy", "make afresh"},
         "refused\nThe context was being made anew because the OpenGL functions could not be loaded: no display"},
    };
    for (const auto& c : cases)
        RunSetUp(c);
    // A caller that wants no reason need not ask for one.
    ScriptedSteps steps;
    steps.loadFailures = {"no display", "no display"};
    EXPECT_EQ(Result::NoEntryPoints, plat::SetUpGLContext(steps, nullptr));
}
