// The component inspectors: one class per inspected component type, each adding its
// component's variables to the ObjectInformation bar (see editor/inspectors/Inspector.h).
// The editor makes one of each in its constructor (CreateInspectors) and keys them by type
// id.
// Each AddComponent lives in its own file, editor/inspectors/Inspector<Name>.cpp.
#pragma once

#include "editor/inspectors/Inspector.h"

#define NOX_DECLARE_INSPECTOR(Name)                                                                                    \
    class Name : public InspectorBase                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        Name(const std::string& groupName, LevelEditor* editor);                                                       \
        void AddComponent(plat::TwBar* bar, nox::Component* component) override;                                       \
    }

NOX_DECLARE_INSPECTOR(GraphicsInspector);
NOX_DECLARE_INSPECTOR(PhysicsInspector);
NOX_DECLARE_INSPECTOR(CollisionInspector);
NOX_DECLARE_INSPECTOR(LightInspector);
NOX_DECLARE_INSPECTOR(HeroControlInspector);
NOX_DECLARE_INSPECTOR(LevelGoalInspector);
NOX_DECLARE_INSPECTOR(ExplosionInspector);
NOX_DECLARE_INSPECTOR(SpawnerInspector);
NOX_DECLARE_INSPECTOR(LifeTimeInspector);
NOX_DECLARE_INSPECTOR(ScalingInspector);
NOX_DECLARE_INSPECTOR(RandomResizeInspector);
NOX_DECLARE_INSPECTOR(RotatingInspector);
NOX_DECLARE_INSPECTOR(PivotingInspector);
NOX_DECLARE_INSPECTOR(ParticleInspector);
NOX_DECLARE_INSPECTOR(AttachmentInspector);
NOX_DECLARE_INSPECTOR(GeometryInspector);
NOX_DECLARE_INSPECTOR(TriggerInspector);
NOX_DECLARE_INSPECTOR(TimeRewindInspector);
NOX_DECLARE_INSPECTOR(DoorInspector);
NOX_DECLARE_INSPECTOR(BSplineInspector);
NOX_DECLARE_INSPECTOR(FractureInspector);
NOX_DECLARE_INSPECTOR(ControlPointInspector);
NOX_DECLARE_INSPECTOR(AnimationInspector);
NOX_DECLARE_INSPECTOR(ClothInspector);

#undef NOX_DECLARE_INSPECTOR

namespace nox
{
class TriggerRegionComponent;
}

// Fills the editor's lists of the region type names the region has and has not, and
// defines their enumerations "TriggerRegionType" and "UnusedTriggerRegionType".
void BuildTriggerRegionTypeLists(LevelEditor& editor, const nox::TriggerRegionComponent& region);

// The direction setter of the rotating and pivoting inspectors: the vector divided by its
// length; a zero vector keeps `current`.
glm::vec3 NormalisedAxis(const glm::vec3& axis, const glm::vec3& current);
