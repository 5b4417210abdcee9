/*
 * Checks how a light component is stored in two forms, a binary state record and XML settings,
 * each written as the difference from a master light. The fixture writes a lantern archetype and
 * loads it as the master; instances made or copied from it are changed, saved against it and
 * compared as plain strings. Small helpers turn a record or the written XML children into such
 * strings. Reading is checked from the other side, by loading a handmade record over a light and
 * by loading written settings into a fresh instance.
 */
#include "graphics/LightComponent.h"

#include "core/MemoryPool.h"
#include "nox/Config.h"
#include "support/GraphicsTestWorld.h"

#include <tinyxml2.h>

#include <string>

namespace
{
using gfxtest::GraphicsTest;

// Builds the expected record byte by byte because records contain zeros, at which a string made
// from a literal would end. Bytes({0x00}) is therefore a string of length one, not an empty one.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text.push_back(static_cast<char>(b));
    return text;
}

std::string Record(nox::LightComponent& light, const nox::LightComponent* master, bool delta)
{
    nox::MemoryPool pool(64);
    // With `delta` set, only fields that differ from `master` are written; without it all four
    // are. The 64 bytes of the pool are ample, as the full record takes 14.
    light.SaveState(&pool, master, delta);
    // The length comes from the write position, so unwritten bytes of the pool never enter the
    // comparison.
    return std::string(reinterpret_cast<const char*>(pool.mBegin), pool.mWritePos - pool.mBegin);
}

// The children SaveXML writes for `light` against the archetype object `master`.
std::string Saved(nox::LightComponent& light, nox::GameObject* master, bool* keep = nullptr)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    const bool kept = light.SaveXML(element, &document, master);
    if (keep)
        *keep = kept;
    // The second argument asks for compact output, without line breaks or indentation, so the
    // children join into one string. Visiting the children instead of `element` leaves the
    // Component tag itself out.
    tinyxml2::XMLPrinter printer(nullptr, true);
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling())
        child->Accept(&printer);
    return printer.CStr();
}

class LightComponentTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        WriteArchetype("Lantern.xml", R"(<Component Type="NOX_CT_LIGHT">
  <Type>NOX_LIGHTTYPE_POINT</Type><Diffuse>255 200 100 255</Diffuse><IntensityMultiplier>2</IntensityMultiplier>
</Component>)");
        mMaster = objects()->LoadObject("Lantern.xml", false);
        mArchetype = mMaster->FindComponent<nox::LightComponent>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(nullptr, mArchetype);
    }

    nox::GameObject* mMaster = nullptr;
    nox::LightComponent* mArchetype = nullptr;
};
} // namespace

TEST_F(LightComponentTest, RecordsHoldTheFourGameplayFields)
{
    nox::LightComponent light;
    nox::LightComponent master;
    EXPECT_EQ(Bytes({0x00}), Record(light, &master, true));
    // The mask 0x0F marks all four fields: one byte for active, four for each of the two colours,
    // then the multiplier 1.0f as 00 00 80 3F, lowest byte first.
    EXPECT_EQ(Bytes({0x0F, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}),
              Record(light, &master, false));
    // The fields nobody animates are not recorded.
    light.mLightFar = 7.0f;
    light.mOffset = glm::vec3(1.0f);
    EXPECT_EQ(Bytes({0x00}), Record(light, &master, true));
    light.mActive = false;
    light.mSpecular = nox::ColorFromRGBA(0x01020304u);
    // The mask 0x05 is 0x01 for active plus 0x04 for specular. Their values follow in bit order:
    // 00 for off, then the colour as 01 02 03 04.
    EXPECT_EQ(Bytes({0x05, 0x00, 0x01, 0x02, 0x03, 0x04}), Record(light, &master, true));

    // Mask 0x02: the diffuse colour from the record, the rest from the master.
    nox::MemoryPool pool(64);
    pool.Write(u8(0x02));
    pool.Write(nox::ColorFromRGBA(0x10203040u));
    master.mIntensityMultiplier = 3.0f;
    nox::LightComponent loaded;
    // These start values differ from the master's, so finding the master's values afterwards
    // proves that LoadState copied the unmasked fields.
    loaded.mActive = false;
    loaded.mSpecular = nox::ColorFromRGBA(0);
    loaded.LoadState(&pool, &master);
    // The load must consume exactly the five bytes written, mask and colour; otherwise whatever
    // follows in a pool would be read from the wrong place.
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_EQ(nox::ColorFromRGBA(0x10203040u), loaded.mDiffuse);
    EXPECT_TRUE(loaded.mActive);
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFFFFFFu), loaded.mSpecular);
    EXPECT_EQ(3.0f, loaded.mIntensityMultiplier);
}

