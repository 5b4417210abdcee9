// Records made with a class's plan are the walk's records byte for byte, and reading one
// leaves an object as the walk leaves it, over classes laid out to reach every part of
// the plan: fields in another order in memory than in the record, bytes and flags between
// floats, a vector, a quaternion, a colour, an enumeration and a resource pointer; fields
// spread over four windows of the object with a record of 128 bytes; and classes that do
// not fit, which walk.
#include "objects/RecordPlan.h"

#include "core/HashString.h"
#include "core/Resource.h"
#include "objects/ComponentState.h"

#include <glm/ext/quaternion_float.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Shard : nox::Resource
{
    explicit Shard(const char* name) { mResourceName = name; }
};

Shard& FirstShard()
{
    static Shard shard("ShardA.xml");
    return shard;
}
Shard& SecondShard()
{
    static Shard shard("ShardB.xml");
    return shard;
}

Shard* FindShard(u32 hash)
{
    for (Shard* shard : {&FirstShard(), &SecondShard()})
        if (HashString(shard->mResourceName) == hash)
            return shard;
    return nullptr;
}

enum class Mood : u8
{
    kCalm,
    kAngry,
    kBored,
};

// Eleven fields (a 16-bit mask), declared in another order than they are recorded, with
// members between them that are never recorded.
class Mixed
{
public:
    using Mask = u16;

    template <class Record> void RecordFields(Record& record, const Mixed* m)
    {
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mLayer, m ? &m->mLayer : nullptr);
        record.Field(mOn, m ? &m->mOn : nullptr);
        record.Field(mHeight, m ? &m->mHeight : nullptr);
        record.Field(mAxis, m ? &m->mAxis : nullptr);
        record.Reference(mShard, m ? &m->mShard : nullptr, &FindShard);
        record.Field(mTurn, m ? &m->mTurn : nullptr);
        record.Field(mTint, m ? &m->mTint : nullptr);
        record.Field(mMood, m ? &m->mMood : nullptr);
        record.Field(mCount, m ? &m->mCount : nullptr);
        record.Field(mTicks, m ? &m->mTicks : nullptr);
    }

    // One change per field, in record order, each making that field differ.
    static std::vector<std::function<void(Mixed&)>> Changes()
    {
        return {
            [](Mixed& o) { o.mSpeed += 1.5f; },
            [](Mixed& o) { o.mLayer = static_cast<u8>(o.mLayer + 1); },
            [](Mixed& o) { o.mOn = !o.mOn; },
            [](Mixed& o) { o.mHeight = -o.mHeight - 1.0f; },
            [](Mixed& o) { o.mAxis.z += 2.0f; },
            [](Mixed& o) { o.mShard = o.mShard == &FirstShard() ? &SecondShard() : &FirstShard(); },
            [](Mixed& o) { o.mTurn.w = 0.5f; },
            [](Mixed& o) { o.mTint.a = static_cast<u8>(o.mTint.a ^ 0x80); },
            [](Mixed& o) { o.mMood = o.mMood == Mood::kBored ? Mood::kCalm : Mood::kBored; },
            [](Mixed& o) { o.mCount = static_cast<u16>(o.mCount + 300); },
            [](Mixed& o) { o.mTicks = -o.mTicks - 7; },
        };
    }
    static void SetFloats(Mixed& o, float value) { o.mSpeed = o.mHeight = o.mAxis.y = o.mTurn.x = value; }

    u32 mBefore = 0xA1A2A3A4u;
    u8 mLayer = 3;
    bool mOn = true;
    u16 mCount = 40;
    float mHeight = 2.0f;
    Shard* mShard = &FirstShard();
    glm::vec3 mAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    u8 mBetween = 0x77;
    Mood mMood = Mood::kAngry;
    nox::Color mTint = nox::Color{10, 20, 30, 40};
    float mSpeed = 1.0f;
    glm::quat mTurn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    s32 mTicks = 12;
    u32 mAfter = 0xB1B2B3B4u;
};

// Twenty fields (a 32-bit mask) in four windows of the object with wide gaps between them,
// recorded in 128 bytes.
class Spread
{
public:
    using Mask = u32;

    template <class Record> void RecordFields(Record& record, const Spread* m)
    {
        for (int i = 0; i < 4; ++i)
            record.Field(mA[i], m ? &m->mA[i] : nullptr);
        for (int i = 0; i < 3; ++i)
            record.Field(mB[i], m ? &m->mB[i] : nullptr);
        record.Field(mFlag, m ? &m->mFlag : nullptr);
        for (int i = 0; i < 4; ++i)
            record.Field(mC[i], m ? &m->mC[i] : nullptr);
        for (int i = 0; i < 4; ++i)
            record.Field(mD[i], m ? &m->mD[i] : nullptr);
        for (int i = 0; i < 3; ++i)
            record.Field(mE[i], m ? &m->mE[i] : nullptr);
        record.Field(mLast, m ? &m->mLast : nullptr);
    }

