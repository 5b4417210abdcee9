// A light source of the deferred renderer (component type NOX_CT_LIGHT): a point,
// directional, spot or shadow-casting light with its colours, intensity, spot cone, range
// and the orthographic shadow camera's parameters.
//
// It does nothing per step: the renderer's light gathering reads it every frame while its
// object is in the state's light collection and the light is active. Gameplay switches it
// on and off and fades or pulses its colours and intensity; the rewind records exactly
// those four fields (mask u8: 0x1 active, 0x2 diffuse, 0x4 specular, 0x8 intensity).
//
// How the renderer reads it: position = the object's position + Offset scaled by the
// object's scale; direction from the object's orientation; colours / 255 times the
// intensity; spot angles in degrees (handed over as cosines); LightNear and LightFar for
// point and spot lights; the shadow camera from the ShadowLight* fields.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class LightComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_LIGHT;

    // An active white point light of intensity 1 (the other fields as listed below).
    LightComponent();

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    void LoadState(MemoryPool* pool, const Component* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const LightComponent* m);
    // One setting per element: "Active" (integer, non-zero is on), "Type" (a
    // NOX_LIGHT_TYPES name), "Diffuse" and "Specular" (r g b a), the float settings by
    // their field names, "Offset" (x y z). Other names are ignored.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const Component* source) override;
    // Writes, where they differ from the archetype's (everything for the archetype
    // itself): "Type", "Active", "Diffuse", "Specular", "IntensityMultiplier", the spot
    // settings for spot and shadow lights only, the range and shadow settings, "Offset".
    // True for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    bool GetActive() const { return mActive; }
    int GetLightType() const { return mLightType; }
    const Color& GetDiffuse() const { return mDiffuse; }
    const Color& GetSpecular() const { return mSpecular; }
    float GetIntensityMultiplier() const { return mIntensityMultiplier; }
    float GetSpotInnerAngle() const { return mSpotInnerAngle; }
    float GetSpotOuterAngle() const { return mSpotOuterAngle; }
    float GetSpotFalloff() const { return mSpotFalloff; }
    float GetLightNear() const { return mLightNear; }
    float GetLightFar() const { return mLightFar; }
    float GetShadowLightNear() const { return mShadowLightNear; }
    float GetShadowLightFar() const { return mShadowLightFar; }
    float GetShadowLightBias() const { return mShadowLightBias; }
    float GetShadowLightOffset() const { return mShadowLightOffset; }
    float GetShadowLightZoom() const { return mShadowLightZoom; }
    const glm::vec3& GetOffset() const { return mOffset; }

    // Fields in their documented order.
    bool mActive;               // true
    int mLightType;             // NOX_LIGHT_TYPES; NOX_LIGHTTYPE_POINT
    Color mDiffuse;             // 255 255 255 255
    Color mSpecular;            // 255 255 255 255
    float mIntensityMultiplier; // 1
    float mSpotInnerAngle;      // 15 degrees
    float mSpotOuterAngle;      // 30 degrees
    float mSpotFalloff;         // 1
    float mLightNear;           // 50
    float mLightFar;            // 100
    float mShadowLightNear;     // 1
    float mShadowLightFar;      // 1000
    float mShadowLightBias;     // 0
    float mShadowLightOffset;   // 350
    float mShadowLightZoom;     // 0.15
    glm::vec3 mOffset;          // 0 0 0
};
} // namespace nox
