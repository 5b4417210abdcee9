// One key marker of the level editor's key-frame timeline (component type
// GAME_CT_KEY_FRAME): the marker stands for one key of a camera spline's track, the
// spline-time track or the rotation track by its object's type bit
// (GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME or GAME_GOT_EDITOR_KEY_FRAME_ROTATION).
//
// The editor makes the markers, hands each its timeline, its spline and its key's time
// (Setup), and runs them with the strip's other UI objects every editing step: Update
// places the marker on the strip at its time, hides it outside the visible part, shows
// it bright while it is selected, and follows the drag of the selected keys, stopping the
// whole selection at either end of the time line and scrolling the visible part when the
// dragged key passes an end of the bar.
//
// Registered in both builds so that objects the editor made load in the shipping build,
// where no marker is ever set up and every slot does nothing. Markers read no settings,
// write none and are not rewound.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include <glm/ext/quaternion_float.hpp>

class TimelineEditor;

class KeyFrameComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_KEY_FRAME;

    KeyFrameComponent();

    // Markers are not rewound: nothing is written or read.
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    // No setting is recognised; every tag is skipped silently.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Takes the time and the timeline; the spline and the key's value start empty.
    void CopyFrom(const nox::Component* source) override;
    // Once per step with the strip: placing, the selection colour and the drag.
    void Update() override;
    // Writes nothing and keeps no element: false.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    void Setup(TimelineEditor* editor, float time, const nox::GameObjectHandle& spline);
    // The graphics component's visible flag and mShown.
    void SetShown(bool shown);
    // On the bar at the key's time when that is in the visible part, else hidden.
    void PlaceAtTime();
    // Moves the key by `offset` seconds on its spline. Nothing for offset 0 or without a
    // spline component.
    void ShiftKey(float offset);
    // The key leaves its spline's track (the marker stays).
    void RemoveKey();
    // The key goes into its spline's track at `time` (a spline-time key only at times of
    // at least 0), and the marker takes that time. Together with RemoveKey it moves keys
    // in two passes, so that moving several keys never lets one land on another's old
    // time before that one has left.
    void InsertKeyAt(float time);

    bool IsSplineTimeKey() const;
    bool IsRotationKey() const;

    TimelineEditor* mEditor;
    nox::GameObjectHandle mSpline;
    float mTime;
    // Inside the visible part.
    bool mShown;
    // The spline parameter of a spline-time key.
    float mSplineTimeValue;
    // The orientation of a rotation key.
    glm::quat mRotationValue;
};
