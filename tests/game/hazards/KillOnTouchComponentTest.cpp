// Killers and devourers take the touching objects of their types (or every object with
// NOX_GOT_ANY) except the excluded ones and, with OnlyOutside, those whose centre is within
// half the hazard's x scale; a killer leaves a dead copy that keeps moving, a devourer a
// copy that can chase. Their type settings are written by name and read back.
#include "game/hazards/KillOnTouchComponent.h"

#include "game/hazards/EatOnTouchComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
// Checks which touched objects a killer and a devourer take, what they leave behind, and how their
// type settings pass through XML. The touch tests make a hazard and a victim, call OnCollision
// through Touch, and read the outcome from the victim's handle and from counts of the dead copies'
// archetypes. The XML tests need no touch: they feed ParseXMLElement by hand and compare the lines
// that Written collects from SaveXML. Component fields are set directly on the instance, so one
// archetype serves many cases.
class TouchHazardTest : public mechtest::MechanicsTest
{
protected:
    // Lets the hazard on `hazard` feel a touch of `other`.
    static void Touch(nox::GameObjectHandle& hazard, nox::GameObjectHandle other) { hazard->OnCollision(&other); }

    // The settings `component` writes against its archetype, as "Tag=text" lines.
    template <class C> static std::vector<std::string> Written(C& component, nox::GameObject* master)
    {
        tinyxml2::XMLDocument document;
        // The element is never linked into the document, but the document owns its memory; the
        // texts are therefore copied into strings before both go at the return.
        tinyxml2::XMLElement* element = document.NewElement("Component");
        component.SaveXML(element, &document, master);
        std::vector<std::string> lines;
        // GetText gives null for an element without text, and a std::string must not be built from
        // null, so such an element becomes "Tag=".
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            lines.push_back(std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : ""));
        return lines;
    }
};
} // namespace

TEST_F(TouchHazardTest, VictimsByTypeExclusionAnyAndOnlyOutside)
{
    // With scale 1 the inner zone reaches 0.5 from the hazard's centre. A victim at 0.4 is spared,
    // one at exactly 0.5 still counts as inside, and one at 0.6 is taken. The exclusion is
    // stronger than the victim types: a type set in both is spared.
    const struct
    {
        const char* what;
        u32 kill;
        u32 exclude;
        bool onlyOutside;
        const char* victim;
        float offset; // along x; the hazards have scale 1
        bool taken;
    } cases[] = {
        {"a player", GAME_GOT_PLAYER, 0, false, "Runner.xml", 0.0f, true},
        {"an enemy is no player", GAME_GOT_PLAYER, 0, false, "Enemy.xml", 0.0f, false},
        {"one of several bits", GAME_GOT_PLAYER | GAME_GOT_ENEMY, 0, false, "Enemy.xml", 0.0f, true},
        {"any object", NOX_GOT_ANY, 0, false, "Rock.xml", 0.0f, true},
        {"any object but the excluded", NOX_GOT_ANY, GAME_GOT_STATIC, false, "Rock.xml", 0.0f, false},
        {"the exclusion spares others", NOX_GOT_ANY, GAME_GOT_STATIC, false, "Runner.xml", 0.0f, true},
        {"excluded although a victim type", GAME_GOT_PLAYER, GAME_GOT_PLAYER, false, "Runner.xml", 0.0f, false},
        {"outside only, centre inside", GAME_GOT_PLAYER, 0, true, "Runner.xml", 0.4f, false},
        {"outside only, centre on the edge", GAME_GOT_PLAYER, 0, true, "Runner.xml", 0.5f, false},
        {"outside only, centre outside", GAME_GOT_PLAYER, 0, true, "Runner.xml", 0.6f, true},
    };
    for (const char* hazardArchetype : {"Spikes.xml", "Devourer.xml"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(hazardArchetype) + ": " + c.what);
            nox::GameObjectHandle hazard = Make(hazardArchetype);
            // The two components share field names but no common type is used here, so the same
            // settings are applied in two branches. FindComponent tells the hazards apart by
            // returning null for the devourer.
            if (auto* kill = hazard->FindComponent<KillOnTouchComponent>())
            {
                kill->mKillObjectType = c.kill;
                kill->mExcludeObjectType = c.exclude;
                kill->mOnlyOutside = c.onlyOutside;
            }
            else
            {
                auto& eat = hazard->GetComponent<EatOnTouchComponent>();
                eat.mKillObjectType = c.kill;
                eat.mExcludeObjectType = c.exclude;
                eat.mOnlyOutside = c.onlyOutside;
            }
            nox::GameObjectHandle victim = Make(c.victim, glm::vec3(c.offset, 0.0f, 0.0f));
            Touch(hazard, victim);
            EXPECT_EQ(!c.taken, victim.IsValid());
            // Which archetype the copy has depends on the hazard and on OnlyOutside, so the three
            // are added up: a taken victim leaves exactly one copy of whichever kind, a spared one
            // leaves none.
            const int copies =
                Count("DeadObject.xml") + Count("DeadObjectNoBeams.xml") + Count("DeadChasingObject.xml");
            EXPECT_EQ(c.taken ? 1 : 0, copies);
            // The world is emptied before the next case, or a leftover copy would raise its count.
            // The hazard and a spared victim go first; the sweep after the step takes whatever is
            // still valid, the dead copies included.
            Objects().DestroyObject(hazard);
            if (victim.IsValid())
                Objects().DestroyObject(victim);
            Step();
            for (const auto& entry : mAll->mHandles)
                if (entry.second.IsValid())
                    Objects().DestroyObject(entry.second);
            Step();
        }
}

