// The Physics inspector: sleep state, mass, the velocity shown, the frozen axes, and the
// body's gravity and drag generators in a ForceGenerator group.
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

#include <map>

namespace
{
using nox::PhysicsComponent;

// A flag byte of one axis shown as a switch.
template <int axis, u8 (PhysicsComponent::*field)[3]> Data<bool, PhysicsComponent>* AxisFlag()
{
    // Any non-zero byte reads as on, but a write stores exactly 1 or 0, so a byte of 2 shows as on
    // and becomes 1 only when the switch is set.
    return new Data<bool, PhysicsComponent>([](PhysicsComponent& c) { return (c.*field)[axis] != 0; },
                                            [](PhysicsComponent& c, const bool& v) { (c.*field)[axis] = v ? 1 : 0; });
}

// Only a getter is given, so this binding has nothing to write a velocity back with. The axis
// indexes mVelocity and must be 0, 1 or 2.
template <int axis> Data<float, PhysicsComponent>* Velocity()
{
    return new Data<float, PhysicsComponent>([](PhysicsComponent& c) { return c.mVelocity[axis]; });
}
} // namespace

// Adds the fixed rows first, then looks into the given component to see which force generators it
// holds and adds rows for those. The component pointer matters only for the second part; the fixed
// rows are described by PhysicsComponent members alone.
void PhysicsInspector::AddComponent(plat::TwBar* bar, nox::Component* component)
{
    using Bool = Data<bool, PhysicsComponent>;
    using Float = Data<float, PhysicsComponent>;
    const std::string onOff = mGroupDefine + "true='True' false='False'";
    AddDataVar(bar, "Awake", plat::TW_TYPE_BOOLCPP, onOff, mEditor, true,
               new Bool(&PhysicsComponent::IsAwake, &PhysicsComponent::SetAwake));
    AddDataVar(bar, "Can Sleep", plat::TW_TYPE_BOOLCPP, onOff, mEditor, true,
               new Bool(&PhysicsComponent::CanSleep,
                        [](PhysicsComponent& c, const bool& v) {
                            // Sets or clears the one sleep bit and keeps the other flags. The bit
                            // operators widen the byte to int, hence the cast back to u8.
                            c.mFlags = static_cast<u8>(v ? c.mFlags | nox::NOX_PHYS_CAN_SLEEP
                                                         : c.mFlags & ~nox::NOX_PHYS_CAN_SLEEP);
                        }));
    // The bar itself holds the entry at zero or above; SetMass then receives the value instead of
    // the field being written directly.
    AddDataVar(bar, "Mass", plat::TW_TYPE_FLOAT, mGroupDefine + " min=0.0", mEditor, false,
               new Float(&PhysicsComponent::GetMass, &PhysicsComponent::SetMass));
    AddDataVar(bar, "Vel X", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Velocity<0>());
    AddDataVar(bar, "Vel y", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Velocity<1>());
    AddDataVar(bar, "Vel Z", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Velocity<2>());
    AddDataVar(bar, "Lock Pos X", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<0, &PhysicsComponent::mFreezePosition>());
    AddDataVar(bar, "Lock Pos y", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<1, &PhysicsComponent::mFreezePosition>());
    AddDataVar(bar, "Lock Pos Z", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<2, &PhysicsComponent::mFreezePosition>());
    AddDataVar(bar, "Lock Rot X", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<0, &PhysicsComponent::mFreezeRotation>());
    AddDataVar(bar, "Lock Rot Y", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<1, &PhysicsComponent::mFreezeRotation>());
    AddDataVar(bar, "Lock Rot Z", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               AxisFlag<2, &PhysicsComponent::mFreezeRotation>());

    const auto* physics = dynamic_cast<const PhysicsComponent*>(component);
    // A null pointer, or a component of another class, ends the work here. The rows already added
    // stay; only the force generator rows are left out.
    if (!physics)
        return;
    const int mode = LevelEditor::CurrentMode();
    // A copy: nothing below may change the container, but it is not ours to walk.
    const std::map<int, nox::ForceGenerator*> generators = physics->mForceGenContainer;
    for (const auto& entry : generators)
    {
        // The generator's own type is preferred, and the map key stands in when the pointer is
        // null. A null entry under the NOX_FG_GRAVITY key therefore still gets the gravity rows.
        const int type = entry.second ? entry.second->mType : entry.first;
        if (type == NOX_FG_GRAVITY)
        {
            // These rows use callbacks with the editor as client data, so no generator pointer
            // from the local map is handed to the bar. The callback arrays are indexed by axis: 0
            // for X, 1 for Y, 2 for Z.
            AddEditorVarCB(bar, mode, "GravityX", plat::TW_TYPE_FLOAT, kSetGravityCB[0], kGetGravityCB[0], mEditor,
                           "group=Gravity", false);
            AddEditorVarCB(bar, mode, "GravityY", plat::TW_TYPE_FLOAT, kSetGravityCB[1], kGetGravityCB[1], mEditor,
                           "group=Gravity", false);
            AddEditorVarCB(bar, mode, "GravityZ", plat::TW_TYPE_FLOAT, kSetGravityCB[2], kGetGravityCB[2], mEditor,
                           "group=Gravity", false);
            // Gravity becomes a closed subgroup of ForceGenerator. It must follow the three rows,
            // which create the Gravity group.
            plat::TwDefine(" ObjectInformation/Gravity group=ForceGenerator opened=false");
        }
        else if (type == NOX_FG_DRAG)
        {
            AddEditorVarCB(bar, mode, "K1", plat::TW_TYPE_FLOAT, SetDragK1, GetDragK1, mEditor, "group=Drag", false);
            AddEditorVarCB(bar, mode, "K2", plat::TW_TYPE_FLOAT, SetDragK2, GetDragK2, mEditor, "group=Drag", false);
            // Drag is nested the same way, so a body with both generators shows two closed
            // subgroups side by side in ForceGenerator.
            plat::TwDefine(" ObjectInformation/Drag group=ForceGenerator opened=false");
        }
        else
            NOX_LOG(2) << "Forgot to add new force generator to PhysicsInspector::AddComponent, their stats cannot be "
                          "adjusted by level editor"
                       << std::endl;
    }
    // Hangs ForceGenerator under the inspector's group after the loop, when its subgroups have
    // been placed in it. With no generators nothing has named that group, so there is nothing to
    // move.
    if (!generators.empty())
        plat::TwDefine((" ObjectInformation/ForceGenerator " + mGroupDefine).c_str());
}
