// The key-frame timeline's objects outside the level editor, as the shipping build meets
// them in a level: they load from their files, the strip's buttons note a grab and keep
// their settings, and neither they nor the key markers touch anything.
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/timeline/KeyFrameComponent.h"
#include "game/timeline/TimelineButtons.h"
#include "graphics/GraphicsComponent.h"
#include "support/UITestWorld.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
// Places the strip's objects and a key marker in a running world where their editor pointer is
// null, and checks that mouse input and settings leave them as they were. The fixture builds a
// strip object from its file with Strip, reaches its one behaviour with Button, and reads the
// outcome back through Grabbed and Saved. One test drives hover, press, drag and release over each
// strip object, one takes the buttons through load, copy and save without input, and one clicks a
// marker and then asks its component to save.
class TimelineObjectsTest : public uitest::UIWorld
{
protected:
    // Components are registered beside the enums and buttons because the marker test looks for a
    // KeyFrameComponent on a loaded object.
    void RegisterGame() override
    {
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameButtons();
    }

    // A strip object from its file at (x, y), scaled to `width` x 30 pixels.
    nox::GameObject* Strip(const std::string& file, float x, float y, float width = 60.0f)
    {
        nox::GameObject* object = Make("special\\" + file, glm::vec3(x, y, 3.0f));
        // ASSERT macros need a void function, so a failed load is only recorded here and the null
        // goes back to the caller, which has to check it.
        EXPECT_NE(nullptr, object);
        if (object)
            object->SetScale(glm::vec3(width, 30.0f, 1.0f));
        return object;
    }

    // Gives null when the first behaviour is of another type; at(0) throws if the object has none.
    template <class T> static T* Button(nox::GameObject* object)
    {
        return dynamic_cast<T*>(UI(object)->mButtons.at(0));
    }

    static bool IsSlider(const nox::BaseButton* button)
    {
        return dynamic_cast<const ButtonSliderTimeLine*>(button) || dynamic_cast<const ButtonSliderAnimation*>(button);
    }

    // The two slider types are tried separately, and a bar or an arrow fails both casts, so it
    // counts as not grabbed.
    static bool Grabbed(const nox::BaseButton* button)
    {
        const auto* time = dynamic_cast<const ButtonSliderTimeLine*>(button);
        const auto* range = dynamic_cast<const ButtonSliderAnimation*>(button);
        return (time && time->mDragging) || (range && range->mDragging);
    }

    // The printer runs in compact mode, without line breaks or indentation, so callers can compare
    // the whole string; a button that writes nothing leaves the bare element.
    static std::string Saved(nox::BaseButton& button)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("AddButton");
        document.InsertEndChild(element);
        button.SaveXML(element, &document);
        tinyxml2::XMLPrinter printer(nullptr, true);
        element->Accept(&printer);
        return printer.CStr();
    }
};

