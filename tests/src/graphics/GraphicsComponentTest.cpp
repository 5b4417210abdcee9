#include "graphics/GraphicsComponent.h"

#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Mesh.h"
#include "nox/Config.h"
#include "support/GraphicsTestWorld.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
using gfxtest::GraphicsTest;

// The text of every child `element` holds, in order: "<Name>text</Name>...".
std::string Children(const tinyxml2::XMLElement* element)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling())
        child->Accept(&printer);
    return printer.CStr();
}

nox::Color Rgba(u32 rgba)
{
    return nox::ColorFromRGBA(rgba);
}

class GraphicsComponentTest : public GraphicsTest
{
protected:
    // What SaveXML writes for `graphics` against `master`, and its answer.
    static std::string Saved(nox::GraphicsComponent& graphics, nox::GameObject* master, bool* keep = nullptr)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        const bool kept = graphics.SaveXML(element, &document, master);
        if (keep)
            *keep = kept;
        return Children(element);
    }
};
} // namespace

TEST_F(GraphicsComponentTest, NewComponentIsAVisibleOpaqueWhiteObject)
{
    nox::GraphicsComponent graphics;
    EXPECT_EQ(nullptr, graphics.mMesh);
    EXPECT_EQ(nullptr, graphics.mShader);
    EXPECT_EQ(nullptr, graphics.mMaterial);
    EXPECT_EQ(Rgba(0xFFFFFFFFu), graphics.mColor);
    EXPECT_EQ(Rgba(0), graphics.mRimColor);
    EXPECT_EQ(Rgba(0), graphics.mOutlineColor);
    EXPECT_EQ(nox::NOX_GFX_VISIBLE, graphics.mFlags);
    EXPECT_EQ(NOX_BM_NORMAL, graphics.GetBlendingMode());
    EXPECT_EQ(NOX_DT_NONE, graphics.GetDistortionType());
    EXPECT_EQ(1.0f, graphics.mDissolveFactor);
    EXPECT_EQ(1.0f, graphics.mDistortionScale);
    EXPECT_EQ(0.0f, graphics.mShatterAmount);
    EXPECT_EQ(nullptr, graphics.mWorldAABB.mSource);
    EXPECT_EQ(glm::vec3(0.5f), graphics.mWorldAABB.mHalfExtents);
    EXPECT_EQ(&nox::PrimitiveBoundingSphere::Default(), graphics.mWorldSphere.mSource);
    EXPECT_EQ(0.75f, graphics.mWorldSphere.mSquaredRadius);
    EXPECT_EQ(glm::mat3(0.5f), graphics.mWorldOBB.mAxes);
}

TEST_F(GraphicsComponentTest, SettingsReadAsTheirElementsSay)
{
    struct Case
    {
        const char* element;
        const char* text;
        u8 flags;         // starting from visible
        nox::Color color; // starting from white
        int boxes;        // level-2 messages
    };
    const nox::Color white = Rgba(0xFFFFFFFFu);
    const Case cases[] = {
        {"Visible", "1", 0x01, white, 0},
        {"Visible", "2", 0x00, white, 0}, // only 1 means visible
        {"Visible", "yes", 0x00, white, 0},
        {"Transparent", "1", 0x03, white, 0},
        {"BlendingMode", "NOX_BM_ADD", 0x05, white, 0},
        {"BlendingMode", "NOX_BM_REPLACE", 0x0D, white, 0},
        {"DistortionType", "NOX_DT_KALEIDOSCOPE", 0x31, white, 0},
        {"DistortionType", "NOX_DT_WHIRL", 0x01, white, 1}, // unknown: 0, reported by the table
        {"Color", "255 0 0 128", 0x01, Rgba(0xFF000080u), 0},
        {"Color", "256 0 0 255", 0x01, Rgba(0x000000FFu), 0}, // the low byte
        {"Colour", "1 2 3 4", 0x01, white, 0},                // not a setting: ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        test::Caught().Clear();
        nox::GraphicsComponent graphics;
        graphics.ParseXMLElement(c.element, c.text, nullptr);
        EXPECT_EQ(c.flags, graphics.mFlags);
        EXPECT_EQ(c.color, graphics.mColor);
#if NOX_EDITOR
        EXPECT_EQ(c.boxes, static_cast<int>(test::Caught().errorBoxes.size()));
#endif
    }

    // The flags keep their other bits.
    nox::GraphicsComponent graphics;
    graphics.ParseXMLElement("DistortionType", "NOX_DT_VORTEX_FIXED", nullptr);
    graphics.ParseXMLElement("BlendingMode", "NOX_BM_SUB", nullptr);
    graphics.ParseXMLElement("Transparent", "1", nullptr);
    EXPECT_EQ(0x20 | 0x08 | 0x02 | 0x01, graphics.mFlags);
    EXPECT_EQ(1, graphics.GetTransparent());
}

