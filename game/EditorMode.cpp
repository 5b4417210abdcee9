#include "game/EditorMode.h"

#include "audio/SoundManager.h"
#include "core/System.h"
#include "nox/Config.h"

namespace
{
#if NOX_EDITOR
int sEditorMode = EDITOR_MODE_GAME;

bool SoundsRun(int mode)
{
    return mode == EDITOR_MODE_GAME || mode == EDITOR_MODE_PLAY;
}
#endif
} // namespace

int GetEditorMode()
{
#if NOX_EDITOR
    return sEditorMode;
#else
    return EDITOR_MODE_GAME;
#endif
}

bool IsEditorGameMode()
{
    return GetEditorMode() == EDITOR_MODE_GAME;
}

void SetEditorMode(int mode)
{
#if NOX_EDITOR
    const int previous = sEditorMode;
    sEditorMode = mode;
    nox::SoundManager* sounds = nox::System::Exists() ? nox::System::Instance()->mSoundManager : nullptr;
    if (!sounds || SoundsRun(previous) == SoundsRun(mode))
        return;
    if (SoundsRun(mode))
        sounds->ResumeAll();
    else
        sounds->PauseAll();
#else
    (void)mode;
#endif
}
