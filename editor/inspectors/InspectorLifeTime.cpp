// The Life Time inspector: how long the object lives.
#include "editor/inspectors/Inspectors.h"
#include "game/spawning/LifeTimeComponent.h"

void LifeTimeInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + " label=Life Time", mEditor, false,
               FieldBinding(&LifeTimeComponent::mLifeTime));
}
