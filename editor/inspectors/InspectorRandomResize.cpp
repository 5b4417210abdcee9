// The Random Resize inspector: the smallest and largest size it pulses between.
#include "editor/inspectors/Inspectors.h"
#include "game/movers/RandomResizeComponent.h"

void RandomResizeInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddDataVar(bar, "Scale Rate Y", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, true,
               FieldBinding(&RandomResizeComponent::mMinSize));
    AddDataVar(bar, "Scale Rate Z", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, true,
               FieldBinding(&RandomResizeComponent::mMaxSize));
}