TEST_F(TouchHazardTest, NoOtherObjectOrAGoneOneIsIgnored)
{
    nox::GameObjectHandle spikes = Make("Spikes.xml");
    spikes->OnCollision(nullptr);
    nox::GameObjectHandle gone = Make("Runner.xml");
    Objects().DestroyObject(gone);
    // The same stale handle is tried twice: right after DestroyObject, and again once a step has
    // passed.
    Touch(spikes, gone);
    Step();
    Touch(spikes, gone);
    EXPECT_EQ(0, Count("DeadObjectNoBeams.xml"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TouchHazardTest, AKilledObjectLeavesAMovingCopyWithTheKillSound)
{
    nox::GameObjectHandle spikes = Make("Spikes.xml");
    nox::GameObjectHandle runner = Make("Runner.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    runner->mPhysicsComponent->mVelocity = glm::vec3(4.0f, 0.0f, 0.0f);
    Touch(spikes, runner);
    // An assert, not an expectation: the loop below must find a copy, or the handle dereferenced
    // after it would be invalid.
    ASSERT_EQ(1, Count("DeadObjectNoBeams.xml")) << "no beams unless outside only";
    nox::GameObjectHandle copy;
    for (const auto& entry : mAll->mHandles)
        if (entry.second.IsValid() && entry.second->GetArchetypeName() == "DeadObjectNoBeams.xml")
            copy = entry.second;
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), copy->mPosition);
    ASSERT_NE(nullptr, copy->mPhysicsComponent);
    EXPECT_EQ(4.0f, copy->mPhysicsComponent->mVelocity.x) << "the copy keeps the victim's motion";
    ASSERT_EQ(1, Played("DoorOpen.xml"));
    EXPECT_EQ(copy.GetID(), HeardSounds().begin()->second.mAttachedID);

    spikes->GetComponent<KillOnTouchComponent>().mPlaySound = false;
    spikes->GetComponent<KillOnTouchComponent>().mOnlyOutside = true;
    // At x = 3 the runner is well beyond the 0.5 of the inner zone, so it is taken although
    // OnlyOutside is now set.
    Touch(spikes, Make("Runner.xml", glm::vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_EQ(1, Count("DeadObject.xml")) << "outside only: the copy with beams";
    EXPECT_EQ(1, Played("DoorOpen.xml"));
}

TEST_F(TouchHazardTest, RepeatedTypesAreLastForAKillerAndAddUpForADevourer)
{
    KillOnTouchComponent kill;
    EatOnTouchComponent eat;
    for (const char* type : {"GAME_GOT_PLAYER", "GAME_GOT_ENEMY"})
    {
        kill.ParseXMLElement("KillObjectType", type, nullptr);
        eat.ParseXMLElement("KillObjectType", type, nullptr);
    }
    // Each KillObjectType element replaces the killer's value, so of PLAYER then ENEMY only ENEMY
    // stays. The devourer adds bits to its default, so an element can widen its victim types but
    // not narrow them.
    EXPECT_EQ(u32(GAME_GOT_ENEMY), kill.mKillObjectType);
    EXPECT_EQ(u32(GAME_GOT_DYNAMIC_ACTOR | GAME_GOT_PLAYER | GAME_GOT_ENEMY), eat.mKillObjectType)
        << "or-ed into the default";
    for (const char* type : {"GAME_GOT_STATIC", "NOX_GOT_CAMERA_SPLINE"})
    {
        kill.ParseXMLElement("ExcludeObjectType", type, nullptr);
        eat.ParseXMLElement("ExcludeObjectType", type, nullptr);
    }
    EXPECT_EQ(u32(GAME_GOT_STATIC | NOX_GOT_CAMERA_SPLINE), kill.mExcludeObjectType);
    EXPECT_EQ(kill.mExcludeObjectType, eat.mExcludeObjectType);
}

TEST_F(TouchHazardTest, TypesAreWrittenByNameAndReadBack)
{
    nox::GameObjectHandle spikes = Make("Spikes.xml");
    nox::GameObject* master = spikes->mMaster;
    KillOnTouchComponent& own = *master->FindComponent<KillOnTouchComponent>();
    // The archetype's own component is written in full, even against itself, with an empty
    // exclusion named NOX_GOT_NONE. An instance writes just what differs.
    EXPECT_EQ((std::vector<std::string>{"KillObjectType=GAME_GOT_PLAYER", "ExcludeObjectType=NOX_GOT_NONE"}),
              Written(own, master));
    KillOnTouchComponent& kill = spikes->GetComponent<KillOnTouchComponent>();
    EXPECT_TRUE(Written(kill, master).empty()) << "an instance like its archetype";

    kill.mKillObjectType = NOX_GOT_ANY;
    kill.mExcludeObjectType = GAME_GOT_STATIC | GAME_GOT_ENEMY;
    const std::vector<std::string> lines = Written(kill, master);
    // The exclusion gets one element per bit, which reads back whole because repeated exclusions
    // add up.
    EXPECT_EQ((std::vector<std::string>{"KillObjectType=NOX_GOT_ANY", "ExcludeObjectType=GAME_GOT_ENEMY",
                                        "ExcludeObjectType=GAME_GOT_STATIC"}),
              lines);
    KillOnTouchComponent reread;
    // Starting from the archetype's values shows that the parsed NOX_GOT_ANY replaces the
    // inherited GAME_GOT_PLAYER.
    reread.CopyFrom(&own);
    for (const std::string& line : lines)
        reread.ParseXMLElement(line.substr(0, line.find('=')), line.substr(line.find('=') + 1), nullptr);
    EXPECT_EQ(kill.mKillObjectType, reread.mKillObjectType);
    EXPECT_EQ(kill.mExcludeObjectType, reread.mExcludeObjectType);
    EXPECT_EQ(0u, test::Count(test::LogFile(), "has several bits"));

    kill.mKillObjectType = GAME_GOT_PLAYER | GAME_GOT_ENEMY;
    // Four lines in all: two are the exclusions still set from above, which leaves 4 - 2 = 2 for
    // KillObjectType, one per bit. A killer reading them would keep the last, and the log line
    // checked next reports the several bits.
    EXPECT_EQ(2u, Written(kill, master).size() - 2);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "KillOnTouchComponent::SaveXML | KillObjectType 40 has several bits"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
