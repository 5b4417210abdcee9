// The control-point marker: a component with no data that still takes part in records,
// copies and level files.
#include "game/level/ControlPointComponent.h"

#include "core/MemoryPool.h"
#include "game/states/GameplayState.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
// Loads a level holding an object with the marker component, then calls the component's record and
// XML functions by hand to show that each leaves its output untouched.
class ControlPointComponentTest : public flowtest::FlowWorld
{
};
} // namespace

TEST_F(ControlPointComponentTest, AMarkedObjectRecordsNoComponentDataAndALevelStoresNoElementForIt)
{
    // The marker's element carries a plain tag and a nested one that mean nothing to it; loading
    // has to pass over both without an error box, which the last check of the test covers.
    WriteAsset("objects/Marked.xml", R"(<Object><Component Type="GAME_CT_CONTROL_POINT">
        <Tag>1</Tag><SomeTagWithChildren><Child/></SomeTagWithChildren></Component></Object>)");
    WriteAsset("levels/Marks.xml", R"(<Level><Init><Objects>
        <Object Type="PatrolNode.xml"><Name>Hero</Name></Object>
        <Object Type="Marked.xml"><Name>Mark</Name></Object></Objects></Init></Level>)");
    Start(new GameplayState("Marks.xml"));
    nox::GameObject* mark = Named("Mark");
    ASSERT_NE(nullptr, mark);
    auto* marker = mark->FindComponent<ControlPointComponent>();
    ASSERT_NE(nullptr, marker);

    nox::MemoryPool pool(256);
    // The write position is compared before and after, so even a single flag byte in the record
    // would fail the test.
    const u8* before = pool.mWritePos;
    marker->SaveState(&pool, nullptr, false);
    EXPECT_EQ(before, pool.mWritePos) << "no data in the record";
    marker->LoadState(&pool, nullptr);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* object = document.NewElement("Object");
    document.InsertEndChild(object);
    // The component receives the object's element and would append its own child there, so an
    // element without children proves nothing was stored.
    marker->SaveComponentXML(object, &document, mark->mMaster);
    EXPECT_EQ(nullptr, object->FirstChildElement()) << "no Component element";
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}
