// One undo snapshot of the editor (EditorUndoStack::Push: the whole level written into one
// of the history's documents) on the start level with 100, 1,000 and 5,000 crates added, as
// every edit in the editor takes one. Reported per snapshot, with the crates as a counter.
// Needs the game's assets in the working folder (scripts/bench.sh runs from the
// repository's root); writes no file.
#include "nox/Config.h"

#if NOX_EDITOR
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "game/EditorMode.h"
#include "game/LevelEditorHooks.h"
#include "objects/GameObjectManager.h"

#include "platform/TweakBars.h"
#include "platform/fake/FakePlatform.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "StartLevel.h"

namespace
{
void EditorUndoPush(benchmark::State& state)
{
    if (!bench::PrepareStartLevel(state))
        return;
    nox::System* system = bench::StartLevel();
    InstallLevelEditor();
    plat::InitTweakBars();
    bench::StepFrame(system);
    LevelEditor* editor = LevelEditor::sInstance;
    if (!editor)
    {
        state.SkipWithError("the level editor was not made");
        return;
    }
    editor->ChangeMode(LevelEditor::kPauseMode);
    bench::StepFrame(system);
    LevelEditor::sSaveFileName = "level0.xml";

    // The crates stand in a grid apart from the level's own objects.
    const int crates = static_cast<int>(state.range(0));
    for (int i = 0; i < crates; ++i)
    {
        const glm::vec3 at(1000.0f + 6.0f * static_cast<float>(i % 100), 500.0f, 6.0f * static_cast<float>(i / 100));
        system->mObjectManager->MakeInstanceAt("RewindCrate.xml", at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    for (auto _ : state)
        if (!editor->mUndoStack.Push())
        {
            state.SkipWithError("the level refused the snapshot");
            break;
        }
    state.counters["crates"] = crates;
    state.SetItemsProcessed(state.iterations());

    system->Shutdown();
    nox::System::DeleteInstance();
    nox::NOXDeleteSingletons();
    plat::TerminateTweakBars();
    SetLevelEditorHooks(nullptr);
    SetEditorMode(EDITOR_MODE_GAME);
    plat::fake::Reset();
}
BENCHMARK(EditorUndoPush)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace
#endif
