// The OpenGL context's set-up in the order every back end takes it: the context is made and
// made current, then its entry points are loaded. Entry points that cannot be loaded get one
// more try on a context made anew and made current afresh; a start ends on them only when
// that try fails too.
#pragma once

#include "platform/WindowSystem.h"

#include <string>

namespace plat
{
// A back end's steps of the set-up.
class GLSetUpSteps
{
public:
    virtual ~GLSetUpSteps() = default;
    // Makes the context for the game window and makes it current. `afresh` asks for a make
    // current that reaches the window system even where a layer in between believes the
    // context current already. Ready (or Recorded) with a note for the log in `error`
    // (empty when there is nothing to note); any other result leaves no context behind and
    // says why in `error`.
    virtual GLContextResult MakeContext(bool afresh, std::string& error) = 0;
    // Loads the entry points into the current context. False with the loader's own text
    // and a reason a person can act on.
    virtual bool LoadEntryPoints(std::string& loaderText, std::string& reason) = 0;
    // Releases and deletes the context.
    virtual void DestroyContext() = 0;
};

// Runs the steps. Ready (or Recorded) with the log's note in `error`; NoEntryPoints with the
// last loader's text as the first line of `error` and the reasons on the lines after it;
// any other result as MakeContext gave it. Nothing is left behind after a failure.
GLContextResult SetUpGLContext(GLSetUpSteps& steps, std::string* error);
} // namespace plat
