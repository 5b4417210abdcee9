// The Particle inspector: the emitter's type and particle system, its rates, life times and
// spawn radii (kept ordered by their setters) and the spawn box in two collapsed groups.
#include "core/PathManager.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "graphics/ParticleEmitterComponent.h"
#include "graphics/ParticleSystem.h"

#include <algorithm>

#include <cfloat>

namespace
{
using nox::ParticleEmitterComponent;

// The lower bound is tested first, so a value at or below it takes it even when the bounds
// cross.
float ClampLowFirst(float value, float low, float high)
{
    // With crossed bounds, say low 10 and high 4, a value of 7 gives 10 here, while 12 passes this
    // test and gives 4 from the next.
    if (value <= low)
        return low;
    if (value >= high)
        return high;
    return value;
}

// Reads the current entry for the Particle System row. It looks up the selected object again on
// each call rather than keeping a component pointer, and ResourceChoice turns the resource name
// into a choice from mParticleSystemNames. Each early return leaves the caller's value as it was.
void GetParticleSystemChoice(void* value, void* clientData)
{
    LevelEditor& editor = *static_cast<LevelEditor*>(clientData);
    const nox::GameObjectHandle shown = editor.GetSelectedObject();
    if (!shown.Resolve())
        return;
    const auto* emitter = shown->FindComponent<ParticleEmitterComponent>();
    // An emitter may have no particle system yet, and its resource name is read through that
    // pointer just below.
    if (!emitter || !emitter->GetParticleSystem())
        return;
    *static_cast<int*>(value) = ResourceChoice(editor.mParticleSystemNames, emitter->GetParticleSystem()->mResourceName,
                                               "AvailableParticleSystem");
}

// Makes the binding for one component of a vector field. The axis and field are template
// arguments, so the lambdas capture nothing; axis must be 0, 1 or 2 to stay inside the vec3.
template <int axis, glm::vec3 ParticleEmitterComponent::*field> Data<float, ParticleEmitterComponent>* Axis()
{
    return new Data<float, ParticleEmitterComponent>([](ParticleEmitterComponent& c) { return (c.*field)[axis]; },
                                                     [](ParticleEmitterComponent& c, const float& v)
                                                     { (c.*field)[axis] = v; });
}
} // namespace

void ParticleInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using C = ParticleEmitterComponent;
    using Float = Data<float, C>;
    using Unsigned = Data<unsigned int, C>;
    const plat::TwType emitters =
        DefineInspectorEnum("EmitterTypeEnum", {{0, "Burst"}, {1, "Stream"}, {2, "Fountain"}});
    AddDataVar(bar, "Emitter Type", emitters, mGroupDefine, mEditor, false, FieldBinding(&C::mEmitterType));

    // The list is read from the folder each time the inspector is built, and before the row is
    // added, because both the row's entries and GetParticleSystemChoice work from it.
    mEditor->mParticleSystemNames = AssetFolderFiles(NOX_PATH_PARTICLESYSTEMS, "*.xml");
    AddEditorEnumVar(bar, LevelEditor::CurrentMode(), "Particle System", SetParticleSystemCB, GetParticleSystemChoice,
                     mEditor, mGroupDefine, "AvailableParticleSystem", mEditor->mParticleSystemNames, false);

    // An interval of 0.01 is the least that can be stored: typing 0 gives 0.01. FLT_MAX leaves the
    // top practically open.
    AddDataVar(
        bar, "Spawn Interval", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.01", mEditor, false,
        new Float(&C::GetSpawnTime, [](C& c, const float& v) { c.mSpawnTime = ClampLowFirst(v, 0.01f, FLT_MAX); }));
    AddDataVar(bar, "Spawn Number", plat::TW_TYPE_UINT32, mGroupDefine, mEditor, false, FieldBinding(&C::mSpawnNum));
    AddDataVar(bar, "Fixed Seed", plat::TW_TYPE_UINT32, mGroupDefine, mEditor, false,
               new Unsigned(&C::GetFixedSeed, &C::SetFixedSeed));
    AddDataVar(bar, "Min Life Time", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.1", mEditor, false,
               new Float(&C::GetMinLifetime,
                         [](C& c, const float& v) {
                             // The range is zero to the present maximum: with a maximum of 3,
                             // typing 5 stores 3 and typing -1 stores 0. Taking min and max
                             // against zero keeps the bounds in order even for a negative maximum,
                             // where -2 gives the range -2 to 0.
                             c.mMinLifetime =
                                 ClampLowFirst(v, std::min(0.0f, c.mMaxLifetime), std::max(0.0f, c.mMaxLifetime));
                         }));
    // The present minimum is the floor, so with a minimum of 2, typing 1 stores 2. To move both
    // values down, lower the minimum first.
    AddDataVar(bar, "Max Life Time", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.1", mEditor, false,
               new Float(&C::GetMaxLifetime,
                         [](C& c, const float& v) { c.mMaxLifetime = ClampLowFirst(v, c.mMinLifetime, FLT_MAX); }));
    AddDataVar(bar, "Min Spawn Radius", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.1", mEditor, false,
               new Float(&C::GetMinSpawnRadius,
                         [](C& c, const float& v)
                         {
                             // The minimum radius stays 5 below the maximum where there is room: a
                             // maximum of 20 gives a limit of 15, so typing 18 stores 15. A
                             // maximum of 3 gives a limit of -2, and the range then runs from -2
                             // to 0.
                             const float limit = c.mMaxSpawnRadius - 5.0f;
                             c.mMinSpawnRadius = ClampLowFirst(v, std::min(0.0f, limit), std::max(0.0f, limit));
                         }));
    // This is the other half of the 5 unit gap: with a minimum radius of 4, typing 6 stores 9.
    AddDataVar(bar, "Max Spawn Radius", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.1", mEditor, false,
               new Float(&C::GetMaxSpawnRadius, [](C& c, const float& v)
                         { c.mMaxSpawnRadius = ClampLowFirst(v, c.mMinSpawnRadius + 5.0f, FLT_MAX); }));
    AddDataVar(bar, "Min Spawn Pos X", plat::TW_TYPE_FLOAT, "group='Min Position' ", mEditor, false,
               Axis<0, &C::mMinSpawnPosition>());
    AddDataVar(bar, "Min Spawn Pos Y", plat::TW_TYPE_FLOAT, "group='Min Position'", mEditor, false,
               Axis<1, &C::mMinSpawnPosition>());
    AddDataVar(bar, "Min Spawn Pos Z", plat::TW_TYPE_FLOAT, "group='Min Position'", mEditor, false,
               Axis<2, &C::mMinSpawnPosition>());
    AddDataVar(bar, "Max Spawn Pos X", plat::TW_TYPE_FLOAT, "group='Max Position' ", mEditor, false,
               Axis<0, &C::mMaxSpawnPosition>());
    AddDataVar(bar, "Max Spawn Pos Y", plat::TW_TYPE_FLOAT, "group='Max Position'", mEditor, false,
               Axis<1, &C::mMaxSpawnPosition>());
    AddDataVar(bar, "Max Spawn Pos Z", plat::TW_TYPE_FLOAT, "group='Max Position'", mEditor, false,
               Axis<2, &C::mMaxSpawnPosition>());
    // Both position groups exist only after the rows above have named them. Here they are moved
    // under the inspector's group and start closed.
    plat::TwDefine((" ObjectInformation/'Min Position' " + mGroupDefine + " opened=false").c_str());
    plat::TwDefine((" ObjectInformation/'Max Position' " + mGroupDefine + " opened=false").c_str());
}
