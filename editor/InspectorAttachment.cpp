// The Attachment inspector (its variables are still to come: the group shows empty).
#include "editor/Inspectors.h"

void AttachmentInspector::AddComponent(plat::TwBar*, nox::Component*)
{
}
