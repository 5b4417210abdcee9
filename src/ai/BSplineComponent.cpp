// The curve, its key-frame tracks, settings, level-file form, records and editing.
// The cinematic's phases are in BSplineCinematic.cpp.
#include "ai/BSplineComponent.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/mat4x4.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <sstream>

namespace nox
{
namespace
{
// One handler serves all splines, since each call passes the geometry component it is meant for.
BSplineComponent::TubeHandler sTubeHandler = nullptr;

// The active camera is tested for null first; otherwise a missing active camera would equal a
// missing cinematic one and read as active.
bool CinematicCameraActive()
{
    const CameraManager* cameras = System::Exists() ? System::Instance()->mCameraManager : nullptr;
    return cameras && cameras->GetActiveCamera() && cameras->GetActiveCamera() == cameras->GetCinematicCamera();
}

// The keys around `time`: the first key at or after it and its predecessor (the same key
// when it is the first); the last key twice when every key is before it.
template <typename Track>
std::pair<typename Track::const_iterator, typename Track::const_iterator> FindKeyFramePair(float time,
                                                                                           const Track& track)
{
    // With keys at 0, 2 and 5, time 3 gives (2, 5), time 2 gives (0, 2) and time 9 gives (5, 5).
    auto upper = track.lower_bound(time);
    if (upper == track.end())
    {
        // The end iterators must not be dereferenced; Evaluate checks for an empty track before it
        // calls.
        if (track.empty())
            return {track.end(), track.end()};
        auto last = std::prev(track.end());
        return {last, last};
    }
    auto lower = upper == track.begin() ? upper : std::prev(upper);
    return {lower, upper};
}

template <typename Iterator> float BlendFactor(float time, Iterator lower, Iterator upper)
{
    // A single key has no interval to divide by. Two different keys of a map cannot have equal
    // times, so the division below has a non-zero divisor.
    if (lower == upper)
        return 0.0f;
    // Time 3 between keys at 2 and 5 gives 1/3. The clamp holds a time before the first key or
    // after the last at that key.
    return Clamp((time - lower->first) / (upper->first - lower->first), 0.0f, 1.0f);
}

// 0 or 1.
bool ReadFlag(const std::string& text)
{
    // Text that does not parse counts as off, and a non-zero number as on.
    int value = 0;
    return ParseXMLText(text, value) && value != 0;
}

// The value element `valueTag` of a key-frame element `tag`, with the key's time from the
// element's first attribute; null, logged, when either is missing.
const tinyxml2::XMLElement* ReadKeyFrame(const tinyxml2::XMLElement* element, const char* tag, const char* valueTag,
                                         float& time)
{
    // The attribute is taken by position and its name is not checked, so the time has to stay the
    // first one on the element.
    const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
    if (!attribute || !ParseXMLText(attribute->Value(), time))
    {
        NOX_LOG(2) << "Error in BSplineComponent::ParseXMLElement(), " << tag << " missing time attrib" << std::endl;
        return nullptr;
    }
    const tinyxml2::XMLElement* value = element->FirstChildElement(valueTag);
    if (!value)
        NOX_LOG(2) << "Error in BSplineComponent::ParseXMLElement(), Missing tag '" << valueTag << "'" << std::endl;
    return value;
}
} // namespace

void BSplineComponent::SetTubeHandler(TubeHandler handler)
{
    sTubeHandler = handler;
}

// Segment starts at 0 and the tube is not marked for building, so a new spline asks for no tube
// until its points or looping change.
BSplineComponent::BSplineComponent()
    : MessageHandlingComponent(NOX_CT_BSPLINE), mSplineTime(0.0f), mSegment(0), mRadius(0.0f), mSide(0),
      mSkipCountdown(0.0f), mMinCinematicTime(0.0f), mCinematicTime(0.0f), mEndTime(0.0f), mFlags(0),
      mCameraSnapshot(CinematicCameraActive()), mToPlayerElapsed(0.0f), mBlendInElapsed(0.0f),
      mToPlayerDuration(1.0f), mToCinematicDuration(1.0f), mRecordedCameraPosition(0.0f),
      mRecordedCameraTarget(0.0f)
{
}

// On false neither points nor u has been written, so the caller must test the result before
// reading them.
bool BSplineComponent::Span(float t, const glm::vec3* (&points)[4], float& u) const
{
    const int n = static_cast<int>(mControlPoints.size());
    if (n < 4)
        return false;
    // A parameter that is not a number reads as the start of the curve.
    if (!std::isfinite(t))
        t = 0.0f;
    // The span below t, also for a negative t, and its index wrapped into the points.
    const float base = std::floor(t);
    u = Clamp(t - base, 0.0f, 1.0f);
    // The remainder is taken in float, so a huge t does not overflow the int. For t = -0.25 and
    // six points, base is -1 and u is 0.75; fmod keeps the sign, -1 becomes 5, and the span uses
    // points 5, 0, 1 and 2.
    int first = static_cast<int>(std::fmod(base, static_cast<float>(n)));
    if (first < 0)
        first += n;
    for (int k = 0; k < 4; ++k)
        points[k] = &mControlPoints[static_cast<size_t>((first + k) % n)];
    return true;
}

// Position and tangent share this path and differ only in the weights that `basis` returns for the
// four points.
glm::vec3 BSplineComponent::Combine(float t, glm::vec4 (*basis)(float)) const
{
    const glm::vec3* points[4];
    float u = 0.0f;
    if (!Span(t, points, u))
        return glm::vec3(0.0f);
    const glm::vec4 w = basis(u);
    return *points[0] * w.x + *points[1] * w.y + *points[2] * w.z + *points[3] * w.w;
}

glm::vec3 BSplineComponent::GetPosition(float t) const
{
    return Combine(t, &BSplineBasis);
}

glm::vec3 BSplineComponent::GetTangent(float t) const
{
    return Combine(t, &BSplineTangentBasis);
}

glm::vec3 BSplineComponent::GetWorldPosition(float t) const
{
    const glm::vec3 local = GetPosition(t);
    if (!mOwner)
        return local;
    // The w of 1 makes the owner's translation apply as well as its rotation and scale.
    return glm::vec3(mOwner->GetWorldMatrix() * glm::vec4(local, 1.0f));
}

void BSplineComponent::SetSplineTime(float t)
{
    if (IsLooping())
    {
        mSplineTime = t;
        return;
    }
    // An open curve of n points has n - 3 spans: seven points allow 0 to 4. At exactly 4 the span
    // wraps to point 0 as its fourth point, but a uniform cubic B-spline gives that point no
    // weight at the start of a span. The upper bound never falls below 1, even with too few points
    // for a curve.
    const float last = static_cast<float>(mControlPoints.size()) - 3.0f;
    mSplineTime = Clamp(t, 0.0f, last > 1.0f ? last : 1.0f);
}

BSplineComponent::Sample BSplineComponent::GetSample(u32 i) const
{
    // With Segment 4, sample 6 lies at t = 1.5, the middle of the second span.
    const float t = mSegment ? static_cast<float>(i) / static_cast<float>(mSegment) : 0.0f;
    return {GetPosition(t), GetTangent(t)};
}

BSplineComponent::Pose BSplineComponent::Evaluate(float cinematicTime)
{
    glm::quat orientation(1.0f, 0.0f, 0.0f, 0.0f);
    // Without rotation keys the pose keeps this identity orientation.
    if (!mRotationTrack.empty())
    {
        const auto keys = FindKeyFramePair(cinematicTime, mRotationTrack);
        orientation = keys.first == keys.second
                          ? keys.first->second
                          : Slerp(keys.first->second, keys.second->second,
                                  BlendFactor(cinematicTime, keys.first, keys.second));
    }
    float parameter = 0.0f;
    // Without spline-time keys the curve is read at its start and the stored mSplineTime is left
    // as it was.
    if (!mSplineTimeTrack.empty())
    {
        const auto keys = FindKeyFramePair(cinematicTime, mSplineTimeTrack);
        const float f = BlendFactor(cinematicTime, keys.first, keys.second);
        // Going through SetSplineTime applies the open curve's limits, and the limited value is
        // read back for the position. Keys (0, 0) and (4, 2) at time 1 give parameter 0.5.
        SetSplineTime(keys.first->second + (keys.second->second - keys.first->second) * f);
        parameter = mSplineTime;
    }
    return {GetWorldPosition(parameter), orientation};
}

TubeSetup BSplineComponent::GetTubeSetup() const
{
    const u32 n = static_cast<u32>(mControlPoints.size());
    TubeSetup setup;
    // The count is unsigned, so fewer than three points must be caught before subtracting. Seven
    // points with Segment 10 give 40 samples on an open curve and 70 on a looping one.
    setup.mSegments = (IsLooping() ? n : (n >= 3 ? n - 3 : 0)) * mSegment;
    setup.mSides = mSide;
    setup.mRadius = mRadius;
    return setup;
}

void BSplineComponent::HandOverTube()
{
    // Returning here, or for lack of a geometry component below, leaves the dirty flag set, so
    // each later Update tries again.
    if (!HasFlag(kTubeDirty) || !mOwner || mControlPoints.size() < 4 || !sTubeHandler)
        return;
    Component* geometry = mOwner->FindComponentByType(NOX_CT_GEOMETRY);
    if (!geometry)
        return;
    // Cleared before the Segment check, so a spline without samples logs its message once per
    // change and not in each update.
    SetFlag(kTubeDirty, false);
    // A tube needs at least one sample per span.
    if (mSegment == 0)
    {
        NOX_LOG(2) << "BSplineComponent::Update | Segment is 0 on " << mOwner->GetName() << "; no tube is built"
                   << std::endl;
        return;
    }
    sTubeHandler(*geometry, GetTubeSetup());
}

void BSplineComponent::UpdateEndTime()
{
    // The maps are sorted by time, so the last entry holds the track's largest one. An empty track
    // counts as 0.
    const float lastSpline = mSplineTimeTrack.empty() ? 0.0f : mSplineTimeTrack.rbegin()->first;
    const float lastRotation = mRotationTrack.empty() ? 0.0f : mRotationTrack.rbegin()->first;
    mEndTime = lastSpline > lastRotation ? lastSpline : lastRotation;
}

glm::vec3 BSplineComponent::AddControlPoint()
{
    // Copied by value: push_back may move the points in memory, and a reference to the last one
    // would then dangle. The first point of an empty curve is the local origin.
    const glm::vec3 point = mControlPoints.empty() ? glm::vec3(0.0f) : mControlPoints.back();
    mControlPoints.push_back(point);
    SetFlag(kTubeDirty, true);
    return point;
}

bool BSplineComponent::RemoveControlPoint(u32 index)
{
    if (index >= mControlPoints.size())
        return false;
    // Later points move down by one, so indices past this one that a caller still holds now name
    // different points.
    mControlPoints.erase(mControlPoints.begin() + index);
    SetFlag(kTubeDirty, true);
    return true;
}

void BSplineComponent::SetControlPointWorld(u32 index, const glm::vec3& world)
{
    if (index >= mControlPoints.size())
        return;
    // The inverse of what GetWorldPosition does: points are stored in local space and so move
    // along with the owner.
    mControlPoints[index] = mOwner ? glm::vec3(mOwner->GetInverseWorldMatrix() * glm::vec4(world, 1.0f)) : world;
    SetFlag(kTubeDirty, true);
}

void BSplineComponent::AddSplineTimeKeyFrame(float time, float value)
{
    // Cinematic time starts at 0, so a negative key is refused.
    if (time < 0.0f)
        return;
    // A key already at exactly this time has its value replaced.
    mSplineTimeTrack[time] = value;
    // Adding can only raise the end time, so no full recount is needed, unlike when a key is
    // removed.
    mEndTime = mEndTime > time ? mEndTime : time;
}

void BSplineComponent::AddRotationKeyFrame(float time, const glm::quat& rotation)
{
    if (time < 0.0f)
        return;
    mRotationTrack[time] = rotation;
    mEndTime = mEndTime > time ? mEndTime : time;
}

void BSplineComponent::RemoveSplineTimeKeyFrame(float time)
{
    // The time must equal the stored key exactly; any other value removes nothing.
    mSplineTimeTrack.erase(time);
    // Removing the last key may shorten the cinematic, which only a recount over both tracks can
    // tell.
    UpdateEndTime();
}

void BSplineComponent::RemoveRotationKeyFrame(float time)
{
    mRotationTrack.erase(time);
    UpdateEndTime();
}

void BSplineComponent::AddListener(const std::string& name)
{
    // Adding the same name again changes nothing, because emplace keeps an existing entry.
    mListeners.emplace(HashString(name), name);
}

void BSplineComponent::RemoveListener(u32 hash)
{
    mListeners.erase(hash);
}

void BSplineComponent::SetInterpolateToPlayerDuration(float seconds)
{
    // Negative values and NaN fail the comparison and become 0. A duration of 0 ends the blend in
    // its first step.
    mToPlayerDuration = seconds > 0.0f ? seconds : 0.0f;
}

void BSplineComponent::SetInterpolateToCinematicDuration(float seconds)
{
    mToCinematicDuration = seconds > 0.0f ? seconds : 0.0f;
}

void BSplineComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                       const tinyxml2::XMLElement* element)
{
    if (name == "LoopSpline")
    {
        SetFlag(kLoopSpline, ReadFlag(text));
        // Looping changes the number of spans and with it the tube's sample count.
        SetFlag(kTubeDirty, true);
    }
    else if (name == "Radius")
        ParseXMLText(text, mRadius);
    else if (name == "Segment")
        ParseXMLText(text, mSegment);
    else if (name == "Side")
    {
        // Read into a wider type so that large values can be refused; 70000 cast straight to u16
        // would turn into 4464.
        unsigned int side = 0;
        if (ParseXMLText(text, side) && side <= 0xFFFFu)
            mSide = static_cast<u16>(side);
        else
            NOX_LOG(2) << "Error in BSplineComponent::ParseXMLElement(), Side is not a number of sides: '" << text
                       << "'" << std::endl;
    }
    else if (name == "ControlPoint")
    {
        std::istringstream in(text);
        glm::vec3 point(0.0f);
        ReadVec3(in, point);
        if (in.fail())
        {
            NOX_LOG(2) << "Error in BSplineComponent::ParseXMLElement(), ControlPoint is not three numbers: '" << text
                       << "'" << std::endl;
            return;
        }
        // Reached only with a readable point, so a malformed first one leaves the copied points in
        // place. The flag drops after the first good point, and the following ones are appended.
        if (mReplaceControlPoints)
            mControlPoints.clear();
        mReplaceControlPoints = false;
        mControlPoints.push_back(point);
        SetFlag(kTubeDirty, true);
    }
    else if (name == "Listener")
        AddListener(text);
    else if (name == "InterpolateToPlayer")
        SetInterpolateToPlayer(ReadFlag(text));
    else if (name == "InterpolateToCinematic")
        SetInterpolateToCinematic(ReadFlag(text));
    else if (name == "MinCinematicTimer")
        ParseXMLText(text, mMinCinematicTime);
    else if (name == "RotationKeyFrame")
    {
        float time = 0.0f;
        if (const tinyxml2::XMLElement* quat = ReadKeyFrame(element, "RotationKeyFrame", "Quat", time))
        {
            // GetText is null for an empty element, and a stream cannot be built from null.
            std::istringstream in(quat->GetText() ? quat->GetText() : "");
            glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
            ReadQuat(in, rotation);
            if (mReplaceRotationKeys)
            {
                mRotationTrack.clear();
                // AddRotationKeyFrame only raises the end time, so the copied one must go first.
                // If the copied keys ended at 8 and the new ones end at 5, the cinematic would
                // otherwise still run to 8.
                UpdateEndTime();
            }
            mReplaceRotationKeys = false;
            AddRotationKeyFrame(time, rotation);
        }
    }
    else if (name == "SplineTimeKeyFrame")
    {
        float time = 0.0f;
        if (const tinyxml2::XMLElement* value = ReadKeyFrame(element, "SplineTimeKeyFrame", "SplineTime", time))
        {
            float parameter = 0.0f;
            ParseXMLText(value->GetText() ? value->GetText() : "", parameter);
            // Each track has its own flag, so settings that give only spline-time keys keep the
            // copied rotation keys.
            if (mReplaceSplineTimeKeys)
            {
                mSplineTimeTrack.clear();
                UpdateEndTime();
            }
            mReplaceSplineTimeKeys = false;
            AddSplineTimeKeyFrame(time, parameter);
        }
    }
    else if (name == "InterpolateToPlayerDuration")
    {
        float seconds = 0.0f;
        if (ParseXMLText(text, seconds))
            SetInterpolateToPlayerDuration(seconds);
    }
    else if (name == "InterpolateToCinematicDuration")
    {
        float seconds = 0.0f;
        if (ParseXMLText(text, seconds))
            SetInterpolateToCinematicDuration(seconds);
    }
    else
    {
        NOX_LOG(2) << "Error in BSplineComponent::ParseXMLElement(), Unrecognised tag: '" << name << "'" << std::endl;
    }
}