TEST_F(TimelineObjectsTest, StripButtonsNoteTheirGrabAndTouchNoTimeLine)
{
    Start();
    struct Case
    {
        const char* file;
        float x;
    };
    // The objects stand 150 apart and are 60 wide: the first covers -430 to -370 and the second
    // starts at -280, so a drag of 25 reaches no neighbour.
    const Case cases[] = {
        {"EditorUIAnimationTimeLineSlider.xml", -400.0f},  {"EditorUIAnimationTimeLineBar.xml", -250.0f},
        {"EditorUIAnimationScrollBarSlider.xml", -100.0f}, {"EditorUIAnimationScrollBar.xml", 50.0f},
        {"EditorUIAnimationLeftArrow.xml", 200.0f},        {"EditorUIAnimationRightArrow.xml", 350.0f},
    };
    std::vector<nox::GameObject*> strip;
    for (const Case& c : cases)
        strip.push_back(Strip(c.file, c.x, -300.0f));
    // Checked for the whole strip first, since the loop below takes at(0) without looking.
    for (nox::GameObject* object : strip)
        ASSERT_TRUE(object && UI(object) && UI(object)->mButtons.size() == 1);

    for (nox::GameObject* object : strip)
    {
        SCOPED_TRACE(object->GetArchetypeName());
        auto* button = dynamic_cast<TimelineButton*>(UI(object)->mButtons.at(0));
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(nullptr, button->mEditor);
        MoveOnto(object);
        Step(2);
        Press();
        Step();
        // One comparison covers both kinds: a slider must be grabbed by the press, and a bar or
        // arrow must not be.
        EXPECT_EQ(IsSlider(button), Grabbed(button));
        MoveTo(object->mPosition.x + 25.0f, -300.0f);
        Step();
        Release();
        Step();
        EXPECT_FALSE(Grabbed(button));
    }
    for (size_t i = 0; i < strip.size(); ++i)
    {
        // Strip was filled in the order of cases, so the indexes match. The comparison is exact
        // because a drag must not move the object at all.
        EXPECT_EQ(cases[i].x, strip[i]->mPosition.x);
        EXPECT_TRUE(strip[i]->mGraphicsComponent->GetVisible());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TimelineObjectsTest, TheArrowsKeepIncreaseAndEveryStripButtonNamesAStrangeSetting)
{
    Start();
    auto* left = Button<ButtonChangeEditorAnimationRange>(Strip("EditorUIAnimationLeftArrow.xml", -100.0f, 0.0f));
    auto* right = Button<ButtonChangeEditorAnimationRange>(Strip("EditorUIAnimationRightArrow.xml", 100.0f, 0.0f));
    ASSERT_TRUE(left && right);
    EXPECT_FALSE(left->mIncrease);
    EXPECT_TRUE(right->mIncrease);
    EXPECT_EQ("<AddButton><Increase>1</Increase></AddButton>", Saved(*right));
    EXPECT_EQ("<AddButton><Increase>0</Increase></AddButton>", Saved(*left));
    ButtonChangeEditorAnimationRange copy;
    copy.CopyFrom(right);
    EXPECT_TRUE(copy.mIncrease);
    // A grab is not copied.
    ButtonSliderTimeLine grabbed;
    grabbed.mDragging = true;
    ButtonSliderTimeLine fresh;
    // Set beforehand so that the check shows CopyFrom clearing the flag, not merely leaving it
    // alone.
    fresh.mDragging = true;
    fresh.CopyFrom(&grabbed);
    EXPECT_FALSE(fresh.mDragging);

    struct Case
    {
        nox::BaseButton* button;
        const char* line; // empty: the setting is skipped silently
    };
    ButtonSliderAnimation scrollSlider;
    ButtonScrollBarAnimation scrollBar;
    ButtonScrollBarTimeLine timeBar;
    const Case cases[] = {
        {&copy, "Unrecognised tag in ButtonChangeEditorAnimationRange::ParseXMLElement: Speed"},
        {&fresh, "Unrecognised tag in ButtonSliderTimeLine::ParseXMLElement: Speed"},
        {&scrollSlider, "Unrecognised tag in ButtonSliderAnimation::ParseXMLElement: Speed"},
        {&scrollBar, ""},
        {&timeBar, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        MarkLog();
        c.button->Load("Speed", "2", nullptr);
        // The general text is counted first, so a complaint naming another class would show up
        // too; the line break added below makes sure the message ends with the setting's name.
        EXPECT_EQ(*c.line ? 1u : 0u, Logged("Unrecognised tag"));
        if (*c.line)
        {
            EXPECT_EQ(1u, Logged(std::string(c.line) + "\n"));
        }
    }
    // Only the arrows have a setting to write.
    for (nox::BaseButton* button : std::vector<nox::BaseButton*>{&fresh, &scrollSlider, &scrollBar, &timeBar})
        EXPECT_EQ("<AddButton/>", Saved(*button));
}

TEST_F(TimelineObjectsTest, AKeyMarkerOutsideTheEditorStaysWhereItIsAndWritesNothing)
{
    Start();
    nox::GameObject* marker = Make("special\\EditorUIAnimationKeyFrameSplineTime.xml", glm::vec3(40.0f, -20.0f, 1.0f));
    ASSERT_NE(nullptr, marker);
    EXPECT_TRUE(marker->GetTypeMask() & GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME);
    auto* key = marker->FindComponent<KeyFrameComponent>();
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(nullptr, key->mEditor);
    // Taken before the pointer arrives, so a tint from hovering or clicking would show in the
    // comparison.
    const nox::Color color = marker->mGraphicsComponent->mColor;
    MoveOnto(marker);
    Click();
    Step(3);
    EXPECT_EQ(glm::vec3(40.0f, -20.0f, 1.0f), marker->mPosition);
    EXPECT_TRUE(marker->mGraphicsComponent->GetVisible());
    EXPECT_TRUE(color == marker->mGraphicsComponent->mColor);
    EXPECT_FALSE(key->mShown);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* object = document.NewElement("Object");
    document.InsertEndChild(object);
    key->SaveComponentXML(object, &document, marker->mMaster);
    // No child element under the object means the component wrote nothing, not even an empty
    // entry.
    EXPECT_EQ(nullptr, object->FirstChildElement());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
} // namespace
