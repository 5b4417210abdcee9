// The BSpline inspector: the cinematic's state and times, its blends to and from the
// player's camera, the listeners told when it starts and ends, and the tube's settings.
#include "ai/BSplineComponent.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"

#include <utility>
#include <vector>

// Fills the bar with entries that read and write a spline component through small Data bindings,
// each a getter and, where an edit is possible, a setter. Scalar settings go straight through
// these bindings, while listeners and control points go through editor callbacks because they
// change a list. Edits that alter the tube's shape also raise kTubeDirty in mFlags. Options are
// appended to mGroupDefine with no space between, so that string must end where another option can
// begin.
void BSplineInspector::AddComponent(plat::TwBar* bar, nox::Component* component)
{
    using nox::BSplineComponent;
    using C = BSplineComponent;
    using Bool = Data<bool, C>;
    using Float = Data<float, C>;
    // The binding has a getter and no setter, so the started bit can be seen here but not
    // switched. The comparison with zero turns the masked bits into a real bool.
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label=Active", mEditor, false,
               new Bool([](C& c) { return (c.mFlags & C::kStarted) != 0; }));
    // The cast makes the count an int, the width that the INT32 entry reads.
    AddDataVar(bar, "", plat::TW_TYPE_INT32, mGroupDefine + "label='Control Point Size'", mEditor, false,
               new Data<int, C>([](C& c) { return static_cast<int>(c.mControlPoints.size()); }));
    // Time is read straight from the field but written through the component's setter, as is
    // Spline Time below. A plain field binding would skip whatever those setters do besides
    // storing the number.
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Animation Time' step=0.016", mEditor, true,
               new Float([](C& c) { return c.mCinematicTime; }, &C::SetCinematicTime));
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Spline Time' step=0.016", mEditor, true,
               new Float([](C& c) { return c.mSplineTime; }, &C::SetSplineTime));
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label='Interpolate to Cinematic'", mEditor, false,
               new Bool(&C::IsInterpolateToCinematic, &C::SetInterpolateToCinematic));
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Interpolate To Cinematic Duration' step=0.016",
               mEditor, false, new Float(&C::GetInterpolateToCinematicDuration, &C::SetInterpolateToCinematicDuration));
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label='Interpolate to Player'", mEditor, false,
               new Bool(&C::IsInterpolateToPlayer, &C::SetInterpolateToPlayer));
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Interpolate To Player Duration' step=0.016",
               mEditor, false, new Float(&C::GetInterpolateToPlayerDuration, &C::SetInterpolateToPlayerDuration));
    // The lower limit belongs to the bar entry alone; the field binding itself stores what it is
    // given.
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label='Min Quit Timer' min=0.0", mEditor, false,
               FieldBinding(&C::mMinCinematicTime));
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label='Looped Spline'", mEditor, false,
               new Bool(&C::IsLooping,
                        [](C& c, const bool& v)
                        {
                            // The bitwise operators widen the byte to int, hence the cast back to
                            // u8. The other flags in the byte are kept either way.
                            c.mFlags = static_cast<u8>(v ? c.mFlags | C::kLoopSpline : c.mFlags & ~C::kLoopSpline);
                            c.mFlags |= C::kTubeDirty;
                        }));

    // The entries pair each listener's key with its name, so a choice in the list yields the key
    // and not a row number. This is a copy taken while the bar is built; a listener added or
    // removed later shows only after a rebuild. A component that is not a spline leaves the list
    // empty.
    std::vector<std::pair<int, std::string>> listeners;
    if (const auto* spline = dynamic_cast<const C*>(component))
        for (const auto& entry : spline->mListeners)
            listeners.emplace_back(static_cast<int>(entry.first), entry.second);
    const int mode = LevelEditor::CurrentMode();
    AddEditorPairEnumVar(bar, mode, "", RemoveListenerCB, GetNothingCB, mEditor,
                         "label='Listener List' group='Listener'", "AvailableListenerName", listeners, false);
    AddEditorVarCB(bar, mode, "", plat::TW_TYPE_STDSTRING, AddListenerCB, GetEmptyStringCB, mEditor,
                   "label='Add Listener' group='Listener'", false);
    // Puts the Listener group inside the inspector's own group. It comes after the two entries
    // that name the group, since they bring it into being.
    plat::TwDefine((" ObjectInformation/'Listener' " + mGroupDefine).c_str());

    // Captures nothing and is copied into each setter below, so the setters stay valid after this
    // method returns.
    const auto tubeChanged = [](C& c) { c.mFlags |= C::kTubeDirty; };
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, "label=Radius min=0.0000001  group='Spline Setting'", mEditor, false,
               new Float(&C::GetRadius,
                         [tubeChanged](C& c, const float& v)
                         {
                             c.mRadius = v;
                             tubeChanged(c);
                         }));
    // The entry is signed but the field is unsigned. The minimum of 1 also keeps negatives out: -1
    // would arrive as 4294967295 segments.
    AddDataVar(bar, "", plat::TW_TYPE_INT32, "label=Segment min=1  group='Spline Setting'", mEditor, false,
               new Data<unsigned int, C>(&C::GetSegment,
                                         [tubeChanged](C& c, const unsigned int& v)
                                         {
                                             c.mSegment = v;
                                             tubeChanged(c);
                                         }));
    // Three is the fewest sides that can close a cross-section. INT16 matches the two bytes of the
    // unsigned short in the binding.
    AddDataVar(bar, "", plat::TW_TYPE_INT16, "label=Side min=3  group='Spline Setting'", mEditor, false,
               new Data<unsigned short, C>(&C::GetSide,
                                           [tubeChanged](C& c, const unsigned short& v)
                                           {
                                               c.mSide = v;
                                               tubeChanged(c);
                                           }));
    plat::TwDefine((" ObjectInformation/'Spline Setting' " + mGroupDefine).c_str());

    nox::GameObjectGroup selection(mEditor->GetActiveSelection());
    selection.Purge();
    // The callbacks behind these buttons edit the shown object only, so the buttons are offered
    // only when exactly one object is left after the purge.
    if (selection.Size() == 1)
    {
        plat::TwAddButton(bar, "Push Back CP", PushBackControlPointCB, mEditor, (mGroupDefine + " key=x").c_str());
        plat::TwAddButton(bar, "Pop Back CP", PopBackControlPointCB, mEditor, (mGroupDefine + " key='CTRL+x'").c_str());
    }
}
