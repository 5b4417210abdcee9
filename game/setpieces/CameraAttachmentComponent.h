// A marker object that shows where the cinematic camera is: attached to a camera-spline
// object (one with a nox::BSplineComponent), it rides the spline while the spline plays its
// cinematic and stays where it is otherwise.
//
// While its shown flag is set the object is visible and the cinematic camera's view
// frustum is drawn at it in green debug lines; otherwise the object is hidden. The level
// editor sets the flag on its camera markers while it pauses and clears it in its game
// mode; nothing else does, and a copy always starts hidden, so outside the editor the
// markers stay out of sight.
//
// No XML settings (every element is ignored; nothing is written back but the archetype's
// empty element). Record: a u8 mask, then 0x1 shown (u8) when it differs from the
// archetype's.
#pragma once

#include "core/NOXMath.h"
#include "game/GameEnums.h"
#include "objects/Component.h"

namespace nox
{
class Camera;
} // namespace nox

class CameraAttachmentComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_CAMERA_ATTACHMENT;

    CameraAttachmentComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const CameraAttachmentComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // A copy starts hidden, whatever the source shows.
    void CopyFrom(const nox::Component* source) override;
    // Rides the parent's playing spline, draws the frustum when shown and shows or hides
    // the object.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Draws `camera`'s view frustum placed at the object (looking along its -z axis) as
    // twelve debug lines: the near and far rectangles and the four edges joining them.
    // Nothing unless the object hangs under a live camera-spline object.
    void DrawFrustum(const nox::Camera& camera, const nox::Color& color) const;

    bool GetShown() const { return mShown; }
    void SetShown(bool shown) { mShown = shown; }

    bool mShown;

private:
    // The live parent that carries a camera spline, or null.
    nox::GameObject* SplineParent() const;
};
