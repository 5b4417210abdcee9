// The Light inspector: on or off, type, colours, intensity, the spot cone in a Spot Light
// group, ranges and the shadow settings.
#include "editor/inspectors/Inspectors.h"
#include "graphics/LightComponent.h"

// Builds the rows for a light, binding each one to a LightComponent field through FieldBinding.
// The definition string decides where a row appears: most use the inspector's own group, while the
// three cone values share a Spot Light group that is nested under it once they are in place. The
// near, far and shadow values differ only in name, field and step, so a table and one loop add
// them.
void LightInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using nox::LightComponent;
    // Always this group, whatever the inspector's group is called.
    AddDataVar(bar, "Light Active", plat::TW_TYPE_BOOLCPP, "group='Light Component'", mEditor, false,
               FieldBinding(&LightComponent::mActive));
    // The row writes these numbers into mLightType, so they must agree with the light type values
    // the component uses: choosing SPOT stores 2.
    const plat::TwType types =
        DefineInspectorEnum("LightTypeEnum", {{0, "POINT"}, {1, "DIRECTIONAL"}, {2, "SPOT"}, {3, "SHADOW"}});
    AddDataVar(bar, "Light Type", types, mGroupDefine, mEditor, false, FieldBinding(&LightComponent::mLightType));
    AddDataVar(bar, "Diffuse", plat::TW_TYPE_COLOR32, mGroupDefine + " coloralpha=true", mEditor, false,
               FieldBinding(&LightComponent::mDiffuse));
    AddDataVar(bar, "Specular", plat::TW_TYPE_COLOR32, mGroupDefine + " coloralpha=true", mEditor, false,
               FieldBinding(&LightComponent::mSpecular));
    AddDataVar(bar, "Intensity Multiplier", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.05", mEditor, false,
               FieldBinding(&LightComponent::mIntensityMultiplier));
    AddDataVar(bar, "Inner Angle", plat::TW_TYPE_FLOAT, "group='Spot Light'", mEditor, false,
               FieldBinding(&LightComponent::mSpotInnerAngle));
    AddDataVar(bar, "Outer Angle", plat::TW_TYPE_FLOAT, "group='Spot Light'", mEditor, false,
               FieldBinding(&LightComponent::mSpotOuterAngle));
    AddDataVar(bar, "Falloff", plat::TW_TYPE_FLOAT, "group='Spot Light'", mEditor, false,
               FieldBinding(&LightComponent::mSpotFalloff));
    // A group comes into being when a row first names it, so this nesting has to follow the three
    // cone rows.
    plat::TwDefine((" ObjectInformation/'Spot Light' " + mGroupDefine).c_str());

    const struct
    {
        const char* name;
        float LightComponent::*field;
        // Each text starts with a space because it is appended to mGroupDefine, and the two
        // attributes must stay apart.
        const char* step;
    } ranges[] = {
        {"LightNear", &LightComponent::mLightNear, " step=1.0"},
        {"LightFar", &LightComponent::mLightFar, " step=1.0"},
        {"ShadowLightNear", &LightComponent::mShadowLightNear, " step=1.0"},
        {"ShadowLightFar", &LightComponent::mShadowLightFar, " step=1.0"},
        {"ShadowLightBias", &LightComponent::mShadowLightBias, " step=0.001"},
        {"ShadowLightOffset", &LightComponent::mShadowLightOffset, " step=10"},
        {"ShadowLightZoom", &LightComponent::mShadowLightZoom, " step=0.01"},
    };
    for (const auto& range : ranges)
        AddDataVar(bar, range.name, plat::TW_TYPE_FLOAT, mGroupDefine + range.step, mEditor, false,
                   FieldBinding(range.field));
}