TEST_F(LightComponentTest, SettingsAreReadAndWrittenWhereTheyDiffer)
{
    // The archetype's 255 200 100 255 is FF C8 64 FF in hexadecimal, red first.
    EXPECT_EQ(nox::ColorFromRGBA(0xFFC864FFu), mArchetype->mDiffuse);
    EXPECT_EQ(2.0f, mArchetype->mIntensityMultiplier);

    nox::GameObject* object = objects()->MakeInstance("Lantern.xml");
    nox::LightComponent& light = object->GetComponent<nox::LightComponent>();
    EXPECT_EQ(mArchetype->mDiffuse, light.mDiffuse);
    bool keep = true;
    // An untouched instance has nothing to write, and SaveXML says so by returning false. `keep`
    // starts as true so that the change is visible.
    EXPECT_EQ("", Saved(light, mMaster, &keep));
    EXPECT_FALSE(keep);

    struct Case
    {
        const char* element;
        const char* text;
        const char* written; // what SaveXML writes after the setting
    };
    const Case cases[] = {
        {"Active", "0", "<Active>0</Active>"},
        {"SpotInnerAngle", "40", ""}, // a point light has no cone to write
        {"Type", "NOX_LIGHTTYPE_SPOT", "<Type>NOX_LIGHTTYPE_SPOT</Type><SpotInnerAngle>40</SpotInnerAngle>"},
        {"Type", "NOX_LIGHTTYPE_SHADOW", "<Type>NOX_LIGHTTYPE_SHADOW</Type><SpotInnerAngle>40</SpotInnerAngle>"},
        {"Offset", "0 1.5 -2", "<Offset>0 1.5 -2</Offset>"},
        {"Specular", "1 2 3 4", "<Specular>1 2 3 4</Specular>"},
        {"ShadowLightZoom", "0.25", "<ShadowLightZoom>0.25</ShadowLightZoom>"},
        {"Range", "3", ""}, // not a setting: ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        nox::LightComponent instance;
        instance.CopyFrom(mArchetype);
        // The Type cases need an angle that differs from the master's before the type changes. The
        // same 40 is then written for spot and shadow lights but left out for a point light.
        if (std::string(c.element) == "SpotInnerAngle" || std::string(c.element) == "Type")
            instance.ParseXMLElement("SpotInnerAngle", "40", nullptr);
        instance.ParseXMLElement(c.element, c.text, nullptr);
        EXPECT_EQ(c.written, Saved(instance, mMaster));
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // Any non-zero number is on (and written back as 1, below).
    nox::LightComponent switched;
    switched.mActive = false;
    switched.ParseXMLElement("Active", "2", nullptr);
    EXPECT_TRUE(switched.mActive);

    // The archetype writes itself in full, in order; a name no table holds is point (0).
    EXPECT_EQ("<Type>NOX_LIGHTTYPE_POINT</Type><Active>1</Active><Diffuse>255 200 100 255</Diffuse>"
              "<Specular>255 255 255 255</Specular><IntensityMultiplier>2</IntensityMultiplier>"
              "<LightNear>50</LightNear><LightFar>100</LightFar><ShadowLightNear>1</ShadowLightNear>"
              "<ShadowLightFar>1000</ShadowLightFar><ShadowLightBias>0</ShadowLightBias>"
              "<ShadowLightOffset>350</ShadowLightOffset><ShadowLightZoom>0.15</ShadowLightZoom>"
              "<Offset>0 0 0</Offset>",
              Saved(*mArchetype, mMaster, &keep));
    EXPECT_TRUE(keep);
    light.ParseXMLElement("Type", "NOX_LIGHTTYPE_LASER", nullptr);
    EXPECT_EQ(NOX_LIGHTTYPE_POINT, light.mLightType);
#if NOX_EDITOR
    // Only the editor build reports the unknown type name in a box. The count is exactly one
    // because the table of cases above raised none.
    EXPECT_EQ(1u, test::Caught().errorBoxes.size());
#endif
}

TEST_F(LightComponentTest, AnOffsetOverrideSurvivesSavingAndReading)
{
    nox::GameObject* object = objects()->MakeInstance("Lantern.xml");
    nox::LightComponent& light = object->GetComponent<nox::LightComponent>();
    light.mOffset = glm::vec3(0.5f, -1.0f, 4.0f);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Object");
    document.InsertEndChild(root);
    // Unlike SaveXML, which fills an element it is given, this call adds the Component element
    // with its Type attribute under `root`.
    light.SaveComponentXML(root, &document, mMaster);

    // As a level's override: a fresh instance reads the written settings over its copy.
    nox::GameObject* reread = objects()->MakeInstance("Lantern.xml");
    nox::LightComponent& again = reread->GetComponent<nox::LightComponent>();
    const tinyxml2::XMLElement* component = root->FirstChildElement("Component");
    ASSERT_NE(nullptr, component);
    EXPECT_STREQ("NOX_CT_LIGHT", component->Attribute("Type"));
    // Load is handed the first setting inside the component, not the component element itself.
    again.Load(component->FirstChildElement());
    EXPECT_EQ(glm::vec3(0.5f, -1.0f, 4.0f), again.mOffset);
    // The diffuse colour equalled the master's and was not overridden, so the instance keeps the
    // value it was made with.
    EXPECT_EQ(mArchetype->mDiffuse, again.mDiffuse);
}
