// The TimeRewind inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void TimeRewindInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
