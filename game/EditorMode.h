// The level editor's current mode, as the game reads it. The editor lives above the game,
// so the game owns the value and the editor sets it when it changes modes (the editor's
// LevelEditor::CurrentMode reads it back).
//
// Only in Game mode does the game take the player's rewind input and aim the stream gun;
// in the shipping build there is no editor and the game always behaves as in Game mode.
#pragma once

enum EditorModeType
{
    EDITOR_MODE_GAME = 0,
    EDITOR_MODE_PAUSE = 1,
    EDITOR_MODE_STOP = 2,
    EDITOR_MODE_PLAY = 4
};

// The current mode; EDITOR_MODE_GAME in the shipping build and until the editor changes it.
int GetEditorMode();
// True while the player plays the game (always in the shipping build).
bool IsEditorGameMode();
// Stores the mode (editor-enabled build only; the shipping build ignores it). The editor's
// modes start and stop what goes with them (sounds, fog, cameras) when it enters them.
void SetEditorMode(int mode);