    static std::vector<std::function<void(Spread&)>> Changes()
    {
        std::vector<std::function<void(Spread&)>> changes;
        for (int i = 0; i < 4; ++i)
            changes.push_back([i](Spread& o) { o.mA[i % 4] += 1.0f; });
        for (int i = 0; i < 3; ++i)
            changes.push_back([i](Spread& o) { o.mB[i % 3][i % 3] -= 3.0f; });
        changes.push_back([](Spread& o) { o.mFlag = static_cast<u8>(o.mFlag ^ 1); });
        for (int i = 0; i < 4; ++i)
            changes.push_back([i](Spread& o) { o.mC[i % 4][2 - i % 3] += 0.25f; });
        for (int i = 0; i < 4; ++i)
            changes.push_back([i](Spread& o) { o.mD[i % 4] = static_cast<u16>(o.mD[i % 4] + 1); });
        for (int i = 0; i < 3; ++i)
            changes.push_back([i](Spread& o) { o.mE[i % 3] = !o.mE[i % 3]; });
        changes.push_back([](Spread& o) { o.mLast *= 2.0f; });
        return changes;
    }
    static void SetFloats(Spread& o, float value) { o.mA[1] = o.mB[2].w = o.mC[3].x = o.mLast = value; }

    float mA[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    u8 mGap1[70] = {};
    glm::vec4 mB[3] = {glm::vec4(1.0f), glm::vec4(2.0f), glm::vec4(3.0f)};
    u8 mFlag = 0;
    u8 mGap2[90] = {};
    glm::vec3 mC[4] = {glm::vec3(1.0f), glm::vec3(2.0f), glm::vec3(3.0f), glm::vec3(4.0f)};
    u16 mD[4] = {1, 2, 3, 4};
    bool mE[3] = {true, false, true};
    u8 mGap3[80] = {};
    float mLast = 8.0f;
};

// A field of a type the plan does not know.
class Unknown
{
public:
    using Mask = u8;

    template <class Record> void RecordFields(Record& record, const Unknown* m)
    {
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mPrecise, m ? &m->mPrecise : nullptr);
    }
    static std::vector<std::function<void(Unknown&)>> Changes()
    {
        return {[](Unknown& o) { o.mSpeed += 1.0f; }, [](Unknown& o) { o.mPrecise += 1.0; }};
    }
    static void SetFloats(Unknown& o, float value) { o.mSpeed = value; }

    float mSpeed = 1.0f;
    double mPrecise = 2.0;
};

// Five fields in five windows.
class TooSpread
{
public:
    using Mask = u8;

    template <class Record> void RecordFields(Record& record, const TooSpread* m)
    {
        for (int i = 0; i < 5; ++i)
            record.Field(mParts[i].mValue, m ? &m->mParts[i].mValue : nullptr);
    }
    static std::vector<std::function<void(TooSpread&)>> Changes()
    {
        std::vector<std::function<void(TooSpread&)>> changes;
        for (int i = 0; i < 5; ++i)
            changes.push_back([i](TooSpread& o) { o.mParts[i % 5].mValue += 1.0f; });
        return changes;
    }
    static void SetFloats(TooSpread& o, float value) { o.mParts[4].mValue = value; }

    struct Part
    {
        float mValue = 1.0f;
        u8 mGap[70] = {};
    } mParts[5];
};

// Makes `self`'s record with the plan and by the walk (against `master` with delta, else
// complete), reads the record into two copies of `before`, one each way, and records the
// object read once more: the bytes written, the objects read (to the last byte, recorded
// or not) and the record made again must all be the same.
template <class T> void ExpectWideAsWalked(T& self, const T* master, bool delta, const T& before)
{
    using Mask = typename T::Mask;
    u8 walked[512];
    u8 wide[512];
    std::memset(walked, 0xEE, sizeof(walked));
    std::memset(wide, 0xEE, sizeof(wide));
    const bool was = nox::UseWideRecords(false);
    u8* const walkedEnd = nox::SaveRecordAt<Mask>(self, walked, master, delta);
    nox::UseWideRecords(true);
    u8* const wideEnd = nox::SaveRecordAt<Mask>(self, wide, master, delta);
    EXPECT_EQ(walkedEnd - walked, wideEnd - wide);
    EXPECT_EQ(0, std::memcmp(walked, wide, sizeof(walked))) << "the same record, and nothing after it";

    T walkedObject;
    T wideObject;
    std::memcpy(static_cast<void*>(&walkedObject), &before, sizeof(T));
    std::memcpy(static_cast<void*>(&wideObject), &before, sizeof(T));
    nox::UseWideRecords(false);
    EXPECT_EQ(walkedEnd, nox::LoadRecordAt<Mask>(walkedObject, walked, master));
    nox::UseWideRecords(true);
    EXPECT_EQ(walkedEnd, nox::LoadRecordAt<Mask>(wideObject, walked, master));
    EXPECT_EQ(0, std::memcmp(static_cast<void*>(&walkedObject), static_cast<void*>(&wideObject), sizeof(T)))
        << "read alike";

    u8 again[512];
    std::memset(again, 0xEE, sizeof(again));
    u8* const againEnd = nox::SaveRecordAt<Mask>(wideObject, again, master, delta);
    EXPECT_EQ(std::vector<u8>(walked, walkedEnd), std::vector<u8>(again, againEnd)) << "recorded again alike";
    nox::UseWideRecords(was);
}

