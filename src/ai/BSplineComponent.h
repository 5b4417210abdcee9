// A camera path (component type NOX_CT_BSPLINE): control points in the object's local
// space defining a uniform cubic B-spline, and two key-frame tracks over cinematic time,
// one giving the curve parameter and one the camera's orientation.
//
// A trigger region naming the spline object among its clients starts the cinematic (when
// the object carries NOX_GOT_CAMERA_SPLINE): the listeners hear code 0, the cinematic
// camera becomes active, optionally blending in from the main camera; the cinematic time
// then advances one fixed step per Update (the object update pass) and the camera follows
// the curve; at the end (or on Enter, once the minimum time has passed) the camera
// optionally blends back, the listeners hear code 1 and the main camera is active again.
//
// The same curve, sampled Segment times per span, is the centre line of the tube that the
// object's geometry component builds: the spline hands it the tube's set-up through the
// tube handler that the geometry component's owner installs.
#pragma once

#include "core/EngineEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nox
{
class Camera;
class TriggerRegionMessage;

// The tube the geometry component builds along a spline: samples along the whole curve,
// sides around it and its radius.
struct TubeSetup
{
    u32 mSegments = 0;
    u16 mSides = 0;
    float mRadius = 0.0f;
};

class BSplineComponent : public MessageHandlingComponent<BSplineComponent>
{
public:
    static constexpr int kComponentType = NOX_CT_BSPLINE;

    // Bits of mFlags.
    static constexpr u8 kBlendingIn = 0x01;
    static constexpr u8 kAtEnd = 0x02;
    static constexpr u8 kInterpolateToCinematic = 0x04;
    static constexpr u8 kInterpolateToPlayer = 0x08;
    static constexpr u8 kStarted = 0x10; // listeners told
    static constexpr u8 kLoopSpline = 0x20;
    static constexpr u8 kRunning = 0x40;
    static constexpr u8 kTubeDirty = 0x80;

    // Hands the tube's set-up to the owner's geometry component (`geometry`, its component
    // of type NOX_CT_GEOMETRY). Installed by whoever owns that component's class; while
    // none is installed a spline's tube waits, marked for rebuilding.
    using TubeHandler = void (*)(Component& geometry, const TubeSetup& setup);
    static void SetTubeHandler(TubeHandler handler);

    using Sample = std::pair<glm::vec3, glm::vec3>;
    using Pose = std::pair<glm::vec3, glm::quat>;

    // No points, no keys, blends of one second; the camera snapshot from the camera manager.
    BSplineComponent();

    // u16 mask over the cinematic's time, phase and blends, and the cinematic camera's
    // position and target (always written). The curve and the tracks are not recorded.
    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    // Restores the phase and puts the cinematic camera back where it was.
    void LoadState(MemoryPool* pool, const Component* master) override;
    template <class Record> void RecordFields(Record& record, const BSplineComponent* m);
    // Points are appended and keys added. On a copy, though, the first settings element's
    // control points, and each of its tracks' keys, replace the ones copied: a level writes
    // every point and key of an object it saves, so reading them back over the archetype's
    // must not add them a second time nor bring back what the object lost.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Later settings add to the lists again.
    void OnLoaded() override;
    void CopyFrom(const Component* source) override;
    // The skip countdown, Enter, the tube hand-over, then one step of the cinematic.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // A trigger region fired with this object among its clients: (re)starts the cinematic
    // when the object is a camera spline; the message's content is not read.
    void OnTriggerRegionMessage(TriggerRegionMessage* message);

    // The curve at parameter t in local space, and its derivative; (0, 0, 0) with fewer than
    // four control points. Indices wrap round the control points, so a parameter beyond
    // the last span (or below 0) reads the curve as closed.
    glm::vec3 GetPosition(float t) const;
    glm::vec3 GetTangent(float t) const;
    // GetPosition transformed by the owner's world matrix.
    glm::vec3 GetWorldPosition(float t) const;
    // Stores the curve parameter: as given on a looping spline, else within
    // [0, max(n - 3, 1)].
    void SetSplineTime(float t);
    // Position and tangent at t = i / Segment (t = 0 while Segment is 0).
    Sample GetSample(u32 i) const;
    // The world position and orientation the tracks give for a cinematic time; also stores
    // the spline-time track's parameter.
    Pose Evaluate(float cinematicTime);
    // What the geometry component builds: (n on a looping spline, else n - 3) x Segment
    // samples, Side sides, Radius.
    TubeSetup GetTubeSetup() const;

    void StartCinematic();
    // Nothing unless a cinematic has started or is running.
    void EndCinematic();
    // Clamps to [0, end time], notes the end, and places the camera (and the editor's
    // marker object) on the path.
    void SetCinematicTime(float time);
    // Every object named by a listener receives the code.
    void SendToListeners(int code);

    // Editing (the level editor).
    glm::vec3 AddControlPoint();
    bool RemoveControlPoint(u32 index);
    void SetControlPointWorld(u32 index, const glm::vec3& world);
    void AddSplineTimeKeyFrame(float time, float value);
    void AddRotationKeyFrame(float time, const glm::quat& rotation);
    void RemoveSplineTimeKeyFrame(float time);
    void RemoveRotationKeyFrame(float time);
    void AddListener(const std::string& name);
    void RemoveListener(u32 hash);
    void SetInterpolateToPlayer(bool on) { SetFlag(kInterpolateToPlayer, on); }
    void SetInterpolateToCinematic(bool on) { SetFlag(kInterpolateToCinematic, on); }
    void SetInterpolateToPlayerDuration(float seconds);
    void SetInterpolateToCinematicDuration(float seconds);

    bool IsLooping() const { return (mFlags & kLoopSpline) != 0; }
    bool IsInterpolateToPlayer() const { return (mFlags & kInterpolateToPlayer) != 0; }
    bool IsInterpolateToCinematic() const { return (mFlags & kInterpolateToCinematic) != 0; }
    bool IsRunning() const { return (mFlags & kRunning) != 0; }
    float GetRadius() const { return mRadius; }
    u32 GetSegment() const { return mSegment; }
    u16 GetSide() const { return mSide; }
    float GetMinCinematicTime() const { return mMinCinematicTime; }
    float GetInterpolateToPlayerDuration() const { return mToPlayerDuration; }
    float GetInterpolateToCinematicDuration() const { return mToCinematicDuration; }

    // The current curve parameter.
    float mSplineTime;
    // Tube samples per curve span.
    u32 mSegment;
    float mRadius;
    u16 mSide;
    std::vector<glm::vec3> mControlPoints;
    // Listener object names by their hash.
    std::map<u32, std::string> mListeners;
    // Seconds left before Enter may end the cinematic.
    float mSkipCountdown;
    // 0 disables skipping.
    float mMinCinematicTime;
    float mCinematicTime;
    // The largest key time of both tracks.
    float mEndTime;
    std::map<float, float> mSplineTimeTrack;
    std::map<float, glm::quat> mRotationTrack;
    u8 mFlags;
    // Whether the cinematic camera was active when last recorded.
    bool mCameraSnapshot;
    float mToPlayerElapsed;
    float mBlendInElapsed;
    float mToPlayerDuration;
    float mToCinematicDuration;
    // The cinematic camera's points as the last record held them.
    glm::vec3 mRecordedCameraPosition;
    glm::vec3 mRecordedCameraTarget;

private:
    void SetFlag(u8 bit, bool on) { mFlags = static_cast<u8>(on ? (mFlags | bit) : (mFlags & ~bit)); }
    bool HasFlag(u8 bit) const { return (mFlags & bit) != 0; }
    // The lists copied from the archetype that the next settings element replaces.
    bool mReplaceControlPoints = false;
    bool mReplaceRotationKeys = false;
    bool mReplaceSplineTimeKeys = false;
    // The four control points and the local parameter of the span holding t.
    bool Span(float t, const glm::vec3* (&points)[4], float& u) const;
    // The span's control points weighted by `basis` at the local parameter.
    glm::vec3 Combine(float t, glm::vec4 (*basis)(float)) const;
    void UpdateEndTime();
    void CinematicUpdate();
    void InterpolateToCinematicStep();
    void InterpolateToPlayerStep();
    // Puts the cinematic camera at `position`, turned to `orientation`.
    static void PlaceCamera(const glm::vec3& position, const glm::quat& orientation);
    void HandOverTube();
};
} // namespace nox
