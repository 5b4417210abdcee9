// The Cloth inspector: gravity, wind, springiness and time scale (fixed in Stop mode) and
// the integrator.
#include "editor/inspectors/Inspectors.h"
#include "game/setpieces/ClothComponent.h"

namespace
{
// Makes the binding for one component of a vector field. Axis and field are template arguments, so
// the two lambdas capture nothing and a wrong field type fails to compile. Axis<1, &C::mWind>, for
// example, reads and writes c.mWind[1] and leaves the other two components alone. The axis must be
// 0, 1 or 2.
template <int axis, glm::vec3 ClothComponent::*field> Data<float, ClothComponent>* Axis()
{
    return new Data<float, ClothComponent>([](ClothComponent& c) { return (c.*field)[axis]; },
                                           [](ClothComponent& c, const float& v) { (c.*field)[axis] = v; });
}
} // namespace

void ClothInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = ClothComponent;
    // Shares the type and mode arguments of the float entries. It captures by reference, so it
    // must not be kept beyond this method.
    const auto add = [&](const char* options, BaseData* binding)
    { AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + options, mEditor, true, binding); };
    add("label=GravityX step=0.0001", Axis<0, &C::mGravity>());
    add("label=GravityY step=0.0001", Axis<1, &C::mGravity>());
    add("label=GravityZ step=0.0001", Axis<2, &C::mGravity>());
    add("label=WindX step=0.0001", Axis<0, &C::mWind>());
    add("label=WindY step=0.0001", Axis<1, &C::mWind>());
    add("label=WindZ step=0.0001", Axis<2, &C::mWind>());
    add("label='Spring Constant' step=10", FieldBinding(&C::mSpringConstantMultiplier));
    add("label='Time Multiplier' step=0.1", FieldBinding(&C::mTimeMultiplier));
    // The number beside each label is what lands in mIntegrator, so choosing RK4 stores 1. Keep
    // the numbers in step with the component's own meaning of them.
    const plat::TwType integrators = DefineInspectorEnum("IntegratorEnum", {{0, "Euler"}, {1, "RK4"}, {2, "Midpoint"}});
    AddDataVar(bar, "Integrator Type", integrators, mGroupDefine, mEditor, false, FieldBinding(&C::mIntegrator));
}