TEST_F(GraphicsComponentTest, SaveXMLWritesOnlyWhatDiffersInItsOrder)
{
    WriteArchetype("Lamp.xml", R"(<Component Type="NOX_CT_GRAPHICS">
  <Mesh>Rig.NOXModel</Mesh><Material>Brass.xml</Material><ShaderProgram>Lit.xml</ShaderProgram>
  <RimColor>1 2 3 4</RimColor><DissolveFactor>0.5</DissolveFactor><DistortionType>NOX_DT_VORTEX_RANDOM</DistortionType>
</Component>
<Component Type="NOX_CT_ANIMATION"/>)");
    nox::GameObject* master = objects()->LoadObject("Lamp.xml", false);
    // The animation component comes after the graphics component in this file: the
    // skinned mesh was refused and the archetype has no mesh.
#if NOX_EDITOR
    EXPECT_EQ(1, test::BoxesContaining(
                     "Attempting to give object an animated mesh but it has no animation component. Reverting "
                     "to previous mesh."));
#endif
    nox::GraphicsComponent* archetype = master->mGraphicsComponent;
    ASSERT_NE(nullptr, archetype);
    EXPECT_EQ(nullptr, archetype->mMesh);
    archetype->SetMeshByName("Rig.NOXModel");
    ASSERT_NE(nullptr, archetype->mMesh);

    bool keep = false;
    EXPECT_EQ("<Visible>1</Visible><Color>255 255 255 255</Color><ShaderProgram>Lit.xml</ShaderProgram>"
              "<Material>Brass.xml</Material><Mesh>Rig.NOXModel</Mesh><Transparent>0</Transparent>"
              "<RimColor>1 2 3 4</RimColor><ShatterAmt>0</ShatterAmt><DistortionScale>1</DistortionScale>"
              "<OutlineColor>0 0 0 0</OutlineColor><DistortionType>NOX_DT_VORTEX_RANDOM</DistortionType>"
              "<BlendingMode>NOX_BM_NORMAL</BlendingMode>",
              Saved(*archetype, master, &keep));
    EXPECT_TRUE(keep);

    nox::GameObject* object = objects()->MakeInstance("Lamp.xml");
    nox::GraphicsComponent& graphics = *object->mGraphicsComponent;
    EXPECT_EQ("", Saved(graphics, master, &keep));
    EXPECT_FALSE(keep);
    graphics.mRimColor = Rgba(0x10203040u);
    graphics.mDissolveFactor = 0.25f; // never written
    EXPECT_EQ("<RimColor>16 32 48 64</RimColor>", Saved(graphics, master));
    graphics.SetBlendingMode(NOX_BM_ADD);
    graphics.SetMaterial("Glass.xml");
    EXPECT_EQ("<Material>Glass.xml</Material><RimColor>16 32 48 64</RimColor><BlendingMode>NOX_BM_ADD</BlendingMode>",
              Saved(graphics, master));
    // Without an archetype component nothing is written.
    WriteArchetype("Plain.xml", "");
    nox::GameObject* plain = objects()->LoadObject("Plain.xml", false);
    EXPECT_EQ("", Saved(graphics, plain, &keep));
    EXPECT_FALSE(keep);
}

TEST_F(GraphicsComponentTest, SkinnedMeshesNeedAnAnimationComponentAndStaticOnesRemoveIt)
{
    WriteArchetype("Rigged.xml", R"(<Component Type="NOX_CT_ANIMATION"/>
<Component Type="NOX_CT_GRAPHICS"><Mesh>Rig.NOXModel</Mesh></Component>)");
    WriteArchetype("Bare.xml", R"(<Component Type="NOX_CT_GRAPHICS"><Mesh>Plain.NOXModel</Mesh></Component>)");

    // Without an animation component the skinned mesh is refused and the old one stays.
    nox::GameObject* bare = objects()->MakeInstance("Bare.xml");
    nox::Mesh* plainMesh = bare->mGraphicsComponent->mMesh;
    ASSERT_NE(nullptr, plainMesh);
    test::Caught().Clear();
    bare->mGraphicsComponent->SetMeshByName("Rig.NOXModel");
    EXPECT_EQ(plainMesh, bare->mGraphicsComponent->mMesh);
    EXPECT_EQ(&plainMesh->GetAABB(), bare->mGraphicsComponent->mWorldAABB.mSource);
#if NOX_EDITOR
    EXPECT_EQ(1, test::BoxesContaining("Reverting to previous mesh."));
#endif

    // With one, the skeleton is handed over; a static mesh takes the component away.
    nox::GameObject* rigged = objects()->MakeInstance("Rigged.xml");
    nox::Mesh* rig = rigged->mGraphicsComponent->mMesh;
    ASSERT_TRUE(rig && rig->IsSkinned());
    EXPECT_EQ(&rig->GetSphere(), rigged->mGraphicsComponent->mWorldSphere.mSource);
    EXPECT_EQ(&rig->GetOBB(), rigged->mGraphicsComponent->mWorldOBB.mSource);
    auto* animation = rigged->FindComponent<nox::AnimationComponent>();
    ASSERT_NE(nullptr, animation);
    animation->mBones[2]->mOverrideActive = true;
    rigged->mGraphicsComponent->SetMesh(rig);
    animation = rigged->FindComponent<nox::AnimationComponent>();
    ASSERT_EQ(gfxtest::kRigBones, animation->GetBoneCount());
    EXPECT_FALSE(animation->mBones[2]->mOverrideActive) << "a fresh copy of the skeleton";
    rigged->mGraphicsComponent->SetMesh(plainMesh);
    EXPECT_EQ(nullptr, rigged->FindComponent<nox::AnimationComponent>());
    EXPECT_EQ(plainMesh, rigged->mGraphicsComponent->mMesh);
}

