// The Collision inspector: resolution, friction, the ethereal switch, and the primitive's
// type, offset and shape in a Primitive group with one sub-group per shape; only the current
// shape's group shows.
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "physics/CollisionDetComponent.h"

namespace
{
using nox::CollisionDetComponent;

// Makes a switch for one bit of the component's mFlags. The getter masks the bit and compares with
// zero, so a set flag of 4 gives true and not 4; the setter goes through SetFlag and names only
// that bit. Both lambdas copy the flag, because they run long after this call has returned.
Data<bool, CollisionDetComponent>* Flag(u8 flag)
{
    return new Data<bool, CollisionDetComponent>([flag](CollisionDetComponent& c) { return (c.mFlags & flag) != 0; },
                                                 [flag](CollisionDetComponent& c, const bool& v)
                                                 { c.SetFlag(flag, v); });
}
} // namespace

void CollisionInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using Float = Data<float, CollisionDetComponent>;
    AddDataVar(bar, "AutoResolve", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, true, Flag(nox::NOX_COLL_RESOLVE));
    // Friction is read through the getter but written straight to the field, and the limit of zero
    // is enforced by the entry alone. DynamicFriction below works the same way.
    AddDataVar(bar, "StaticFriction", plat::TW_TYPE_FLOAT, mGroupDefine + " min=0.0", mEditor, false,
               new Float(&CollisionDetComponent::GetStaticFriction,
                         [](CollisionDetComponent& c, const float& v) { c.mStaticFriction = v; }));
    AddDataVar(bar, "DynamicFriction", plat::TW_TYPE_FLOAT, mGroupDefine + " min=0.0", mEditor, false,
               new Float(&CollisionDetComponent::GetDynamicFriction,
                         [](CollisionDetComponent& c, const float& v) { c.mDynamicFriction = v; }));
    AddDataVar(bar, "Ethereal", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false, Flag(nox::NOX_COLL_ETHEREAL));

    const int mode = LevelEditor::CurrentMode();
    // The values are not consecutive: Hexagon is 4 and there is no 3. A choice therefore has to be
    // handled as a type number, never as a row in this list.
    const plat::TwType primitives =
        DefineInspectorEnum("PrimitiveModeEnum", {{0, "Plane"}, {1, "Sphere"}, {2, "Box"}, {4, "Hexagon"}});
    // Uses callbacks instead of a Data binding because a new type changes the primitive's
    // structure, not just one value.
    AddEditorVarCB(bar, mode, "", primitives, SetPrimitiveCB, GetPrimitiveCB, mEditor, "label='Type' group='Primitive'",
                   false);

    const auto shape =
        [&](const char* name, plat::TwSetVarCallback set, plat::TwGetVarCallback get, const char* definition)
    { AddEditorVarCB(bar, mode, name, plat::TW_TYPE_FLOAT, set, get, mEditor, definition, true); };
    // The offset entries sit directly in the Primitive group because they apply to every shape, so
    // hiding a shape's group leaves them in view.
    shape("OffsetX", kSetPrimitiveOffsetCB[0], kGetPrimitiveOffsetCB[0], "group=Primitive step=0.1");
    shape("OffsetY", kSetPrimitiveOffsetCB[1], kGetPrimitiveOffsetCB[1], "group=Primitive step=0.1");
    shape("OffsetZ", kSetPrimitiveOffsetCB[2], kGetPrimitiveOffsetCB[2], "group=Primitive step=0.1");
    // The shapes share three value callbacks, and the primitive's type decides what a value means.
    // Index 0 is the normal's x for a plane, the radius for a sphere, the x half-size for a box
    // and the side for a hexagon. An entry is thus meaningful only while its own shape is the
    // current one.
    shape("NormalX", kSetPrimitiveValueCB[0], kGetPrimitiveValueCB[0], "group=Plane step=0.01");
    shape("NormalY", kSetPrimitiveValueCB[1], kGetPrimitiveValueCB[1], "group=Plane step=0.01");
    shape("NormalZ", kSetPrimitiveValueCB[2], kGetPrimitiveValueCB[2], "group=Plane step=0.01");
    // Each shape's group is nested in Primitive after its entries exist, and starts closed and
    // hidden.
    plat::TwDefine(" ObjectInformation/Plane group='Primitive' opened=false visible=false");
    shape("Radius", kSetPrimitiveValueCB[0], kGetPrimitiveValueCB[0], "group=Sphere step=0.01");
    plat::TwDefine(" ObjectInformation/Sphere group='Primitive' opened=false visible=false");
    shape("Halfsize X", kSetPrimitiveValueCB[0], kGetPrimitiveValueCB[0], "group=Box step=0.01");
    shape("Halfsize Y", kSetPrimitiveValueCB[1], kGetPrimitiveValueCB[1], "group=Box step=0.01");
    shape("Halfsize Z", kSetPrimitiveValueCB[2], kGetPrimitiveValueCB[2], "group=Box step=0.01");
    plat::TwDefine(" ObjectInformation/Box group='Primitive' opened=false visible=false");
    // A hexagon uses only the first and third values, so index 1 has no entry here. Width is the
    // first value, the side.
    shape("Height", kSetPrimitiveValueCB[2], kGetPrimitiveValueCB[2], "group=Hexagon step=0.01");
    shape("Width", kSetPrimitiveValueCB[0], kGetPrimitiveValueCB[0], "group=Hexagon step=0.01");
    plat::TwDefine(" ObjectInformation/Hexagon group='Primitive' opened=false visible=false");
    // Moves Primitive, with the shape groups nested in it, under the inspector's own group.
    plat::TwDefine((" ObjectInformation/Primitive " + mGroupDefine + " opened=false").c_str());
}
