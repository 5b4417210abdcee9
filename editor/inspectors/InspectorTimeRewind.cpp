// The Time Rewind inspector: the object's time offset in steps, shown only.
#include "editor/inspectors/Inspectors.h"
#include "game/rewind/TimeRewindComponent.h"

void TimeRewindInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddDataVar(bar, "Time Offset", plat::TW_TYPE_INT32, mGroupDefine, mEditor, false,
               new Data<int, TimeRewindComponent>([](TimeRewindComponent& c) { return c.GetTimeOffset(); }));
}