void BSplineComponent::OnLoaded()
{
    // If the settings held no control points, the copied ones stay, and points parsed from now on
    // are appended to them.
    mReplaceControlPoints = false;
    mReplaceRotationKeys = false;
    mReplaceSplineTimeKeys = false;
}

void BSplineComponent::CopyFrom(const Component* source)
{
    const auto* master = dynamic_cast<const BSplineComponent*>(source);
    NOX_ASSERT(master);
    // Stops a source of another type, for which the cast gives null, and a copy onto itself, where
    // the insert below would read from the vector it is changing.
    if (!master || master == this)
        return;
    mSplineTime = master->mSplineTime;
    mSegment = master->mSegment;
    mRadius = master->mRadius;
    mSide = master->mSide;
    mSkipCountdown = master->mSkipCountdown;
    mMinCinematicTime = master->mMinCinematicTime;
    mCinematicTime = master->mCinematicTime;
    mEndTime = master->mEndTime;
    mToPlayerDuration = master->mToPlayerDuration;
    mToCinematicDuration = master->mToCinematicDuration;
    // Only the settings bits are taken over. The phase bits are dropped, so a copy of a running
    // spline is not itself running, and the copy's tube is marked to be built.
    mFlags = static_cast<u8>(kTubeDirty |
                             (master->mFlags & (kLoopSpline | kInterpolateToPlayer | kInterpolateToCinematic)));
    mToPlayerElapsed = 0.0f;
    mBlendInElapsed = 0.0f;
    mCameraSnapshot = CinematicCameraActive();
    mSplineTimeTrack = master->mSplineTimeTrack;
    mRotationTrack = master->mRotationTrack;
    // Points and listeners are added to those already here, while the two tracks above are
    // replaced.
    mControlPoints.insert(mControlPoints.end(), master->mControlPoints.begin(), master->mControlPoints.end());
    for (const auto& listener : master->mListeners)
        mListeners.emplace(listener);
    mReplaceControlPoints = true;
    mReplaceRotationKeys = true;
    mReplaceSplineTimeKeys = true;
}

