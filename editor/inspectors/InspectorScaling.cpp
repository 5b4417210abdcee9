// The Scaling inspector: whether the object dies when it ends, the life left and the rates
// of growth in a Scale Rate group.
#include "editor/inspectors/Inspectors.h"
#include "game/movers/ScalingObjectComponent.h"

namespace
{
// Makes the binding for one component of mScaleRate. Reads and writes use the same index, which
// must be 0, 1 or 2.
template <int axis> Data<float, ScalingObjectComponent>* Rate()
{
    return new Data<float, ScalingObjectComponent>([](ScalingObjectComponent& c) { return c.mScaleRate[axis]; },
                                                   [](ScalingObjectComponent& c, const float& v)
                                                   { c.mScaleRate[axis] = v; });
}
} // namespace

void ScalingInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = ScalingObjectComponent;
    AddDataVar(bar, "Kill On End", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, true, FieldBinding(&C::mKillOnEnd));
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Life Time'", mEditor, false,
               FieldBinding(&C::mRemainingLife));
    // The name is empty and the visible text comes from the label attribute, which lets these rows
    // read simply X, Y and Z inside their group.
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, "label=X group='Scale Rate'", mEditor, true, Rate<0>());
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, "label=Y group='Scale Rate'", mEditor, true, Rate<1>());
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, "label=Z group='Scale Rate'", mEditor, true, Rate<2>());
    // Runs after the three rate rows because they create the Scale Rate group that is placed under
    // the inspector's own.
    plat::TwDefine(("ObjectInformation/'Scale Rate' " + mGroupDefine).c_str());
}
