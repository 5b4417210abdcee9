// An object with "TargetObjectName" Hero hangs in the air the moment the hero touches it;
// other touches leave it falling. The name is kept and written as its hash.
#include "game/contact/StopOnTouchComponent.h"

#include "core/HashString.h"
#include "game/contact/WakeUpComponent.h"
#include "game/gameplay/GameplayServices.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using StopOnTouchTest = mechtest::MechanicsTest;
} // namespace

// Collisions are handed over directly, without a physics step, so each touch can be checked by
// itself. The rock goes through the object's own OnCollision, the hero straight to the component.
// Only a toucher with the configured name switches gravity off and freezes the position on every
// axis; the name is given when the object is made.
TEST_F(StopOnTouchTest, TheNamedObjectsTouchFreezesItInTheAir)
{
    nox::GameObjectHandle hanger = Make("Hanger.xml");
    nox::GameObjectHandle rock = Make("Rock.xml");
    hanger->OnCollision(&rock);
    EXPECT_EQ(1, FindGravity(*hanger.mObject)->mActive);
    nox::GameObjectHandle hero = Make("Runner.xml", glm::vec3(0.0f), "Hero");
    hanger->GetComponent<StopOnTouchComponent>().OnCollision(&hero);
    EXPECT_EQ(0, FindGravity(*hanger.mObject)->mActive);
    for (u8 frozen : hanger->mPhysicsComponent->mFreezePosition)
        EXPECT_EQ(1, frozen);
}

TEST_F(StopOnTouchTest, TheNameIsWrittenAsItsHashAndReadBack)
{
    nox::GameObjectHandle hanger = Make("Hanger.xml");
    StopOnTouchComponent& stop = hanger->GetComponent<StopOnTouchComponent>();
    EXPECT_EQ(HashString("Hero"), stop.mTargetObjectNameHash);
    // A name other than the archetype's, so that the setting has to be written.
    stop.SetTargetObjectName("Crate");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    EXPECT_FALSE(stop.SaveXML(element, &document, hanger->mMaster));
    ASSERT_NE(nullptr, element->FirstChildElement("TargetObjectNameHash"));
    EXPECT_EQ(nullptr, element->FirstChildElement("TargetObjectName"));
    StopOnTouchComponent reread;
    // Takes the first child whatever its tag, so this relies on the hash being the first thing
    // written. The text must be parsed as unsigned, since such a value does not fit a signed
    // 32-bit integer.
    reread.ParseXMLElement("TargetObjectNameHash", element->FirstChildElement()->GetText(), nullptr);
    EXPECT_EQ(HashString("Crate"), reread.mTargetObjectNameHash) << "a hash above 2^31 reads back";
}

TEST_F(StopOnTouchTest, AWakeUpObjectWakesWhatTouchesIt)
{
    nox::GameObjectHandle hanger = Make("Hanger.xml");
    nox::GameObjectHandle sleeper = Make("Runner.xml");
    sleeper->mPhysicsComponent->SetAwake(false);
    hanger->GetComponent<WakeUpComponent>().OnCollision(&sleeper);
    EXPECT_TRUE(sleeper->mPhysicsComponent->IsAwake());
    // A collision without an object must be accepted too. There is nothing to compare afterwards:
    // the test passes if the call returns.
    hanger->GetComponent<WakeUpComponent>().OnCollision(nullptr);
}
