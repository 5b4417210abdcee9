// The Control Point inspector: on a spline's control-point marker, buttons that add a control
// point after the last one or remove the last one, when the marker is selected alone.
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"

void ControlPointInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    nox::GameObjectGroup selection(mEditor->GetActiveSelection());
    selection.Purge();
    if (selection.Size() != 1)
        return;
    plat::TwAddButton(bar, "Push Back CP", PushBackControlPointAtMarkerCB, mEditor, (mGroupDefine + " key=x").c_str());
    plat::TwAddButton(bar, "Pop Back CP", PopBackControlPointAtMarkerCB, mEditor,
                      (mGroupDefine + " key='CTRL+x'").c_str());
}
