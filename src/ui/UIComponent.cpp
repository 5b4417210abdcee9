/*
 * Owns an object's button behaviours and turns its hover flags into calls on them. ParseXMLElement
 * and CopyFrom fill mButtons through AddButton, Init then binds each behaviour to the owner, and
 * PostUpdate drives them once per step from mHovered and mHoveredBefore. The behaviours are made
 * by the UI manager's factories and go back to them in the destructor, so the manager is needed at
 * both ends.
 */
#include "ui/UIComponent.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/GameObject.h"
#include "ui/BaseButton.h"
#include "ui/UIManager.h"
#include "ui/UISpace.h"

#include <tinyxml2.h>

namespace nox
{
namespace
{
UIManager* TheUIManager()
{
    return System::Instance()->mUIManager;
}

s32 EnumValue(const std::string& text)
{
    // Without the name table every name becomes 0.
    const StringToEnum* names = System::Instance()->mStringToEnum;
    return names ? names->GetValue(FirstWord(text)) : 0;
}

std::string EnumName(const char* enumeration, s32 value)
{
    const StringToEnum* names = System::Instance()->mStringToEnum;
    return names ? names->GetString(enumeration, value) : std::string();
}
} // namespace

UIComponent::UIComponent()
    : Component(NOX_CT_UI), mHovered(false), mHoveredBefore(false), mHitPoint(0.0f), mFlushType(NOX_UI_FLUSH_NONE),
      mButtonElements(0)
{
}

UIComponent::~UIComponent()
{
    // Without the manager its factories, and every behaviour with them, are gone already.
    if (UIManager* ui = TheUIManager())
        DestroyWithFactories(ui->mButtonFactories, mButtons);
    // Only the pointers are dropped here; the behaviours were handed back above or went with the
    // manager.
    mButtons.clear();
}

BaseButton* UIComponent::AddButton(int type)
{
    UIManager* ui = TheUIManager();
    if (!ui)
        return nullptr;
    FactoryList<BaseButton>& factoryList = ui->mButtonFactories;
    auto cur = factoryList.find(type);
    NOX_ASSERT(cur != factoryList.end());
    // The end test has to come first, since cur may be read only when the type was found; a
    // registered but null factory counts as missing too.
    if (cur == factoryList.end() || !cur->second)
    {
        NOX_LOG(1) << "UIComponent::AddButton | No button behaviour is registered for type " << type << std::endl;
        return nullptr;
    }
    BaseButton* button = cur->second->Create();
    // The order of appending is the order PostUpdate calls the behaviours in; Rest goes through
    // them backwards.
    mButtons.push_back(button);
    return button;
}

void UIComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element)
{
    if (name == "SoundEnter")
        mSoundEnter = text;
    else if (name == "SoundOnClick")
        mSoundOnClick = text;
    else if (name == "FlushType")
        mFlushType = EnumValue(text);
    else if (name == "AddButton")
    {
        // Counted before anything is made: an element past the bound costs no behaviour, no
        // look-up and no assertion.
        if (mButtonElements >= limits::kMaxButtonBehaviours)
        {
            // The post-increment limits the log to one line. With a bound of 3, the fourth element
            // finds 3, logs and leaves 4; the fifth finds 4 and stays silent.
            if (mButtonElements++ == limits::kMaxButtonBehaviours)
                NOX_LOG(1) << "UIComponent::ParseXMLElement | Object "
                           << (mOwner ? mOwner->GetName() : std::string("?")) << " has more than "
                           << limits::kMaxButtonBehaviours << " button behaviours; the rest are ignored" << std::endl;
            return;
        }
        // Counts elements read, so one whose type has no behaviour uses up a place as well, while
        // clones made by CopyFrom do not.
        ++mButtonElements;
        BaseButton* button = AddButton(EnumValue(text));
        // A type without a behaviour skips the element, settings and all.
        NOX_ASSERT(button);
        if (!button || !element)
            return;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            // tinyxml2 returns null for an element without text, and a std::string must not be
            // built from null.
            const char* childText = child->GetText();
            button->Load(child->Name(), childText ? childText : "", child);
        }
    }
}

void UIComponent::CopyFrom(const Component* source)
{
    const auto* master = dynamic_cast<const UIComponent*>(source);
    NOX_ASSERT(master);
    // Copying from itself would clone the list while it grows.
    if (!master || master == this)
        return;
    for (const BaseButton* sourceButton : master->mButtons)
    {
        NOX_ASSERT(sourceButton);
        if (!sourceButton)
            continue;
        // The clone comes from the factory of the source's own type, so settings pass between
        // behaviours of the same type. It has no owner until Init runs.
        BaseButton* newButton = AddButton(sourceButton->mType);
        NOX_ASSERT(newButton);
        if (!newButton)
            continue;
        newButton->CopyInput(sourceButton);
    }
    mSoundEnter = master->mSoundEnter;
    mSoundOnClick = master->mSoundOnClick;
    mFlushType = master->mFlushType;
}

