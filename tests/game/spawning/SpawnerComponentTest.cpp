// A spawner makes batches at its rate while active and on every trigger message, in its
// box with its velocity and name, keeps the live ones (at most MaxAlive, 1 to 255) and
// either stops at the limit or replaces the oldest by a dead copy; its list is recorded.
#include "game/spawning/SpawnerComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/MemoryPool.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"
#include "support/TestSupport.h"

#include "platform/Random.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
// Fixture with one spawner per test. The tests lean on the settings of its archetype: one
// Pebble.xml per batch, a rate of 0.5, at most 2 alive and a velocity of (0, 3, 0).
class SpawnerTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        // The offset of 10 along x shows that the box is relative to the spawner: its x range of
        // -1 to 1 becomes 9 to 11 in the world.
        mSpawner = Make("Spawner.xml", glm::vec3(10.0f, 0.0f, 0.0f));
    }
    // Looked up through mSpawner on each call, so it follows the handle when a test puts a new
    // spawner there.
    SpawnerComponent& Spawner() { return mSpawner->GetComponent<SpawnerComponent>(); }
    void Message()
    {
        nox::TriggerRegionMessage message("Region", 1, 0, "Hero", GAME_GOT_PLAYER, "Spawner", 0);
        mSpawner->SendMessage(message);
    }
    // IDs of the listed objects, oldest first.
    std::vector<u32> Listed()
    {
        std::vector<u32> ids;
        for (const nox::GameObjectHandle& handle : Spawner().mSpawnedObjList)
            ids.push_back(handle.GetID());
        return ids;
    }

    nox::GameObjectHandle mSpawner;
};
} // namespace

TEST_F(SpawnerTest, ABatchAtTheRateInTheBoxWithTheVelocityAndName)
{
    Spawner().SetObjectSpawnName("Pebble");
    Spawner().mInitialTimer = 0.5f;
    // Init() has to follow the change of mInitialTimer for the new value to count in the next
    // step.
    Spawner().Init();
    plat::SRand(11);
    Step();
    ASSERT_EQ(1, Count("Pebble.xml")) << "an initial timer equal to the rate spawns in the first step";
    nox::GameObject& pebble = *Spawner().mSpawnedObjList.front().mObject;
    // The same seed again replays the numbers the spawner drew in its step, so the position can be
    // compared exactly.
    plat::SRand(11);
    // Each draw is scaled to the box: 0 gives z = -2 and 32767 gives z = 2. The draws are separate
    // statements because C++ does not fix the order in which constructor arguments are evaluated.
    const float z = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * 4.0f - 2.0f;
    const float y = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * 0.5f;
    const float x = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * 2.0f + 9.0f;
    EXPECT_EQ(glm::vec3(x, y, z), pebble.mPosition) << "drawn z, y, then x";
    EXPECT_EQ(glm::vec3(0.0f, 3.0f, 0.0f), pebble.mPhysicsComponent->mVelocity);
    EXPECT_EQ("Pebble", pebble.GetName());
    // At 60 steps a second the rate of 0.5 is 30 steps. After 29 nothing new may appear; the two
    // that follow leave one step of slack for rounding in the timer.
    Step(29);
    EXPECT_EQ(1, Count("Pebble.xml"));
    Step(2);
    EXPECT_EQ(2, Count("Pebble.xml")) << "the next after the rate";

    SCOPED_TRACE("rate 0: a batch every step, up to the limit");
    // One of the two pebbles goes, so two steps at rate 0 make 1 + 2 = 3, and five more stop at
    // the limit of 5.
    Objects().DestroyObject(Spawner().mSpawnedObjList.front());
    Spawner().mRate = 0.0f;
    Spawner().SetMaxAlive(5);
    Step(2);
    EXPECT_EQ(3, Count("Pebble.xml")) << "the destroyed one no longer counts";
    Step(5);
    EXPECT_EQ(5, Count("Pebble.xml"));
}

