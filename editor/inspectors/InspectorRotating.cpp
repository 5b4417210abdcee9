// The Rotating inspector: the axis (kept a unit vector), the speed and local rotation.
#include "editor/inspectors/Inspectors.h"
#include "game/movers/RotatingObjectComponent.h"

// Adds three rows that read and write RotatingObjectComponent's fields through small lambdas. The
// speed and the local switch are stored as entered, but the axis passes through NormalisedAxis
// with the present axis as fallback, so a zero direction changes nothing.
void RotatingInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = RotatingObjectComponent;
    AddDataVar(
        bar, "Is Local Rotation", plat::TW_TYPE_BOOLCPP, mGroupDefine + " true='True' false='False'", mEditor, false,
        new Data<bool, C>([](C& c) { return c.mLocalRotation; }, [](C& c, const bool& v) { c.mLocalRotation = v; }));
    AddDataVar(bar, "Rotation Axis", plat::TW_TYPE_DIR3F, mGroupDefine, mEditor, false,
               new DataVec3<C>([](C& c) { return c.mAxisAngle; },
                               [](C& c, const glm::vec3& v) { c.mAxisAngle = NormalisedAxis(v, c.mAxisAngle); }));
    AddDataVar(bar, "Rotation Speed", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
               new Data<float, C>([](C& c) { return c.mSpeed; }, [](C& c, const float& v) { c.mSpeed = v; }));
}
