// The Geometry inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void GeometryInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