TEST_F(SpawnerTest, TheLimitStopsABatchOrReplacesTheOldest)
{
    // A batch of three against a limit of two: either the third is never made, or it pushes out
    // the first, which leaves one dead copy.
    const struct
    {
        bool destroyEarlier;
        int alive;
        int deadCopies;
    } cases[] = {{false, 2, 0}, {true, 2, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.destroyEarlier ? "destroy earlier" : "stop at the limit");
        mSpawner = Make("Spawner.xml");
        Spawner().mAmount = 3;
        // Spawn() is called directly and works while inactive; being inactive keeps the steps
        // below from adding batches of their own.
        Spawner().SetActive(false);
        Spawner().SetDestroyEarlierSpawn(c.destroyEarlier);
        Spawner().Spawn();
        EXPECT_EQ(c.alive, Count("Pebble.xml"));
        EXPECT_EQ(c.deadCopies, Count("DeadObject.xml"));
        EXPECT_EQ(2u, Spawner().mSpawnedObjList.size());
        if (c.destroyEarlier)
        {
            // The list ends with the last two of the three.
            EXPECT_LT(Listed()[0], Listed()[1]);
        }
        Step();
        // Clears the world for the next case, whose counts would otherwise include this one's
        // pebbles.
        for (const auto& entry : mAll->mHandles)
            if (entry.second.IsValid())
                Objects().DestroyObject(entry.second);
        Step();
    }
}

// A batch a region sets off (a turret's shot) is a line of the log each, with what it sent
// out: nothing once MaxAlive of them are about. The batches of the spawner's own rate are not.
TEST_F(SpawnerTest, ATriggerSpawnsWhileInactiveWithoutTouchingTheTimerAndIsLogged)
{
    const std::string line = "SpawnerComponent::OnTriggerRegionMessage | Spawner.xml sends out ";
    const std::size_t logged = test::Count(test::LogFile(), line);
    Spawner().SetActive(false);
    // A value other than 0 and the rate, so that a timer that ran, or was reset by a message,
    // would show in the exact comparison below.
    Spawner().mSpawnTimer = 0.2f;
    Step(60);
    EXPECT_EQ(0, Count("Pebble.xml"));
    Message();
    EXPECT_EQ(1, Count("Pebble.xml"));
    EXPECT_EQ(0.2f, Spawner().mSpawnTimer);
    // The second message fills the limit of 2 and the third finds no room, hence two log lines
    // with 1 and one with 0.
    Message();
    Message();
    EXPECT_EQ(2, Count("Pebble.xml"));
    const std::string log = test::LogFile();
    EXPECT_EQ(2u, test::Count(log, line + "1 Pebble.xml\n"));
    EXPECT_EQ(1u, test::Count(log, line + "0 Pebble.xml\n"));

    Spawner().SetActive(true);
    // Only the pebbles go, which makes room under the limit for the active spawner to fill again
    // by its rate.
    for (const auto& entry : mAll->mHandles)
        if (entry.second.IsValid() && entry.second->GetArchetypeName() == "Pebble.xml")
            Objects().DestroyObject(entry.second);
    Step(120);
    EXPECT_EQ(2, Count("Pebble.xml")) << "the spawner's own batches";
    EXPECT_EQ(logged + 3, test::Count(test::LogFile(), line));
}

