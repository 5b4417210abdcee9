// The Hero inspector: the hero's running and jumping forces and its mouse sensitivity.
#include "editor/inspectors/Inspectors.h"
#include "game/gameplay/HeroControlComponent.h"

// Adds three float rows whose Data objects go through the hero component's getters and setters
// instead of touching its fields, so whatever a setter does to a value also applies to an edit
// made in the bar.
void HeroControlInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = HeroControlComponent;
    AddDataVar(bar, "Forward Force", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, true,
               new Data<float, C>(&C::GetForceForward, &C::SetForceForward));
    AddDataVar(bar, "Up Force", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, true,
               new Data<float, C>(&C::GetForceUp, &C::SetForceUp));
    AddDataVar(bar, "Sensitivity", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, true,
               new Data<float, C>(&C::GetSensitivity, &C::SetSensitivity));
}
