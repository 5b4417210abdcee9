// The picture of a level whose time stands still (under the in-game menu, in the editor's
// Pause mode) as the gameplay and editor tests check it.
#pragma once

#include "game/postpro/GamePostPro.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test
{
// Over two seconds of `step` the picture settles: the swirl dies away without ever growing,
// no tint is left, and the colour ends at `saturation`. `where` names the moment in the
// failure messages. Callers wrap it in ASSERT_NO_FATAL_FAILURE: a swirl that grows stops
// the check at once.
inline void ExpectPictureSettles(const GamePostPro& picture, const std::function<void()>& step, float saturation,
                                 const std::string& where)
{
    float swirl = picture.GetDistortion();
    for (int frame = 0; frame < 120; ++frame)
    {
        step();
        ASSERT_LE(picture.GetDistortion(), swirl) << "frame " << frame << " " << where;
        swirl = picture.GetDistortion();
        ASSERT_EQ(0, picture.GetTint().r + picture.GetTint().b) << "frame " << frame << " " << where;
    }
    EXPECT_EQ(0.0f, swirl);
    EXPECT_FLOAT_EQ(saturation, picture.GetSaturation());
}
} // namespace test
