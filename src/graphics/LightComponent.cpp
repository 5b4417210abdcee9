/*
 * Holds a light's settings and moves them between XML, other lights and saved state.
 * ParseXMLElement takes one named element at a time, and SaveXML writes the settings back, leaving
 * out those that match the archetype's light. The float settings go through shared tables of names
 * and member pointers, so reading and writing cannot disagree on a name. Saved state is narrower:
 * it lists only the active flag, the two colours and the intensity. A new setting therefore has to
 * be added by hand to each path that should carry it.
 */
#include "graphics/LightComponent.h"

#include "core/Assert.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <sstream>

namespace nox
{
namespace
{
// Must match the number of Field calls in RecordFields, as it sizes the mask for both saving and
// loading.
constexpr int kRecordFields = 4;

// A float setting: its element name and field; one table for reading and writing.
struct FloatSetting
{
    const char* mName;
    // A pointer to member, so one table entry serves any light: `light.*mField` picks that light's
    // own value.
    float LightComponent::*mField;
};

const FloatSetting kIntensity = {"IntensityMultiplier", &LightComponent::mIntensityMultiplier};
// Written only for the lights that have a cone.
const FloatSetting kSpotSettings[] = {
    {"SpotInnerAngle", &LightComponent::mSpotInnerAngle},
    {"SpotOuterAngle", &LightComponent::mSpotOuterAngle},
    {"SpotFalloff", &LightComponent::mSpotFalloff},
};
// Written for every type of light, unlike the cone settings above.
const FloatSetting kRangeSettings[] = {
    {"LightNear", &LightComponent::mLightNear},
    {"LightFar", &LightComponent::mLightFar},
    {"ShadowLightNear", &LightComponent::mShadowLightNear},
    {"ShadowLightFar", &LightComponent::mShadowLightFar},
    {"ShadowLightBias", &LightComponent::mShadowLightBias},
    {"ShadowLightOffset", &LightComponent::mShadowLightOffset},
    {"ShadowLightZoom", &LightComponent::mShadowLightZoom},
};

// The float setting named `name`, or null.
const FloatSetting* FindFloatSetting(const std::string& name)
{
    // Names must match exactly, including case. The result points into the constant tables, so it
    // stays valid and nobody frees it.
    if (name == kIntensity.mName)
        return &kIntensity;
    for (const FloatSetting& setting : kSpotSettings)
        if (name == setting.mName)
            return &setting;
    for (const FloatSetting& setting : kRangeSettings)
        if (name == setting.mName)
            return &setting;
    return nullptr;
}

void WriteFloatIfChanged(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, const FloatSetting& setting,
                         const LightComponent& light, const LightComponent& archetype, bool own)
{
    const float value = light.*setting.mField;
    // An archetype's own light writes every value. Otherwise, with an archetype LightFar of 100, a
    // light at 100 writes nothing and one at 120 writes its element.
    if (own || !XMLValuesEqual(value, archetype.*setting.mField))
        WriteXMLElement<float>(element, document, setting.mName, value);
}
} // namespace

// These values stay in force for each setting that the XML does not mention.
LightComponent::LightComponent()
    : Component(NOX_CT_LIGHT), mActive(true), mLightType(NOX_LIGHTTYPE_POINT), mDiffuse(ColorFromRGBA(0xFFFFFFFFu)),
      mSpecular(ColorFromRGBA(0xFFFFFFFFu)), mIntensityMultiplier(1.0f), mSpotInnerAngle(15.0f), mSpotOuterAngle(30.0f),
      mSpotFalloff(1.0f), mLightNear(50.0f), mLightFar(100.0f), mShadowLightNear(1.0f), mShadowLightFar(1000.0f),
      mShadowLightBias(0.0f), mShadowLightOffset(350.0f), mShadowLightZoom(0.15f), mOffset(0.0f)
{
}

// One list of fields for both directions, which keeps their order the same. The type, cone, ranges
// and offset are not in it, so they do not travel with saved state.
template <class Record> void LightComponent::RecordFields(Record& record, const LightComponent* m)
{
    // Without a master each field gets a null counterpart; `m` is tested first because a member of
    // a null pointer must not be touched.
    record.Field(mActive, m ? &m->mActive : nullptr);
    record.Field(mDiffuse, m ? &m->mDiffuse : nullptr);
    record.Field(mSpecular, m ? &m->mSpecular : nullptr);
    record.Field(mIntensityMultiplier, m ? &m->mIntensityMultiplier : nullptr);
}

void LightComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    // The cast is unchecked, so a master has to be a LightComponent; a null one stays null.
    SaveRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const LightComponent*>(master), delta);
}

void LightComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<kRecordFields>>(*this, *pool, static_cast<const LightComponent*>(master));
}

void LightComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "Active")
    {
        // Read as a number, so any non-zero value, such as 2, switches the light on.
        int value = 0;
        ParseXMLText(text, value);
        mActive = value != 0;
    }
    else if (name == "Type")
    {
        StringToEnum* names = System::Instance()->mStringToEnum;
        NOX_ASSERT(names);
        // Without the name table the light falls back to a point light.
        mLightType = names ? names->GetValue(text) : NOX_LIGHTTYPE_POINT;
    }
    else if (name == "Diffuse" || name == "Specular")
    {
        std::istringstream in(text);
        ReadColor(in, name == "Diffuse" ? mDiffuse : mSpecular);
    }
    else if (name == "Offset")
    {
        std::istringstream in(text);
        ReadVec3(in, mOffset);
    }
    else if (const FloatSetting* setting = FindFloatSetting(name))
    {
        // `->` binds tighter than `->*`, so the member pointer is fetched from the table entry
        // first and then applied to this light. A name that matches nothing is ignored.
        ParseXMLText(text, this->*setting->mField);
    }
}

void LightComponent::CopyFrom(const Component* source)
{
    // The source must be a non-null LightComponent, as the cast does not check it. Each member is
    // copied by name, so a new one needs a line here or copies will keep their old value.
    const auto* s = static_cast<const LightComponent*>(source);
    mActive = s->mActive;
    mLightType = s->mLightType;
    mDiffuse = s->mDiffuse;
    mSpecular = s->mSpecular;
    mIntensityMultiplier = s->mIntensityMultiplier;
    mSpotInnerAngle = s->mSpotInnerAngle;
    mSpotOuterAngle = s->mSpotOuterAngle;
    mSpotFalloff = s->mSpotFalloff;
    mLightNear = s->mLightNear;
    mLightFar = s->mLightFar;
    mShadowLightNear = s->mShadowLightNear;
    mShadowLightFar = s->mShadowLightFar;
    mShadowLightBias = s->mShadowLightBias;
    mShadowLightOffset = s->mShadowLightOffset;
    mShadowLightZoom = s->mShadowLightZoom;
    mOffset = s->mOffset;
}

bool LightComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    // With no master, or a master that has no light, there is nothing to compare with, and nothing
    // is written.
    const LightComponent* a = master ? master->FindComponent<LightComponent>() : nullptr;
    if (!a)
        return false;
    // True when this light is the master's own. Comparing it with itself would find no
    // differences, so this flag forces the values out.
    const bool own = a == this;
    if (own || mLightType != a->mLightType)
    {
        StringToEnum* names = System::Instance()->mStringToEnum;
        NOX_ASSERT(names);
        // Without the name table the type element is left out, while the rest is still written.
        if (names)
            WriteXMLElement<std::string>(element, document, "Type", names->GetString("NOX_LIGHT_TYPES", mLightType));
    }
    WriteXMLElementIfChanged<bool>(element, document, "Active", &LightComponent::GetActive, a, this);
    WriteXMLElementIfChanged<Color>(element, document, "Diffuse", &LightComponent::GetDiffuse, a, this);
    WriteXMLElementIfChanged<Color>(element, document, "Specular", &LightComponent::GetSpecular, a, this);
    WriteFloatIfChanged(element, document, kIntensity, *this, *a, own);
    // Decided by this light's type and not the archetype's, so a point light never writes cone
    // angles, even if they differ.
    if (mLightType == NOX_LIGHTTYPE_SPOT || mLightType == NOX_LIGHTTYPE_SHADOW)
        for (const FloatSetting& setting : kSpotSettings)
            WriteFloatIfChanged(element, document, setting, *this, *a, own);
    for (const FloatSetting& setting : kRangeSettings)
        WriteFloatIfChanged(element, document, setting, *this, *a, own);
    WriteXMLElementIfChanged<glm::vec3>(element, document, "Offset", &LightComponent::GetOffset, a, this);
    // True only for the master's own light; a light that wrote just its differences still returns
    // false.
    return own;
}
} // namespace nox