bool BSplineComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<BSplineComponent>() : nullptr;
    if (!archetype)
        return false;
    // True when the master's component is this very one, in other words when the archetype itself
    // is being saved. The caller gets this as the result.
    const bool own = archetype == this;

    WriteXMLElementIfChanged<bool>(element, document, "LoopSpline", &BSplineComponent::IsLooping, archetype, this);
    WriteXMLElementIfChanged<float>(element, document, "Radius", &BSplineComponent::GetRadius, archetype, this);
    WriteXMLElementIfChanged<unsigned int>(element, document, "Segment", &BSplineComponent::GetSegment, archetype,
                                           this);
    WriteXMLElementIfChanged<u16>(element, document, "Side", &BSplineComponent::GetSide, archetype, this);
    WriteXMLElementIfChanged<float>(element, document, "MinCinematicTimer", &BSplineComponent::GetMinCinematicTime,
                                    archetype, this);
    WriteXMLElementIfChanged<bool>(element, document, "InterpolateToPlayer", &BSplineComponent::IsInterpolateToPlayer,
                                   archetype, this);
    WriteXMLElementIfChanged<bool>(element, document, "InterpolateToCinematic",
                                   &BSplineComponent::IsInterpolateToCinematic, archetype, this);
    WriteXMLElementIfChanged<float>(element, document, "InterpolateToPlayerDuration",
                                    &BSplineComponent::GetInterpolateToPlayerDuration, archetype, this);
    WriteXMLElementIfChanged<float>(element, document, "InterpolateToCinematicDuration",
                                    &BSplineComponent::GetInterpolateToCinematicDuration, archetype, this);

    // From here on the lists are written in full, without comparing them to the archetype, to
    // match the wholesale replacement in ParseXMLElement.
    for (const glm::vec3& point : mControlPoints)
        WriteXMLElement(element, document, "ControlPoint", point);
    for (const auto& listener : mListeners)
        AppendXMLTextElement(element, document, "Listener", listener.second);
    for (const auto& key : mRotationTrack)
    {
        tinyxml2::XMLElement* frame = document->NewElement("RotationKeyFrame");
        // ReadKeyFrame takes the first attribute as the time, so an attribute added to this
        // element has to come after it.
        frame->SetAttribute("Time", XMLText(key.first).c_str());
        element->InsertEndChild(frame);
        WriteQuatElement(frame, document, "Quat", key.second);
    }
    for (const auto& key : mSplineTimeTrack)
    {
        tinyxml2::XMLElement* frame = document->NewElement("SplineTimeKeyFrame");
        frame->SetAttribute("Time", XMLText(key.first).c_str());
        element->InsertEndChild(frame);
        WriteXMLElement(frame, document, "SplineTime", key.second);
    }
    return own;
}