TEST_F(GraphicsComponentTest, TessellatedInstancesOwnAMeshThatGoesWithThem)
{
    WriteArchetype("Beam.xml",
                   R"(<Component Type="NOX_CT_GRAPHICS"><TessellatedMesh>Tube</TessellatedMesh></Component>)");
    const std::string shared = "Tessellated\\TubeBeam.xml";
    const std::string own = shared + "42";
    nox::GameObject* master = objects()->LoadObject("Beam.xml", false);
    ASSERT_NE(nullptr, master->mGraphicsComponent->mMesh);
    EXPECT_EQ(shared, master->mGraphicsComponent->mMesh->GetName());

    const u32 hash = HashString("Beam.xml");
    nox::GameObject* object = objects()->MakeInstanceWithID(hash, 42);
    ASSERT_NE(nullptr, object);
    ASSERT_TRUE(meshes()->HasResource(own));
    nox::Mesh* mesh = meshes()->GetResource(own);
    EXPECT_EQ(mesh, object->mGraphicsComponent->mMesh);
    EXPECT_EQ(&mesh->GetAABB(), object->mGraphicsComponent->mWorldAABB.mSource);
    // Not saved: the mesh is made again with the object, under the new object's id. A copy
    // made from a saved name (an undo snapshot's) would use the mesh without counting as its
    // user and keep it after its maker's recycling freed it.
    EXPECT_EQ("", Saved(*object->mGraphicsComponent, master));

    // An object read from what was saved (a level restarted from an editor snapshot) shares
    // the mesh as one more user: the first owner's recycling leaves it to the copy.
    WriteArchetype("Plain.xml", R"(<Component Type="NOX_CT_GRAPHICS"/>)");
    nox::GameObject* copy = objects()->MakeInstance("Plain.xml");
    copy->mGraphicsComponent->ParseXMLElement("Mesh", own, nullptr);
    objects()->DestroyObject(object);
    objects()->RecycleDestroyedObjects();
    ASSERT_TRUE(meshes()->HasResource(own));
    EXPECT_EQ(meshes()->GetResource(own), copy->mGraphicsComponent->mMesh);
    objects()->DestroyObject(copy);
    objects()->RecycleDestroyedObjects();
    EXPECT_FALSE(meshes()->HasResource(own));

    // Recycled: the mesh goes; the rewind re-creating the object asks for it again.
    object = objects()->MakeInstanceWithID(hash, 42);
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(meshes()->HasResource(own));

    // Destroyed and re-created within one step (a rewind over several snapshots): the new
    // object shares the mesh, which the old one's recycling must not take away.
    objects()->DestroyObject(object);
    nox::GameObject* again = objects()->MakeInstanceWithID(hash, 42);
    ASSERT_NE(nullptr, again);
    objects()->RecycleDestroyedObjects();
    ASSERT_TRUE(meshes()->HasResource(own));
    EXPECT_EQ(meshes()->GetResource(own), again->mGraphicsComponent->mMesh);
    objects()->DestroyObject(again);
    objects()->RecycleDestroyedObjects();
    EXPECT_FALSE(meshes()->HasResource(own));
    EXPECT_TRUE(meshes()->HasResource(shared));
    // A saved name whose maker is gone (another id) is asked for like any mesh.
    nox::GameObject* stray = objects()->MakeInstance("Plain.xml");
    stray->mGraphicsComponent->ParseXMLElement("Mesh", shared + "77", nullptr);
    ASSERT_NE(nullptr, stray->mGraphicsComponent->mMesh);
    EXPECT_EQ(shared + "77", stray->mGraphicsComponent->mMesh->GetName());
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Every one of these names is looked for as a model file: each request of a name the
    // mesh manager does not hold gives the named cube, which the tube later replaces, and
    // the missing-mesh warning. The instance's own name was asked for twice, once after its
    // recycling freed it; the re-creation within one step shared it.
    EXPECT_EQ(12u * 6, stray->mGraphicsComponent->mMesh->GetIndexByteCount());
    const auto warnings = [](const std::string& name)
    {
        return test::Count(test::LogFile(), "Unable to load mesh: " + name +
                                                " using a default cube mesh instead (ignore if its for gunbeam#.xml\n");
    };
    EXPECT_EQ(1u, warnings(shared));
    EXPECT_EQ(2u, warnings(own));
    EXPECT_EQ(1u, warnings(shared + "77"));
}

