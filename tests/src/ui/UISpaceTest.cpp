// Layout by the flush type for any display mode, and the cursor's place in UI space.
#include "ui/UISpace.h"

#include "core/EngineEnums.h"
#include "support/UITestWorld.h"
#include "ui/TextComponent.h"

#include <gtest/gtest.h>

TEST(UISpaceTest, FlushedObjectsKeepTheirDistanceToTheirEdge)
{
    struct Case
    {
        int width;
        int height;
        int flush;
        glm::vec3 placed;
        glm::vec3 laidOut;
    };
    // The expected shift is half the difference between the mode and 1024 x 768, outwards along
    // the flushed axis alone: width 1280 gives (1280 - 1024) / 2 = 128, so x goes from 400 to 528.
    // No flush, or the unlisted value 7, leaves the position as placed.
    const Case cases[] = {
        {1280, 1024, NOX_UI_FLUSH_RIGHT, {400, 10, 3}, {528, 10, 3}},
        {1280, 1024, NOX_UI_FLUSH_DOWN, {20, -300, 3}, {20, -428, 3}},
        {1280, 1024, NOX_UI_FLUSH_NONE, {400, -300, 3}, {400, -300, 3}},
        {1600, 900, NOX_UI_FLUSH_LEFT, {-450, 0, 0}, {-738, 0, 0}},
        {1600, 900, NOX_UI_FLUSH_UP, {0, 350, 0}, {0, 416, 0}},
        {1024, 768, NOX_UI_FLUSH_LEFT, {-450, 0, 0}, {-450, 0, 0}},
        // Smaller than the reference: flushed objects move inwards.
        {800, 600, NOX_UI_FLUSH_RIGHT, {400, 0, 0}, {288, 0, 0}},
        // An odd size splits the difference evenly.
        {1025, 769, NOX_UI_FLUSH_UP, {0, 0, 0}, {0, 0.5f, 0}},
        {1920, 1080, 7, {5, 6, 7}, {5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", flush " << c.flush);
        // Exact comparison works because the shifts are whole or half numbers, which a float holds
        // without rounding.
        EXPECT_EQ(c.laidOut, nox::FlushedPosition(c.placed, c.flush, c.width, c.height));
    }
}

namespace
{
class UILayoutTest : public uitest::UIWorld
{
};
} // namespace

TEST_F(UILayoutTest, UIAndTextObjectsAreLaidOutForTheDisplayModeWhenPlaced)
{
    // The desktop size must be set before Start, which takes the display mode from it; the asserts
    // end the test if the mode is another one.
    plat::fake::SetDesktopSize(1600, 900);
    Start();
    ASSERT_EQ(1600, mSystem->mWindow->mModeWidth);
    ASSERT_EQ(900, mSystem->mWindow->mModeHeight);
    DefineArchetype("Label.xml", R"(<Object><Component Type="NOX_CT_TEXT">
        <FlushType>NOX_UI_FLUSH_LEFT</FlushType></Component></Object>)");
    DefineArchetype("Corner.xml", R"(<Object><Component Type="NOX_CT_UI">
        <FlushType>NOX_UI_FLUSH_UP</FlushType></Component></Object>)");
    EXPECT_EQ(glm::vec3(-738, 20, 4), Make("Label.xml", glm::vec3(-450, 20, 4))->mPosition);
    EXPECT_EQ(glm::vec3(10, 416, 4), Make("Corner.xml", glm::vec3(10, 350, 4))->mPosition);

    // The cursor at the client centre is the origin; y grows upwards.
    plat::fake::MoveCursor(800, 450);
    Step();
    // The start value differs from both expected places, so a call that returned true without
    // writing the cursor would fail.
    glm::vec2 cursor(-1.0f);
    ASSERT_TRUE(nox::CursorInUISpace(cursor));
    EXPECT_EQ(glm::vec2(0.0f, 0.0f), cursor);
    plat::fake::MoveCursor(0, 0);
    Step();
    ASSERT_TRUE(nox::CursorInUISpace(cursor));
    // The client's top left corner lies half the mode away from the origin: 0 - 800 and 450 - 0.
    EXPECT_EQ(glm::vec2(-800.0f, 450.0f), cursor);
}
