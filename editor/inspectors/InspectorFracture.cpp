// The Fracture inspector: how hard a hit must be to break the object.
#include "editor/inspectors/Inspectors.h"
#include "game/setpieces/FractureComponent.h"

void FractureInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddDataVar(bar, "Fracture Limit", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
               FieldBinding(&FractureComponent::mFractureLimit));
}
