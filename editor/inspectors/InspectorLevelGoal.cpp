// The Level Goal inspector: the level a goal leads to.
#include "editor/inspectors/Inspectors.h"
#include "game/level/LevelGoalComponent.h"

void LevelGoalInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    AddStringVar<LevelGoalComponent>(
        bar, "Target Level", [](LevelGoalComponent& c, const std::string& level) { c.mTargetLevel = level; },
        &LevelGoalComponent::GetTargetLevel, mGroupDefine, mEditor, false);
}
