// STAND-IN, to be replaced by the renderer's graphics component (component type
// NOX_CT_GRAPHICS): for now it carries only what the user interface and the objects' colour
// easing use of it, under the final names: the colour (four bytes r, g, b, a; white by
// default; XML "Color") and the material by name. It reads no other setting, records
// nothing in the rewind and writes no XML; its colour and material are copied from the
// master.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "objects/Component.h"

#include <glm/vec4.hpp>

#include <string>

namespace nox
{
class GameObjectHandle;
class Material;

class GraphicsComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_GRAPHICS;

    GraphicsComponent();

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const Component* source) override;
    void CacheInOwner(GameObject& owner) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // The material manager's material of that name (loaded on first request).
    void SetMaterial(const std::string& name);
    Material* GetMaterial() const { return mMaterial; }
    const Color& GetColor() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }

    Material* mMaterial;
    Color mColor;
};

// Sets the object's graphics colour to EasedColor(target, start, t); an object without a
// graphics component fails an assertion and gets one.
void EaseObjectColor(const glm::vec4& target, const glm::vec4& start, float t, const GameObjectHandle& object);
} // namespace nox
