// The Door inspector: the door's type and switches, the offset it opens by, its timings and
// the name of the trigger it listens to.
#include "core/HashString.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "game/doors/DoorComponent.h"

namespace
{
// Makes the binding for one component of mTargetOffset, the offset a door opens by. The entries
// built on it and the Save Target Pos button write the same vector, so typed values and a captured
// position replace each other. The axis must be 0, 1 or 2.
template <int axis> Data<float, DoorComponent>* Offset()
{
    return new Data<float, DoorComponent>([](DoorComponent& c) { return c.mTargetOffset[axis]; },
                                          [](DoorComponent& c, const float& v) { c.mTargetOffset[axis] = v; });
}
} // namespace

void DoorInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = DoorComponent;
    // The numbers are the values stored in the component, so they must agree with what it expects;
    // GAME_DOOR_PERSIST, for example, stores 3.
    const plat::TwType types = DefineInspectorEnum("DoorTypeEnum", {{0, "GAME_DOOR_TRIGGER"},
                                                                    {1, "GAME_DOOR_TOGGLE"},
                                                                    {2, "GAME_DOOR_TIMELIMIT"},
                                                                    {3, "GAME_DOOR_PERSIST"},
                                                                    {4, "GAME_DOOR_FULLPERSIST"}});
    // The type is one byte in the component.
    AddDataVar(bar, "Door Type", types, mGroupDefine, mEditor, false,
               new Data<int, C>([](C& c) { return static_cast<int>(c.mDoorType); },
                                [](C& c, const int& v) { c.mDoorType = static_cast<u8>(v); }));
    // The member pointer is handed on by value, so the binding does not depend on this lambda or
    // its arguments.
    const auto flag = [&](const char* name, bool C::*field)
    { AddDataVar(bar, name, plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false, FieldBinding(field)); };
    flag("Is Dissolve", &C::mIsDissolve);
    flag("Is Button", &C::mIsButton);
    flag("Randomize Open Time", &C::mRandomizeOpenTime);
    flag("Randomize Trigger Time", &C::mRandomizeTriggerTime);
    // The original position has to be saved before the target, because the target is kept as an
    // offset from it. With an original of (1, 0, 0) and the door then moved to (1, 3, 0), Save
    // Target Pos stores (0, 3, 0).
    plat::TwAddButton(bar, "Save Original Pos", SaveOriginalPositionCB, mEditor, mGroupDefine.c_str());
    plat::TwAddButton(bar, "Save Target Pos", SaveTargetPositionCB, mEditor, mGroupDefine.c_str());
    flag("Force Initial Pos", &C::mForceInitialPosition);
    AddDataVar(bar, "Offset X", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Offset<0>());
    AddDataVar(bar, "Offset Y", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Offset<1>());
    AddDataVar(bar, "Offset Z", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, Offset<2>());
    // Pairs each label with the float it edits, so another timing needs just one more row. The
    // table may end with this method, since each binding gets its own copy of the member pointer.
    const struct
    {
        const char* name;
        float C::*field;
    } times[] = {
        {"Open Move Time", &C::mTimeTakenToOpen},  {"Close Move Time", &C::mTimeTakenToClose},
        {"Trigger Delay", &C::mDoorTriggerDelay},  {"Close Delay", &C::mDoorCloseDelay},
        {"Rand Open Min", &C::mOpenTimeMin},       {"Rand Open Max", &C::mOpenTimeMax},
        {"Rand Trigger Min", &C::mTriggerTimeMin}, {"Rand Trigger Max", &C::mTriggerTimeMax},
    };
    for (const auto& time : times)
        AddDataVar(bar, time.name, plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false, FieldBinding(time.field));
    // The name and its hash must change together. If only the name were stored, code that compares
    // hashes would go on using the old trigger.
    AddStringVar<C>(
        bar, "Trigger Name",
        [](C& c, const std::string& name)
        {
            c.mTriggerName = name;
            c.mTriggerNameHash = HashString(name);
        },
        &C::GetTriggerName, mGroupDefine, mEditor, false);
}
