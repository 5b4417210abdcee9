// The Attachment inspector: the attachment id, shown only.
#include "editor/inspectors/Inspectors.h"
#include "objects/AttachmentComponent.h"

void AttachmentInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddDataVar(bar, "", plat::TW_TYPE_INT32, mGroupDefine + " label='Attachment ID' min=0", mEditor, false,
               FieldBinding(&nox::AttachmentComponent::mAttachmentID, false));
}
