/*
 * Holds one mode variable in the editor build; in other builds, readers get the constant Game mode
 * and setting does nothing.
 */
#include "game/EditorMode.h"

#include "nox/Config.h"

namespace
{
#if NOX_EDITOR
int sEditorMode = EDITOR_MODE_GAME;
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
    sEditorMode = mode;
#else
    (void)mode;
#endif
}
