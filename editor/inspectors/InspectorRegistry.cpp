// The inspectors' constructors and the editor's registry of them.
#include "core/EngineEnums.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/Inspectors.h"
#include "game/GameEnums.h"

#include <glm/geometric.hpp>

#include <cmath>

// Ties each inspector class to a component type and fills the editor's mInspectors table with
// them. The macro writes constructors that differ only in the type handed to InspectorBase.
// Register later asks the new object for that type and uses it as the table index, so the constant
// given here decides the slot. CreateInspectors makes the calls and supplies the group names,
// while NormalisedAxis is a separate helper for the rotation axis rows.
#define NOX_DEFINE_INSPECTOR(Name, Type)                                                                               \
    Name::Name(const std::string& groupName, LevelEditor* editor) : InspectorBase(Type, groupName, editor)             \
    {                                                                                                                  \
    }

// A line here only defines a constructor. The class also needs a Register call in
// CreateInspectors, or the table never receives it.
NOX_DEFINE_INSPECTOR(GraphicsInspector, NOX_CT_GRAPHICS)
NOX_DEFINE_INSPECTOR(PhysicsInspector, NOX_CT_PHYSICS)
NOX_DEFINE_INSPECTOR(CollisionInspector, NOX_CT_COLLISION)
NOX_DEFINE_INSPECTOR(LightInspector, NOX_CT_LIGHT)
NOX_DEFINE_INSPECTOR(HeroControlInspector, GAME_CT_HEROCONTROL)
NOX_DEFINE_INSPECTOR(LevelGoalInspector, GAME_CT_LEVELGOAL)
NOX_DEFINE_INSPECTOR(ExplosionInspector, GAME_CT_EXPLOSIONFORCE)
NOX_DEFINE_INSPECTOR(SpawnerInspector, GAME_CT_SPAWNER)
NOX_DEFINE_INSPECTOR(LifeTimeInspector, GAME_CT_LIFETIME)
NOX_DEFINE_INSPECTOR(ScalingInspector, GAME_CT_SCALINGOBJECT)
NOX_DEFINE_INSPECTOR(RandomResizeInspector, GAME_CT_RANDOMRESIZE)
NOX_DEFINE_INSPECTOR(RotatingInspector, GAME_CT_ROTATINGOBJECT)
NOX_DEFINE_INSPECTOR(PivotingInspector, GAME_CT_PIVOTING)
NOX_DEFINE_INSPECTOR(ParticleInspector, NOX_CT_PARTEMITTER)
NOX_DEFINE_INSPECTOR(AttachmentInspector, NOX_CT_ATTACHMENT)
NOX_DEFINE_INSPECTOR(GeometryInspector, NOX_CT_GEOMETRY)
NOX_DEFINE_INSPECTOR(TriggerInspector, NOX_CT_TRIGGERREGION)
NOX_DEFINE_INSPECTOR(TimeRewindInspector, GAME_CT_TIMEREWIND)
NOX_DEFINE_INSPECTOR(DoorInspector, GAME_CT_DOOR)
NOX_DEFINE_INSPECTOR(BSplineInspector, NOX_CT_BSPLINE)
NOX_DEFINE_INSPECTOR(FractureInspector, GAME_CT_FRACTURE)
NOX_DEFINE_INSPECTOR(ControlPointInspector, GAME_CT_CONTROL_POINT)
NOX_DEFINE_INSPECTOR(AnimationInspector, NOX_CT_ANIMATION)
NOX_DEFINE_INSPECTOR(ClothInspector, GAME_CT_CLOTH)

#undef NOX_DEFINE_INSPECTOR

namespace
{
// Creates an inspector and puts it in the slot of its component type. The table owns its
// inspectors through raw pointers, so a slot must hold null or an object that may be deleted.
template <class I> void Register(LevelEditor* editor, const char* groupName)
{
    InspectorBase* inspector = new I(groupName, editor);
    const int type = inspector->GetComponentType();
    // Deleting null does nothing, so a first registration and a replacement take the same path. If
    // two classes shared a type, the later one would remain.
    delete editor->mInspectors[type];
    editor->mInspectors[type] = inspector;
}
} // namespace

// Each call builds a full new set, and Register deletes the inspector it replaces, so pointers
// taken from the table earlier do not survive a second call.
void CreateInspectors(LevelEditor* editor)
{
    Register<GraphicsInspector>(editor, "Graphics Component");
    Register<PhysicsInspector>(editor, "Physics Component");
    Register<CollisionInspector>(editor, "Collision Component");
    // This name is also written out in LightInspector for its Light Active row, so a change here
    // needs the same change there to keep the rows together.
    Register<LightInspector>(editor, "Light Component");
    Register<HeroControlInspector>(editor, "Hero Component");
    Register<LevelGoalInspector>(editor, "Level Goal Component");
    Register<ExplosionInspector>(editor, "Explosion Component");
    Register<SpawnerInspector>(editor, "Spawner Component");
    Register<LifeTimeInspector>(editor, "Life Time Component");
    Register<ScalingInspector>(editor, "Scaling Component");
    Register<RandomResizeInspector>(editor, "Random Resize Component");
    Register<RotatingInspector>(editor, "Rotating Component");
    Register<PivotingInspector>(editor, "Pivoting Component");
    Register<ParticleInspector>(editor, "Particle Component");
    Register<AttachmentInspector>(editor, "Attachment Component");
    Register<GeometryInspector>(editor, "Geometry Component");
    Register<TriggerInspector>(editor, "Trigger Component");
    Register<TimeRewindInspector>(editor, "Time Rewind Component");
    Register<DoorInspector>(editor, "Door Component");
    Register<BSplineInspector>(editor, "BSpline Component");
    Register<FractureInspector>(editor, "Fracture Component");
    Register<ControlPointInspector>(editor, "Control Point Component");
    Register<AnimationInspector>(editor, "Animation Component");
    Register<ClothInspector>(editor, "Cloth Component");
}

glm::vec3 NormalisedAxis(const glm::vec3& axis, const glm::vec3& current)
{
    // Very large components can overflow when squared: around 1e20 the length becomes infinite,
    // and the test below then keeps the current axis.
    const float length = glm::length(axis);
    // A zero (or unmeasurable) vector has no direction: the axis stays as it was.
    if (!(length > 0.0f) || !std::isfinite(length))
        return current;
    // For (0, 3, 4) the length is 5 and the result is (0, 0.6, 0.8).
    return axis / length;
}
