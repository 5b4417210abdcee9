// The Animation inspector: the playback speed and whether the clip loops or has ended, all
// shown only.
#include "editor/inspectors/Inspectors.h"
#include "graphics/AnimationComponent.h"

void AnimationInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using nox::AnimationComponent;
    AddDataVar(bar, "", plat::TW_TYPE_FLOAT, mGroupDefine + "label=Speed", mEditor, false,
               FieldBinding(&AnimationComponent::mSpeed, false));
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label='Has Ended'", mEditor, false,
               FieldBinding(&AnimationComponent::mEnded, false));
    AddDataVar(bar, "", plat::TW_TYPE_BOOLCPP, mGroupDefine + "label='Is Looped'", mEditor, false,
               FieldBinding(&AnimationComponent::mLoop, false));
}
