#include "physics/BroadPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using glm::vec3;

// A fixed sequence of numbers in [0, 1).
class Sequence
{
public:
    float Next()
    {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(mState >> 40) / 16777216.0f;
    }

private:
    unsigned long long mState = 0x9E3779B97F4A7C15ull;
};

struct Box
{
    vec3 low;
    vec3 high;
    bool bounded;
};

bool Meet(const Box& a, const Box& b)
{
    if (!a.bounded || !b.bounded)
        return true;
    return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y &&
           a.low.z <= b.high.z && b.low.z <= a.high.z;
}

// Every scene: the partners of each collider equal those of testing every pair, in the
// same ascending order.
void ExpectEveryPair(const std::vector<Box>& boxes)
{
    nox::BroadPhase broad;
    // Twice, to reuse the storage of the first build.
    for (int round = 0; round < 2; ++round)
    {
        broad.Clear();
        for (const Box& b : boxes)
            broad.Add(b.low, b.high, b.bounded);
        broad.Build();
        std::vector<int> partners;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        {
            std::vector<int> expected;
            for (int j = i + 1; j < static_cast<int>(boxes.size()); ++j)
                if (Meet(boxes[static_cast<size_t>(i)], boxes[static_cast<size_t>(j)]))
                    expected.push_back(j);
            broad.Partners(i, partners);
            ASSERT_EQ(expected, partners) << "collider " << i;
        }
    }
}

Box Around(const vec3& centre, const vec3& half)
{
    return Box{centre - half, centre + half, true};
}
} // namespace

TEST(BroadPhaseTest, PartnersAreThoseOfTestingEveryPair)
{
    const struct
    {
        const char* name;
        int count;
        float spread;   // side of the cube the centres fill
        float size;     // typical half size
        float largeOne; // every 17th collider this many times larger (0: none)
        float farOne;   // every 23rd collider moved this far away (0: none)
        bool planes;    // every 29th collider unbounded
    } cases[] = {
        {"dense, similar sizes", 400, 12.0f, 0.5f, 0.0f, 0.0f, false},
        {"sparse, similar sizes (hashed)", 300, 400.0f, 0.5f, 0.0f, 0.0f, false},
        {"mixed sizes and planes", 400, 15.0f, 0.4f, 30.0f, 0.0f, true},
        {"a few far away (hashed)", 300, 10.0f, 0.5f, 0.0f, 1e7f, true},
        {"one column", 200, 0.0f, 0.5f, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sequence random;
        std::vector<Box> boxes;
        for (int i = 0; i < c.count; ++i)
        {
            vec3 centre(random.Next() * c.spread, random.Next() * c.spread, random.Next() * c.spread);
            if (c.spread == 0.0f)
                centre = vec3(0.0f, 0.9f * static_cast<float>(i), 0.0f);
            float half = c.size * (0.5f + random.Next());
            if (c.largeOne > 0.0f && i % 17 == 0)
                half *= c.largeOne;
            if (c.farOne > 0.0f && i % 23 == 0)
                centre += vec3(c.farOne, -c.farOne, 0.5f * c.farOne);
            Box box = Around(centre, vec3(half, 0.5f * half, 1.5f * half));
            box.bounded = !(c.planes && i % 29 == 0);
            boxes.push_back(box);
        }
        ExpectEveryPair(boxes);
    }
}

TEST(BroadPhaseTest, TouchingFacesZeroSizesAndHugeBoxes)
{
    std::vector<Box> boxes;
    // Unit cubes in a row, each touching the next face to face.
    for (int i = 0; i < 6; ++i)
        boxes.push_back(Box{vec3(static_cast<float>(i), 0, 0), vec3(static_cast<float>(i + 1), 1, 1), true});
    // Points on a corner and inside.
    boxes.push_back(Box{vec3(2, 1, 1), vec3(2, 1, 1), true});
    boxes.push_back(Box{vec3(3.5f, 0.5f, 0.5f), vec3(3.5f, 0.5f, 0.5f), true});
    // A box as large as floats allow, and one beyond every other.
    boxes.push_back(Box{vec3(-3e38f), vec3(3e38f), true});
    boxes.push_back(Box{vec3(1e30f), vec3(1e30f + 1e24f), true});
    boxes.push_back(Box{vec3(0.0f), vec3(0.0f), false});
    ExpectEveryPair(boxes);
}

TEST(BroadPhaseTest, NoCollidersOrOnlyUnbounded)
{
    ExpectEveryPair({});
    ExpectEveryPair({Box{vec3(0.0f), vec3(0.0f), false}, Box{vec3(0.0f), vec3(0.0f), false}});
}