TEST_F(GraphicsComponentTest, RecordsHoldWhatDiffersAndRestoreTheRestFromTheArchetype)
{
    WriteArchetype("Lamp.xml", R"(<Component Type="NOX_CT_GRAPHICS">
  <Mesh>Plain.NOXModel</Mesh><Material>Brass.xml</Material><ShaderProgram>Lit.xml</ShaderProgram>
</Component>)");
    nox::GameObject* master = objects()->LoadObject("Lamp.xml", false);
    const nox::GraphicsComponent& archetype = *master->mGraphicsComponent;
    nox::GameObject* object = objects()->MakeInstance("Lamp.xml");
    nox::GraphicsComponent& graphics = *object->mGraphicsComponent;

    // Colour and flags differ: mask 0x048 and only those two fields.
    graphics.mColor = Rgba(0x11223344u);
    graphics.SetVisible(false);
    nox::MemoryPool pool(256);
    graphics.SaveState(&pool, &archetype, true);
    ASSERT_EQ(2 + 4 + 1, pool.mWritePos - pool.mBegin);
    EXPECT_EQ(0x48, pool.mBegin[0]);
    EXPECT_EQ(0x00, pool.mBegin[1]);

    graphics.mColor = Rgba(0);
    graphics.SetVisible(true);
    graphics.mRimColor = Rgba(0x01010101u);
    graphics.SetMaterial("Glass.xml");
    graphics.LoadState(&pool, &archetype);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_EQ(Rgba(0x11223344u), graphics.mColor);
    EXPECT_EQ(0, graphics.GetVisible());
    EXPECT_EQ(Rgba(0), graphics.mRimColor);             // from the archetype
    EXPECT_EQ(archetype.mMaterial, graphics.mMaterial); // likewise

    // A full record restores all nine fields, resources found again by name.
    graphics.SetMaterial("Glass.xml");
    graphics.SetShader("Glow.xml");
    graphics.SetMeshByName("Rig.NOXModel"); // skinned, refused: no animation component
    graphics.mMesh = meshes()->GetResource("Rig.NOXModel");
    graphics.mRimColor = Rgba(0x05060708u);
    graphics.mDissolveFactor = 0.5f;
    graphics.mDistortionScale = 3.0f;
    graphics.mOutlineColor = Rgba(0x0A0B0C0Du);
    graphics.SetDistortionType(NOX_DT_VORTEX_FIXED);
    nox::Material* glass = graphics.mMaterial;
    nox::Shader* glow = graphics.mShader;
    nox::Mesh* rig = graphics.mMesh;
    u8* const start = pool.mWritePos;
    graphics.SaveState(&pool, &archetype, false);
    EXPECT_EQ(0xFF, start[0]);
    EXPECT_EQ(0x01, start[1]);
    graphics.CopyFrom(&archetype);
    pool.mReadPos = start;
    graphics.LoadState(&pool, &archetype);
    EXPECT_EQ(glass, graphics.mMaterial);
    EXPECT_EQ(glow, graphics.mShader);
    EXPECT_EQ(rig, graphics.mMesh);
    EXPECT_EQ(Rgba(0x11223344u), graphics.mColor);
    EXPECT_EQ(Rgba(0x05060708u), graphics.mRimColor);
    EXPECT_EQ(0.5f, graphics.mDissolveFactor);
    EXPECT_EQ(0x20, graphics.mFlags);
    EXPECT_EQ(3.0f, graphics.mDistortionScale);
    EXPECT_EQ(Rgba(0x0A0B0C0Du), graphics.mOutlineColor);

    // A material unloaded and loaded again in between is found under its name.
    u8* const again = pool.mWritePos;
    graphics.SaveState(&pool, &archetype, true);
    nox::System::Instance()->mMaterialManager->UnloadResource("Glass.xml");
    nox::Material* reloaded = nox::System::Instance()->mMaterialManager->LoadResource("Glass.xml", false);
    pool.mReadPos = again;
    graphics.LoadState(&pool, &archetype);
    EXPECT_EQ(reloaded, graphics.mMaterial);
}
