/*
 * Reads, copies, lays out and saves the settings of one text, and gathers the words of an object
 * and its attachments for the log. Settings arrive through ParseXMLElement or CopyFrom and have to
 * be in place before Init, which hands the flush type to the layout. SaveXML compares the
 * component with the one on the archetype and writes only what differs.
 */
#include "ui/TextComponent.h"

#include "core/Assert.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "ui/UISpace.h"

#include <sstream>

namespace nox
{
namespace
{
// STAND-IN: bitmap fonts do not carry their size yet; the size the game's fonts are
// made at stands in for it.
float FontSize(const std::string&)
{
    return 32.0f;
}
} // namespace

TextComponent::TextComponent()
    : Component(NOX_CT_TEXT), mTextSize(0.0f), mHasTextSize(false), mColor(ColorFromRGBA(0xFFFFFFFFu)), mVisible(true),
      mFlushType(NOX_UI_FLUSH_NONE)
{
}

float TextComponent::GetTextSize() const
{
    // The flag, not the value, decides: a TextSize of 0 that was read explicitly is returned as 0
    // and does not fall back to the font.
    return mHasTextSize ? mTextSize : FontSize(mFont);
}

void TextComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Text")
    {
        mText = text;
        // Drawn in every frame: a text of any length would hold the frame up.
        if (mText.size() > limits::kMaxTextLength)
        {
            // Logged before the cut, while size() still gives the full length.
            NOX_LOG(1) << "TextComponent::ParseXMLElement | A text of " << mText.size() << " characters is cut to "
                       << limits::kMaxTextLength << std::endl;
            mText.resize(limits::kMaxTextLength);
        }
    }
    else if (name == "TextSize")
    {
        // The flag is raised only after a successful parse, so a bad value on a component without
        // a size leaves the font's size in force.
        if (ParseXMLText(text, mTextSize))
            mHasTextSize = true;
        else
            NOX_LOG(1) << "TextComponent::ParseXMLElement | TextSize is not a number: " << text << std::endl;
    }
    else if (name == "Color")
    {
        std::istringstream in(text);
        ReadColor(in, mColor);
    }
    else if (name == "Font")
        mFont = text;
    else if (name == "Visible")
        ParseXMLText(text, mVisible);
    else if (name == "FlushType")
    {
        const StringToEnum* names = System::Instance()->mStringToEnum;
        // Only the first word is looked up, so trailing text does not matter. Without the name
        // table the text is not flushed.
        mFlushType = names ? names->GetValue(FirstWord(text)) : NOX_UI_FLUSH_NONE;
    }
}

void TextComponent::CopyFrom(const Component* source)
{
    // A null source or a component of another class gives null here, which fails the assertion and
    // changes nothing.
    const auto* master = dynamic_cast<const TextComponent*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mText = master->mText;
    mTextSize = master->mTextSize;
    // Has to travel with mTextSize, or GetTextSize would ignore the copied size.
    mHasTextSize = master->mHasTextSize;
    mColor = master->mColor;
    mFont = master->mFont;
    mVisible = master->mVisible;
    mFlushType = master->mFlushType;
}

void TextComponent::Init()
{
    if (mOwner)
        ApplyUILayout(*mOwner, mFlushType);
}

bool TextComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const TextComponent* archetype = master ? master->FindComponent<TextComponent>() : nullptr;
    if (!archetype)
        return false;
    // True when the archetype saves itself: there is nothing to compare with, so its settings are
    // written in full.
    const bool own = archetype == this;
    if (own || mFlushType != archetype->mFlushType)
    {
        const StringToEnum* names = System::Instance()->mStringToEnum;
        AppendXMLTextElement(element, document, "FlushType",
                             names ? names->GetString("UI_FLUSH_TYPE", mFlushType) : std::string());
    }
    WriteXMLElementIfChanged<std::string>(element, document, "Text", &TextComponent::GetText, archetype, this);
    // With an archetype size of 24, an instance at 24 writes nothing and one at 32 writes its
    // size. If the archetype has no size, any size the instance was given is written, since the
    // font's size would apply otherwise.
    if (mHasTextSize && (own || !archetype->mHasTextSize || mTextSize != archetype->mTextSize))
        WriteXMLElement<float>(element, document, "TextSize", mTextSize);
    WriteXMLElementIfChanged<std::string>(element, document, "Font", &TextComponent::GetFont, archetype, this);
    return own;
}

namespace
{
// Appends to one shared string, the object's own text before its attachments. It keeps no record
// of visited objects, so the attachments must not form a cycle.
void CollectWords(const GameObject& object, std::string& words)
{
    if (const TextComponent* text = object.FindComponent<TextComponent>())
        if (!text->mText.empty())
        {
            // The separator goes in only between two texts: "Press", an empty text and "Jump" give
            // "Press / Jump".
            if (!words.empty())
                words += " / ";
            words += text->mText;
        }
    const AttachmentComponent* attachments = object.mAttachmentComponent;
    if (!attachments)
        return;
    // Empty records and handles that are no longer valid are skipped before the object behind them
    // is dereferenced.
    for (const auto& group : attachments->mGroups)
        for (const AttachedObject* record : group.second)
            if (record && record->mObj.IsValid())
                CollectWords(*record->mObj.mObject, words);
}
} // namespace

std::string ShownWords(const GameObject& object)
{
    std::string words;
    CollectWords(object, words);
    return words;
}
} // namespace nox
