/*
 * Makes an OpenGL context and loads its functions, with at most two tries at the pair. A context
 * that cannot be made ends the work at once, while a failed load destroys the context and begins
 * again with a new one. What each try has to say is gathered into one text, which goes out through
 * `error` on success as well as on failure.
 */
#include "platform/GLSetUp.h"

namespace plat
{
namespace
{
bool IsMade(GLContextResult result)
{
    return result == GLContextResult::Ready || result == GLContextResult::Recorded;
}

void AddLines(std::string& text, const std::string& lines)
{
    if (!lines.empty())
        text += (text.empty() ? "" : "\n") + lines;
}
} // namespace

GLContextResult SetUpGLContext(GLSetUpSteps& steps, std::string* error)
{
    constexpr int kAttempts = 2;
    std::string note;
    std::string firstReason;
    std::string loaderText;
    std::string reason;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // The second try starts from nothing: a new context, and a make current that no
        // record of the first can answer in the window system's place.
        std::string made;
        const GLContextResult result = steps.MakeContext(attempt > 0, made);
        if (!IsMade(result))
        {
            if (attempt > 0)
                AddLines(made, "The context was being made anew because the OpenGL functions could not be loaded: " +
                                   firstReason);
            if (error)
                *error = made;
            return result;
        }
        AddLines(note, made);
        // Cleared so that nothing from the first try's failure is left in the second's report.
        loaderText.clear();
        reason.clear();
        if (steps.LoadEntryPoints(loaderText, reason))
        {
            if (attempt > 0)
                AddLines(note, "The OpenGL functions could not be loaded at first (" + firstReason +
                                   "); a context made anew loaded them.");
            if (error)
                *error = note;
            return result;
        }
        // Runs after the last try too, so a NoEntryPoints result leaves no context of this
        // function's behind.
        steps.DestroyContext();
        if (attempt == 0)
            firstReason = reason;
    }
    if (error)
    {
        *error = loaderText + "\n" + reason;
        AddLines(*error, reason == firstReason
                             ? std::string("A context made anew and made current afresh failed the same way.")
                             : "Before the context was made anew: " + firstReason);
    }
    return GLContextResult::NoEntryPoints;
}
} // namespace plat
