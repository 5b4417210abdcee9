/*
 * Forwards each editor call through one installed table of functions; a missing table, function or
 * editor makes the call do nothing.
 */
#include "game/LevelEditorHooks.h"

namespace
{
const LevelEditorHooks* sHooks = nullptr;
}

void SetLevelEditorHooks(const LevelEditorHooks* hooks)
{
    sHooks = hooks;
}

bool HasLevelEditor()
{
    return sHooks != nullptr;
}

LevelEditor* CreateLevelEditor(GameplayState& state, const std::string& levelName)
{
    return sHooks && sHooks->create ? sHooks->create(state, levelName) : nullptr;
}

void UpdateLevelEditor(LevelEditor* editor)
{
    if (editor && sHooks && sHooks->update)
        sHooks->update(*editor);
}

bool DrawLevelEditor(LevelEditor* editor)
{
    if (!editor || !sHooks || !sHooks->draw)
        return false;
    sHooks->draw(*editor);
    return true;
}

void DeleteLevelEditor(LevelEditor*& editor)
{
    if (editor && sHooks && sHooks->destroy)
        sHooks->destroy(editor);
    // The pointer is taken by reference, so the caller's own copy is cleared and a second delete
    // does nothing.
    editor = nullptr;
}