// Saving and loading both run through this list, so its order is the record's layout. It has 14
// fields, the number given to RecordMask in SaveState and LoadState; a new field must raise it in
// both. A null `m` means there is no master value to compare with.
template <class Record> void BSplineComponent::RecordFields(Record& record, const BSplineComponent* m)
{
    // The camera's points are written in every record.
    const float* always = nullptr;
    record.Field(mCinematicTime, m ? &m->mCinematicTime : nullptr);
    record.Field(mCameraSnapshot, m ? &m->mCameraSnapshot : nullptr);
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mRecordedCameraPosition.x, always);
    record.Field(mRecordedCameraPosition.y, always);
    record.Field(mRecordedCameraPosition.z, always);
    record.Field(mRecordedCameraTarget.x, always);
    record.Field(mRecordedCameraTarget.y, always);
    record.Field(mRecordedCameraTarget.z, always);
    record.Field(mSkipCountdown, m ? &m->mSkipCountdown : nullptr);
    record.Field(mToPlayerElapsed, m ? &m->mToPlayerElapsed : nullptr);
    record.Field(mBlendInElapsed, m ? &m->mBlendInElapsed : nullptr);
    record.Field(mToPlayerDuration, m ? &m->mToPlayerDuration : nullptr);
    record.Field(mToCinematicDuration, m ? &m->mToCinematicDuration : nullptr);
}

void BSplineComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    // Refreshed at each save, since the member otherwise keeps the value from construction or from
    // the last record.
    mCameraSnapshot = CinematicCameraActive();
    CameraManager* cameras = System::Instance()->mCameraManager;
    // Without a cinematic camera the points of the previous record stay and are written again.
    if (const Camera* camera = cameras ? cameras->GetCinematicCamera() : nullptr)
    {
        mRecordedCameraPosition = camera->mPosition;
        mRecordedCameraTarget = camera->mTarget;
    }
    SaveRecord<RecordMask<14>>(*this, *pool, dynamic_cast<const BSplineComponent*>(master), delta);
}

void BSplineComponent::LoadState(MemoryPool* pool, const Component* master)
{
    // Must come first: the camera choice and the phase test below use the values just read.
    LoadRecord<RecordMask<14>>(*this, *pool, dynamic_cast<const BSplineComponent*>(master));
    CameraManager* cameras = System::Instance()->mCameraManager;
    if (!cameras)
        return;
    cameras->SetCinematicCamera(mCameraSnapshot);
    Camera* camera = cameras->GetCinematicCamera();
    // The camera's points matter only while a cinematic is in progress; otherwise the camera is
    // left where it is.
    if (camera && HasFlag(kStarted) && (HasFlag(kRunning) || HasFlag(kAtEnd)))
    {
        camera->mPosition = mRecordedCameraPosition;
        camera->UpdateOrbit();
        camera->mTarget = mRecordedCameraTarget;
        camera->UpdateOrbit();
    }
}
} // namespace nox