TEST_F(SpawnerTest, TheRecordHoldsTheListAndTheName)
{
    Spawner().SetObjectSpawnName("Pebble");
    Spawner().mRate = 0.0f;
    Step(2);
    ASSERT_EQ(2u, Spawner().mSpawnedObjList.size());
    const std::vector<u32> before = Listed();
    // The archetype's component is the baseline of the record: a value equal to it, like the timer
    // here, is left out.
    const SpawnerComponent* master = mSpawner->mMaster->FindComponent<SpawnerComponent>();
    nox::MemoryPool pool(256);
    Spawner().SaveState(&pool, master, true);
    // Mask, flag word and name hash (the timer is the archetype's 0), the count, two handles.
    EXPECT_EQ(1 + 4 + 4 + 1 + 2 * 8, pool.mWritePos - pool.mBegin);

    // Makes the live state differ from the record in both list and name, so that LoadState() has
    // something to bring back.
    Objects().DestroyObject(Spawner().mSpawnedObjList.front());
    Spawner().SetObjectSpawnName("");
    Step(3);
    pool.mReadPos = pool.mBegin;
    Spawner().LoadState(&pool, master);
    EXPECT_EQ(before, Listed());
    EXPECT_EQ("Pebble", Spawner().GetObjectSpawnName());
    // Loading restores the handle of the destroyed object too; it takes this call to drop it.
    Spawner().RemoveDeadSpawns();
    EXPECT_EQ(1u, Spawner().mSpawnedObjList.size()) << "the object the world lost drops out";
}

TEST_F(SpawnerTest, ALimitOutsideOneTo255IsKeptInside)
{
    // The log lines are a running total: 0, 256 and 100000 each add one, while 255 and 7 are in
    // range and add none.
    const struct
    {
        const char* text;
        u32 kept;
        size_t lines;
    } cases[] = {{"0", 1, 1}, {"255", 255, 1}, {"256", 255, 2}, {"100000", 255, 3}, {"7", 7, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Spawner().ParseXMLElement("MaxAlive", c.text, nullptr);
        EXPECT_EQ(c.kept, Spawner().GetMaxAlive());
        EXPECT_EQ(c.lines, test::Count(test::LogFile(), "SpawnerComponent::SetMaxAlive | MaxAlive"));
    }

    // However many there are, the record's count byte matches the handles written.
    Spawner().SetMaxAlive(255);
    Spawner().mAmount = 300;
    Spawner().SetActive(false);
    Spawner().Spawn();
    // Ten repeated handles bring the list to 265, more than a byte can count (it would wrap to 9),
    // so the record must stop at 255.
    for (int i = 0; i < 10; ++i)
        Spawner().mSpawnedObjList.push_back(Spawner().mSpawnedObjList.back());
    nox::MemoryPool pool(8192);
    // With no master to compare with, the timer is written as well: four bytes more than in the
    // test above.
    Spawner().SaveState(&pool, nullptr, false);
    EXPECT_EQ(1 + 4 + 4 + 4 + 1 + 255 * 8, pool.mWritePos - pool.mBegin);
}

TEST_F(SpawnerTest, SettingsAreWrittenInTheirOrder)
{
    nox::GameObject* master = mSpawner->mMaster;
    SpawnerComponent& own = *master->FindComponent<SpawnerComponent>();
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // Compared with itself, the archetype still writes all its settings.
    EXPECT_TRUE(own.SaveXML(element, &document, master));
    std::string tags;
    // GetText() is null for an empty element such as ObjectSpawnName, and a null pointer must not
    // be added to a string.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        tags += std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : "") + " ";
    EXPECT_EQ("ObjectXML=Pebble.xml Rate=0.5 InitialTimer=0 Amount=1 MaxAlive=2 Active=1 SpawnPosMin=-1 0 -2 "
              "SpawnPosMax=1 0.5 2 DestroyEarlierSpawn=0 ObjectSpawnName= SpawnVel=0 3 0 ",
              tags);

    Spawner().SetObjectSpawnName("Pebble");
    Spawner().SetActive(false);
    tinyxml2::XMLElement* instance = document.NewElement("Component");
    // An instance writes just what differs from its archetype, in the fixed order: Active comes
    // first although the name was set first.
    EXPECT_FALSE(Spawner().SaveXML(instance, &document, master));
    tags.clear();
    for (const tinyxml2::XMLElement* child = instance->FirstChildElement(); child; child = child->NextSiblingElement())
        tags += std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : "") + " ";
    EXPECT_EQ("Active=0 ObjectSpawnName=Pebble ", tags);
}
