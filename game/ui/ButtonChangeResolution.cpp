/*
 * Steps the stored resolution through the listed display modes and shows the result as text. On a
 * press the stored size is read, StepMode moves it to a neighbouring mode, and only a successful
 * step is stored and shown. The saved settings hold the choice between presses, so the button
 * keeps no size of its own. StepMode works purely on the list and size it is given and touches
 * neither settings nor window.
 */
#include "game/ui/ButtonChangeResolution.h"

#include "core/Assert.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "core/XMLHelpers.h"
#include "game/ui/GameButtonTypes.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "ui/TextComponent.h"
#include "ui/UIComponent.h"

#include <iterator>

namespace
{
const ButtonChangeResolution::ModeList& ListedModes()
{
    // A static empty list gives the returned reference something lasting to refer to when there is
    // no window; every size then counts as unlisted.
    static const ButtonChangeResolution::ModeList none;
    const nox::Window* window = nox::System::Instance()->mWindow;
    return window ? window->mDisplayModes : none;
}

bool IsListed(const ButtonChangeResolution::ModeList& modes, unsigned int width, unsigned int height)
{
    const auto heights = modes.find(static_cast<int>(width));
    return heights != modes.end() && heights->second.count(static_cast<int>(height)) > 0;
}
} // namespace

ButtonChangeResolution::ButtonChangeResolution() : MenuButton(NOX_GAME_BUTTON_CHANGE_RESOLUTION), mIncrease(false)
{
}

ButtonChangeResolution::StepResult ButtonChangeResolution::StepMode(const ModeList& modes, bool increase,
                                                                    unsigned int& width, unsigned int& height)
{
    // The iterators below are dereferenced without another test, so an unlisted size has to leave
    // here. Width and height are written only on the paths that return kStepped.
    if (!IsListed(modes, width, height))
        return kUnlisted;
    const auto widthEntry = modes.find(static_cast<int>(width));
    const std::set<int>& heights = widthEntry->second;
    const auto heightEntry = heights.find(static_cast<int>(height));
    if (increase)
    {
        // Heights run out before the width changes. With 1280 holding 800 and 1024, and 1440
        // holding 900, 1280x800 steps to 1280x1024, then to 1440x900, then reports kAtEnd.
        const auto nextHeight = std::next(heightEntry);
        if (nextHeight != heights.end())
        {
            height = static_cast<unsigned int>(*nextHeight);
            return kStepped;
        }
        const auto nextWidth = std::next(widthEntry);
        // An empty height set has no first element to read, so such a width counts as the end of
        // the list.
        if (nextWidth == modes.end() || nextWidth->second.empty())
            return kAtEnd;
        width = static_cast<unsigned int>(nextWidth->first);
        height = static_cast<unsigned int>(*nextWidth->second.begin());
        return kStepped;
    }
    // Backwards is no mirror of forwards: with the same modes, 1440x900 steps to 1280x800 and
    // passes over 1280x1024.
    if (heightEntry != heights.begin())
    {
        height = static_cast<unsigned int>(*std::prev(heightEntry));
        return kStepped;
    }
    // std::prev of the first entry is undefined, so the smallest width has to be ruled out first.
    if (widthEntry == modes.begin())
        return kAtEnd;
    const auto previousWidth = std::prev(widthEntry);
    if (previousWidth->second.empty())
        return kAtEnd;
    // The smallest height of the smaller width, as the menus have always stepped.
    width = static_cast<unsigned int>(previousWidth->first);
    height = static_cast<unsigned int>(*previousWidth->second.begin());
    return kStepped;
}

void ButtonChangeResolution::StoredSize(unsigned int& width, unsigned int& height)
{
    const nox::Window* window = nox::System::Instance()->mWindow;
    // The window's mode size, or the default size without a window, stands in for a setting that
    // has not been saved.
    const unsigned int modeWidth = static_cast<unsigned int>(window ? window->mModeWidth : nox::Window::kDefaultWidth);
    const unsigned int modeHeight =
        static_cast<unsigned int>(window ? window->mModeHeight : nox::Window::kDefaultHeight);
    nox::SaveManager* settings = nox::SaveManager::Instance();
    width = settings->GetValue("Width", modeWidth);
    height = settings->GetValue("Height", modeHeight);
}

void ButtonChangeResolution::StoreSize(unsigned int width, unsigned int height)
{
    nox::SaveManager* settings = nox::SaveManager::Instance();
    settings->SetValue("Width", width);
    settings->SetValue("Height", height);
}

void ButtonChangeResolution::ShowSize(unsigned int width, unsigned int height)
{
    // The text object is looked up by name on first use and again whenever the handle has become
    // invalid. If none is found, nothing is shown, but the size has already been stored by the
    // callers.
    if (!mText.IsValid())
    {
        const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
        if (!objects)
            return;
        mText = objects->FindObjectByName(mTextName);
        if (!mText.IsValid())
            return;
    }
    if (nox::TextComponent* text = mText.mObject->FindComponent<nox::TextComponent>())
        text->SetText(std::to_string(width) + "x" + std::to_string(height));
}

void ButtonChangeResolution::OnHover(const glm::vec3&)
{
    // Reacts to the press itself, without the arming and release that Clicked asks for.
    if (!IsTriggered())
        return;
    unsigned int width = 0;
    unsigned int height = 0;
    StoredSize(width, height);
    // StepMode changes width and height in place, so after the switch they hold the new mode; the
    // other two results return before anything is stored.
    switch (StepMode(ListedModes(), mIncrease, width, height))
    {
    case kUnlisted:
        nox::PlayUISound(mTriggerSound);
        return;
    case kAtEnd:
        return;
    case kStepped:
        break;
    }
    StoreSize(width, height);
    ShowSize(width, height);
    nox::PlayUISound(mTriggerSound);
}

void ButtonChangeResolution::Init()
{
    unsigned int width = 0;
    unsigned int height = 0;
    StoredSize(width, height);
    // An unlisted size is neither stored nor shown, so the text keeps what it had.
    if (!IsListed(ListedModes(), width, height))
        return;
    StoreSize(width, height);
    ShowSize(width, height);
}

void ButtonChangeResolution::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    if (name == "Increase")
        nox::ParseXMLText(text, mIncrease);
    else if (name == "TriggerSound")
        mTriggerSound = text;
    else if (name == "TextName")
        mTextName = text;
    else
        LogUnrecognisedTag("Unrecognised tag in ButtonChangeVolume::ParseXMLElement: ", name);
}

void ButtonChangeResolution::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document)
{
    nox::WriteXMLBoolElement(element, document, "Increase", mIncrease);
    nox::AppendXMLTextElement(element, document, "TriggerSound", mTriggerSound);
    nox::AppendXMLTextElement(element, document, "TextName", mTextName);
}

void ButtonChangeResolution::CopyFrom(const nox::BaseButton* source)
{
    const auto* master = dynamic_cast<const ButtonChangeResolution*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mIncrease = master->mIncrease;
    mTriggerSound = master->mTriggerSound;
    mTextName = master->mTextName;
    // The copy must not keep a handle to an object found earlier; with it cleared, ShowSize
    // searches for the name just copied.
    mText = nox::GameObjectHandle();
}
