/*
 * Decides, for the music layers, whether a condition on time, hero movement, input or the stream
 * gun holds at the moment. A condition is made by its factory, filled by one Load call per
 * setting, asked through Evaluate and written back by Save under the element names Load accepts.
 * Evaluate changes nothing in the condition: it reads the level clock, the hero and the input
 * bindings afresh. Both stream gun conditions share one installed reader function and answer false
 * until it is set.
 */
#include "game/audio/AudioLayeringConditions.h"

#include "audio/AudioLayeringManager.h"
#include "core/Factory.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/KeyInput.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/GameEnums.h"
#include "game/gameplay/HeroControlComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <tinyxml2.h>

#include <algorithm>

namespace
{
StreamGunTargetReader gStreamGunTargetReader = nullptr;

float LevelClock()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    // Without a frame rate controller the clock reads 0, so a TimeToTrigger of 0 is met even then.
    return frc ? frc->mLevelClock : 0.0f;
}

nox::GameObject* FindHero(u32 nameHash)
{
    const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return nullptr;
    const nox::GameObjectHandle hero = objects->FindObjectByNameHash(nameHash);
    return hero.IsValid() ? hero.mObject : nullptr;
}

void ReadNumber(const char* condition, const std::string& name, const std::string& text, float& value)
{
    // A bad number is only logged; loading goes on with the next setting.
    if (!nox::ParseXMLText(text, value))
        NOX_LOG(2) << condition << "::Load | " << name << " '" << text << "' is not a number" << std::endl;
}

// Whether the hero's stream gun has a live target of the kind asked.
bool StreamGunTargetResolves(bool engaged)
{
    nox::GameObject* hero = FindHero(HashString("Hero"));
    if (!hero)
        return false;
    const nox::Component* gun = hero->FindComponentByType(GAME_CT_TIMEREWINDSTREAMGUN);
    // The gun component and the reader are separate needs: a hero may carry the gun before a
    // reader has been installed.
    if (!gun || !gStreamGunTargetReader)
        return false;
    return gStreamGunTargetReader(*gun, engaged).IsValid();
}

// A condition type needs an entry here for its name and a factory in
// AddAudioLayeringConditionFactories to be made.
const nox::EnumTableEntry kConditionTypes[] = {
    NOX_ENUMERATOR(CONDITION_TIME_ELAPSED), NOX_ENUMERATOR(CONDITION_DISTANCE_MOVED),
    NOX_ENUMERATOR(CONDITION_KEY_INPUT), NOX_ENUMERATOR(CONDITION_HAS_STR_TARGET),
    NOX_ENUMERATOR(CONDITION_HAS_STR_OBJECT)};
} // namespace

ConditionTimeElapsed::ConditionTimeElapsed() : mTimeToTrigger(0.0f)
{
    mType = CONDITION_TIME_ELAPSED;
}

void ConditionTimeElapsed::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "TimeToTrigger")
        ReadNumber("ConditionTimeElapsed", name, text, mTimeToTrigger);
}

bool ConditionTimeElapsed::Evaluate() const
{
    return LevelClock() >= mTimeToTrigger;
}

void ConditionTimeElapsed::Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const
{
    nox::WriteXMLElement<float>(&subCondition, &document, "TimeToTrigger", mTimeToTrigger);
}

ConditionDistanceTravelled::ConditionDistanceTravelled()
    : mDistance(1.0f), mTime(1.0f), mHeroNameHash(HashString("Hero"))
{
    // The hero's name is hashed once in the constructor, so Evaluate only has to look the hash up.
    mType = CONDITION_DISTANCE_MOVED;
}

void ConditionDistanceTravelled::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Distance")
        ReadNumber("ConditionDistanceTravelled", name, text, mDistance);
    else if (name == "Time")
        ReadNumber("ConditionDistanceTravelled", name, text, mTime);
}

bool ConditionDistanceTravelled::Evaluate() const
{
    nox::GameObject* hero = FindHero(mHeroNameHash);
    if (!hero)
        return false;
    // The record maps a level clock time to the distance covered up to then, so the difference of
    // two entries is the distance between them. The hero has to carry a HeroControlComponent, as
    // its reference is used unchecked.
    const std::map<float, float>& record = hero->GetComponent<HeroControlComponent>().mDistanceHistory;
    // Early in the level the window is cut to its start: at clock 0.4 with Time 1 it begins at 0,
    // not at -0.6.
    const float from = std::max(0.0f, LevelClock() - mTime);
    auto since = record.lower_bound(from);
    // Finding an entry also proves that the record is not empty, which std::prev below depends on.
    if (since == record.end())
        return false;
    // With clock 10, Time 2 and entries 7.9 -> 40, 8.1 -> 41 and 10 -> 46, the window starts at 8,
    // since is the 8.1 entry and the distance is 46 - 41 = 5. A single entry in the window gives
    // 0.
    return std::prev(record.end())->second - since->second >= mDistance;
}

void ConditionDistanceTravelled::Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const
{
    nox::WriteXMLElement<float>(&subCondition, &document, "Distance", mDistance);
    nox::WriteXMLElement<float>(&subCondition, &document, "Time", mTime);
}

ConditionKeyInput::ConditionKeyInput() : mBinding(nullptr), mActivation(NOX_KEY_IS_PRESSED)
{
    mType = CONDITION_KEY_INPUT;
}

