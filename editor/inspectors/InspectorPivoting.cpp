// The Pivoting inspector: its switches, the axis (kept a unit vector), the speed and the
// origin it turns about.
#include "editor/inspectors/Inspectors.h"
#include "game/movers/PivotingComponent.h"

namespace
{
// Makes the binding for one coordinate of the origin, read and written in place in mOrigin. The
// axis is fixed at compile time and must be 0, 1 or 2.
template <int axis> Data<float, PivotingComponent>* Origin()
{
    return new Data<float, PivotingComponent>([](PivotingComponent& c) { return c.mOrigin[axis]; },
                                              [](PivotingComponent& c, const float& v) { c.mOrigin[axis] = v; });
}
} // namespace

void PivotingInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = PivotingComponent;
    using Bool = Data<bool, C>;
    // The leading space separates these attributes from the group definition they are appended to.
    const std::string onOff = mGroupDefine + " true='True' false='False'";
    AddDataVar(bar, "Is Pivoting", plat::TW_TYPE_BOOLCPP, onOff, mEditor, false,
               new Bool(&C::GetPivoting, &C::SetPivoting));
    AddDataVar(bar, "Pivoting Parent", plat::TW_TYPE_BOOLCPP, onOff, mEditor, false,
               new Bool(&C::GetPivotObject, &C::SetPivotObject));
    AddDataVar(bar, "Is Local Rotation", plat::TW_TYPE_BOOLCPP, onOff, mEditor, false,
               new Bool(&C::GetLocalRotation, &C::SetLocalRotation));
    // The setter hands NormalisedAxis the present axis as a fallback. Entering (0, 3, 4) stores
    // (0, 0.6, 0.8), while entering (0, 0, 0) leaves the old axis, so the pivot is not left
    // without a direction.
    AddDataVar(bar, "Rotation Axis", plat::TW_TYPE_DIR3F, mGroupDefine, mEditor, false,
               new DataVec3<C>([](C& c) { return c.mAxisAngle; },
                               [](C& c, const glm::vec3& v) { c.mAxisAngle = NormalisedAxis(v, c.mAxisAngle); }));
    AddDataVar(bar, "Rotation Speed", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, FieldBinding(&C::mSpeed));
    AddDataVar(bar, "Is Local Origin", plat::TW_TYPE_BOOLCPP, onOff, mEditor, false,
               new Bool(&C::GetLocalOrigin, &C::SetLocalOrigin));
    // The origin is three separate rows, so changing one coordinate leaves the other two alone.
    AddDataVar(bar, "Origin X", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Origin<0>());
    AddDataVar(bar, "Origin Y", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Origin<1>());
    AddDataVar(bar, "Origin Z", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Origin<2>());
}
