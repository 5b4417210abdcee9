// One line of text on the screen (component type NOX_CT_TEXT): the string, the bitmap font
// it is drawn with, the size, the colour and whether it shows, at its object's position
// in UI space.
//
// A plain holder: it is read from XML or copied from its archetype, laid out once by Init
// with the UI component's edge rule (UISpace.h), and afterwards only read by the UI
// drawing pass, which walks the state's text collection, and written by code that changes
// the text (the resolution button's label). It has no per-step behaviour and records
// nothing in the rewind.
//
// What the drawing pass needs: IsDrawn (visible, alpha not 0, text not empty), then the
// owner's position (x, y, z; neither scale nor orientation applies), GetText, GetFont,
// GetTextSize and GetColor; texts are depth-sorted with the other UI instances by z.
//
// XML settings: "Text" (at most limits::kMaxTextLength characters: a longer one is cut,
// with a level-1 line), "TextSize" (float), "Color" (r g b a), "Font" (font resource
// name, e.g. "DefaultFont.fnt"), "Visible" ("1" or "0"), "FlushType" (a UI_FLUSH_TYPE
// name); other elements are ignored. Without "TextSize" the text has its font's own size,
// without "Visible" it shows, without "FlushType" it is not flushed.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "graphics/TextSource.h"
#include "objects/Component.h"

#include <string>

namespace nox
{
class GameObject;

// The renderer's user-interface pass reads it through TextSource.
class TextComponent : public Component, public TextSource
{
public:
    static constexpr int kComponentType = NOX_CT_TEXT;

    TextComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Every setting.
    void CopyFrom(const Component* source) override;
    // Moves the owner towards the edge its FlushType names (z unchanged).
    void Init() override;
    // Writes "FlushType", "Text", "TextSize" (when one was given) and "Font" where they
    // differ from the archetype's (all of them for the archetype itself); the colour and
    // the visibility are never written. False, writing nothing, when the archetype has no
    // text component; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // Whether the drawing pass shows the text: visible, alpha not 0 and text not empty.
    bool IsDrawn() const { return mVisible && mColor.a != 0 && !mText.empty(); }

    const std::string& GetText() const override { return mText; }
    void SetText(const std::string& text) { mText = text; }
    const std::string& GetFont() const { return mFont; }
    // The size given to the text drawing: "TextSize", or the font's own size without one.
    float GetTextSize() const override;
    bool HasTextSize() const { return mHasTextSize; }
    const Color& GetColor() const { return mColor; }
    bool IsVisible() const { return mVisible; }
    int GetFlushType() const { return mFlushType; }

    // TextSource: what the renderer draws.
    bool IsTextVisible() const override { return mVisible; }
    const std::string& GetFontName() const override { return mFont; }
    Color GetTextColor() const override { return mColor; }

    // The characters drawn, as they stand.
    std::string mText;
    std::string mFont;
    float mTextSize;
    // False until a "TextSize" is read or copied: the font's size then applies.
    bool mHasTextSize;
    // White by default; an alpha of 0 hides the text.
    Color mColor;
    bool mVisible;
    // UI_FLUSH_TYPE.
    int mFlushType;
};

// The words an object shows, for the log: its own text's, then those of the objects hanging
// from it (its attachments, depth first, in group and record order; a hint of the game hangs
// its line so), joined by " / "; empty when there are none.
std::string ShownWords(const GameObject& object);
} // namespace nox