// The cases every class runs: as its master, each field differing alone, every field
// differing, NaNs and signed zeros; each against its master, complete, and without a
// master, read back over an object whose every byte was overwritten.
template <class T> void ExpectWideAsWalkedForAll()
{
    const auto changes = T::Changes();
    struct Case
    {
        std::string name;
        std::function<void(T& self, T& master)> change;
    };
    std::vector<Case> cases = {
        {"as the master", [](T&, T&) {}},
        {"every field differs",
         [&changes](T& o, T&)
         {
             for (const auto& change : changes)
                 change(o);
         }},
        {"a NaN in the object", [](T& o, T&) { T::SetFloats(o, kNaN); }},
        {"a NaN in both",
         [](T& o, T& m)
         {
             T::SetFloats(o, kNaN);
             T::SetFloats(m, kNaN);
         }},
        {"-0 against 0",
         [](T& o, T& m)
         {
             T::SetFloats(o, -0.0f);
             T::SetFloats(m, 0.0f);
         }},
        {"0 against -0",
         [](T& o, T& m)
         {
             T::SetFloats(o, 0.0f);
             T::SetFloats(m, -0.0f);
         }},
    };
    for (std::size_t i = 0; i < changes.size(); ++i)
        cases.push_back({"field " + std::to_string(i) + " differs", [&changes, i](T& o, T&) { changes[i](o); }});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        T master;
        T self;
        c.change(self, master);
        // Nothing of it survives a complete record, and loading never reads it.
        T before;
        std::memset(static_cast<void*>(&before), 0x5C, sizeof(T));
        {
            SCOPED_TRACE("against the master");
            ExpectWideAsWalked(self, &master, true, before);
        }
        {
            SCOPED_TRACE("complete, with a master to read against");
            ExpectWideAsWalked(self, &master, false, before);
        }
        {
            SCOPED_TRACE("no master");
            ExpectWideAsWalked(self, static_cast<const T*>(nullptr), true, before);
        }
    }
}

void SayWhenTheWalkIsAlone()
{
    if (!nox::WideRecordsSupported())
        std::printf("This processor lacks AVX-512 (F, BW, VL, VBMI, VBMI2) or BMI2: only the walk is checked.\n");
}
} // namespace

TEST(RecordPlanTest, RecordsMadeWithAPlanAreTheWalksBytesAndReadAlike)
{
    SayWhenTheWalkIsAlone();
    ExpectWideAsWalkedForAll<Mixed>();
    ExpectWideAsWalkedForAll<Spread>();
    EXPECT_EQ(nox::WideRecordsSupported(), nox::HasWidePlan(typeid(Mixed)));
    EXPECT_EQ(nox::WideRecordsSupported(), nox::HasWidePlan(typeid(Spread)));
}

// A resource pointer that differs from the master's is written as its name's hash, by the
// walk; reading a hash that names no loaded resource keeps the object's pointer; a null
// pointer is written as 0 and read back as null.
TEST(RecordPlanTest, ResourcePointersThatDifferAreWalked)
{
    SayWhenTheWalkIsAlone();
    Mixed master;
    const struct
    {
        const char* name;
        Shard* mine;
        Shard* theirs;
    } cases[] = {
        {"another resource", &SecondShard(), &FirstShard()},
        {"null against set", nullptr, &FirstShard()},
        {"set against null", &FirstShard(), nullptr},
        {"both null", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mixed self;
        self.mShard = c.mine;
        self.mSpeed = 9.0f;
        master.mShard = c.theirs;
        Mixed before;
        std::memset(static_cast<void*>(&before), 0x5C, sizeof(Mixed));
        ExpectWideAsWalked(self, &master, true, before);
        ExpectWideAsWalked(self, &master, false, before);
    }
}

TEST(RecordPlanTest, ClassesWhoseFieldsDoNotFitAreWalked)
{
    ExpectWideAsWalkedForAll<Unknown>();
    ExpectWideAsWalkedForAll<TooSpread>();
    EXPECT_FALSE(nox::HasWidePlan(typeid(Unknown)));
    EXPECT_FALSE(nox::HasWidePlan(typeid(TooSpread)));
}