void UIComponent::Init()
{
    if (!mOwner)
        return;
    // The layout has to come before the behaviours' Init: SlidingButton, for one, captures the
    // owner's position there, and would otherwise slide from and rest at the place before the
    // layout.
    ApplyUILayout(*mOwner, mFlushType);
    for (BaseButton* button : mButtons)
    {
        NOX_ASSERT(button);
        if (!button)
            continue;
        button->mOwner = GameObjectHandle(mOwner->GetID(), mOwner);
        button->Init();
    }
}

void UIComponent::PostUpdate()
{
    // Both flags are read once, so every behaviour gets the same kind of call in this step. For
    // hovered flags of 0, 1, 1, 0, 0 over five steps the calls are OnIdle, OnEnter, OnHover,
    // OnLeave, OnIdle.
    const bool before = mHoveredBefore;
    const bool now = mHovered;
    for (BaseButton* button : mButtons)
    {
        if (!button)
        {
            NOX_ASSERT(false);
            continue;
        }
        if (before && now)
        {
            // The trigger is asked before OnHover, so the click sound starts before the behaviour
            // acts. Like the enter sound below, it is requested per behaviour, and a component
            // without behaviours plays neither.
            if (!mSoundOnClick.empty() && button->IsTriggered())
                PlayUISound(mSoundOnClick);
            button->OnHover(mHitPoint);
        }
        else if (now)
        {
            PlayUISound(mSoundEnter);
            button->OnEnter(mHitPoint);
        }
        else if (before)
            button->OnLeave(mHitPoint);
        else
            button->OnIdle();
        // Runs after the hover call whichever of the four cases applied, so behaviours can work
        // here even while the cursor is elsewhere.
        button->Update();
    }
    // History is saved before the flag is cleared. Without the clearing, an object the next pick
    // does not mark would still count as hovered.
    mHoveredBefore = mHovered;
    mHovered = false;
}

void UIComponent::Rest()
{
    // Last first: a look two behaviours animate ends as the first found it.
    for (auto it = mButtons.rbegin(); it != mButtons.rend(); ++it)
        if (*it)
            (*it)->Rest();
}

bool UIComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const UIComponent* archetype = master ? master->FindComponent<UIComponent>() : nullptr;
    if (!archetype)
        return false;
    const bool own = archetype == this;
    if (own || mFlushType != archetype->mFlushType)
        AppendXMLTextElement(element, document, "FlushType", EnumName("UI_FLUSH_TYPE", mFlushType));
    WriteXMLElementIfChanged<std::string>(element, document, "SoundEnter", &UIComponent::GetSoundEnter, archetype,
                                          this);
    WriteXMLElementIfChanged<std::string>(element, document, "SoundOnClick", &UIComponent::GetSoundOnClick, archetype,
                                          this);

    // An instance's first behaviours are the archetype's clones; reading appends to them.
    const std::size_t first = own ? 0 : archetype->mButtons.size();
    // With 2 archetype behaviours and 5 here, those at index 2, 3 and 4 are written. The min keeps
    // the iterator within the list when this component holds fewer than the archetype: with 1 here
    // it starts at the end and writes none.
    for (auto iter = mButtons.begin() + static_cast<std::ptrdiff_t>(std::min(first, mButtons.size()));
         iter != mButtons.end(); ++iter)
    {
        NOX_ASSERT(*iter);
        if (!*iter)
            continue;
        const int type = (*iter)->mType;
        // Types below NOX_BUTTON_TYPE_NUM are named by the engine's enumeration and the rest by
        // the game's. The behaviour then saves its settings as children of this element, where
        // ParseXMLElement looks for them.
        tinyxml2::XMLElement* add =
            AppendXMLTextElement(element, document, "AddButton",
                                 EnumName(type < NOX_BUTTON_TYPE_NUM ? "NOX_BUTTON_TYPE" : "GAME_BUTTON_TYPE", type));
        (*iter)->Save(add, document);
    }
    return own;
}

void PlayUISound(const std::string& name)
{
    // PostUpdate passes the enter sound without testing it, so silent components are filtered out
    // here, before the log line.
    if (name.empty())
        return;
    NOX_LOG(0) << "PlayUISound | " << name << std::endl;
    // Menu sounds belong to no level: they play on the plain sound manager, outside the
    // game sounds the rewind takes back.
    if (SoundManager* sounds = System::Instance()->mSoundManager)
        sounds->Play(name, 1.0f, false, 0);
}
} // namespace nox
