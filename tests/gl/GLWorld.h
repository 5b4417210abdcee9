// What the tests that draw share: one game window with the renderer's OpenGL context per
// test process (Xvfb and Mesa's software renderer in CI), the resource managers, and an
// asset folder made of the game's renderer assets plus the fixtures in tests/fixtures/gl.
//
// The world is made once, before the first test, and taken down after the last; a test
// that changes renderer state it does not own (blend mode, current program) puts it back.
// Without a display every test skips.
#pragma once

#include "support/TestSupport.h"

#include "platform/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nox
{
class GraphicsManager;
class Shader;
} // namespace nox

namespace gltest
{
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;

// Why the world could not be made, or null.
const char* WhyNoWorld();
// The log as it stood when the world had started, before any test drew.
const std::string& StartUpLog();

nox::GraphicsManager& Graphics();
// The shader manager's program of that description file.
nox::Shader* LoadShader(const std::string& name);
// Writes a file under the world's asset folder ("shaders/x.xml").
void WriteAsset(const std::string& relative, const std::string& contents);

// The enumeration table and an object manager with the engine's components, for tests
// that make objects; the test deletes both in its TearDown.
void StartObjectWorld();

// RGBA bytes of a rectangle of the frame buffer being read (the window's back buffer
// unless a test binds another), bottom row first.
std::vector<u8> ReadPixels(int x, int y, int width, int height);

// The log written since the watch was made.
class LogWatch
{
public:
    LogWatch();
    std::string Text() const;
    bool Has(const std::string& line) const;

private:
    size_t mStart;
};

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
};
} // namespace gltest