ConditionKeyInput::~ConditionKeyInput()
{
    delete mBinding;
}

void ConditionKeyInput::Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element)
{
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    if (name == "Type")
    {
        // Only the first word of the text is looked up. A later Type replaces an earlier one,
        // unlike Key, where the first binding stays.
        mActivation = names ? names->GetValue(nox::FirstWord(text)) : 0;
        return;
    }
    if (name != "Key")
        return;
    const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
    if (!attribute)
    {
        NOX_LOG(2) << "ConditionKeyInput::Load | The Key setting names no key (its element has no attribute)"
                   << std::endl;
        return;
    }
    const std::string key = attribute->Value();
    nox::KeyInput* binding = nullptr;
    // The value's text picks the kind of binding; a value with neither marker is ignored without a
    // log line.
    if (key.find("NOX_KEY_") != std::string::npos)
        binding = new nox::KeyboardInput();
    else if (key.find("NOX_INPUT_MOUSE_") != std::string::npos)
        binding = new nox::MouseInput();
    else
        return;
    // Tested after the kind is known, so only a recognised key counts as a duplicate. The new
    // binding has no owner yet and has to be deleted here.
    if (mBinding)
    {
        NOX_LOG(2) << "Duplicate input key detected" << std::endl;
        delete binding;
        return;
    }
    binding->SetCode(names ? names->GetValue(key) : 0);
    mBinding = binding;
}

bool ConditionKeyInput::Evaluate() const
{
    if (!mBinding)
        return false;
    switch (mActivation)
    {
    case NOX_KEY_IS_PRESSED:
        return mBinding->IsPressed();
    case NOX_KEY_IS_TRIGGERED:
        return mBinding->IsTriggered();
    case NOX_KEY_IS_RELEASED:
        return mBinding->IsReleased();
    // An activation value that is none of the three, such as one from a name that did not resolve,
    // never fires.
    default:
        return false;
    }
}

void ConditionKeyInput::Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const
{
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    if (!names)
        return;
    if (mBinding)
    {
        // The code alone does not tell which enumeration it belongs to, so the binding's kind
        // selects the table for the name.
        const bool mouse = mBinding->GetKind() == NOX_KEY_INPUT_MOUSE;
        const std::string key = names->GetString(mouse ? "NOX_MOUSE_TYPE" : "NOX_KEY_TYPE", mBinding->GetCode());
        if (!key.empty())
        {
            tinyxml2::XMLElement* element = document.NewElement("Key");
            // Load takes the element's first attribute whatever it is called, so this one reads
            // back.
            element->SetAttribute("Name", key.c_str());
            subCondition.InsertEndChild(element);
        }
    }
    const std::string activation = names->GetString("NOX_INPUT_ACTIVATION_TYPE", mActivation);
    if (!activation.empty())
        nox::WriteXMLElement<std::string>(&subCondition, &document, "Type", activation);
}

void SetStreamGunTargetReader(StreamGunTargetReader reader)
{
    // Replaces any earlier reader; passing null makes both stream gun conditions false again.
    gStreamGunTargetReader = reader;
}

ConditionSTRTarget::ConditionSTRTarget()
{
    mType = CONDITION_HAS_STR_TARGET;
}

void ConditionSTRTarget::Load(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

bool ConditionSTRTarget::Evaluate() const
{
    return StreamGunTargetResolves(false);
}

void ConditionSTRTarget::Save(tinyxml2::XMLDocument&, tinyxml2::XMLElement&) const
{
}

ConditionSTRObject::ConditionSTRObject()
{
    mType = CONDITION_HAS_STR_OBJECT;
}

void ConditionSTRObject::Load(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

bool ConditionSTRObject::Evaluate() const
{
    return StreamGunTargetResolves(true);
}

void ConditionSTRObject::Save(tinyxml2::XMLDocument&, tinyxml2::XMLElement&) const
{
}

void AddAudioLayeringConditionFactories()
{
    nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager;
    NOX_ASSERT(layering);
    // Covers the case where the assertion lets execution go on: without a manager there is no list
    // to add to.
    if (!layering)
        return;
    const u32 kPerPage = 8;
    nox::FactoryList<nox::AudioLayeringBaseCondition>& list = layering->mConditionFactories;
    using Base = nox::AudioLayeringBaseCondition;
    // The number given to each factory has to match the mType its class sets in the constructor,
    // so that a made condition reports the type it was asked for.
    nox::AddFactory(new nox::Factory<Base, ConditionTimeElapsed>(CONDITION_TIME_ELAPSED, kPerPage), list);
    nox::AddFactory(new nox::Factory<Base, ConditionDistanceTravelled>(CONDITION_DISTANCE_MOVED, kPerPage), list);
    nox::AddFactory(new nox::Factory<Base, ConditionKeyInput>(CONDITION_KEY_INPUT, kPerPage), list);
    nox::AddFactory(new nox::Factory<Base, ConditionSTRObject>(CONDITION_HAS_STR_OBJECT, kPerPage), list);
    nox::AddFactory(new nox::Factory<Base, ConditionSTRTarget>(CONDITION_HAS_STR_TARGET, kPerPage), list);
}

void AddAudioLayeringConditionEnum(nox::StringToEnum& table)
{
    nox::AddEnumTable(table, kAudioLayeringConditionTypes, kConditionTypes);
}
