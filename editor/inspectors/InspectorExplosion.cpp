// The Explosion inspector: the push of an explosion.
#include "editor/inspectors/Inspectors.h"
#include "game/setpieces/ExplosionForceComponent.h"

void ExplosionInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = ExplosionForceComponent;
    AddDataVar(bar, "Explosion Force", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
               new Data<float, C>(&C::GetForce, &C::SetForce));
}
