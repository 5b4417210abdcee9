// The gameplay state's only door to the level editor of the editor-enabled build.
//
// The editor lives above the game, so the game cannot call it by name: at start-up the
// editor-enabled program installs the editor's four operations here, and the gameplay
// state reaches the editor through them. The shipping build installs nothing and every
// call below does nothing (the state then draws its scene itself).
//
// The gameplay state owns its editor: it creates it right after its level has loaded
// (GameState::Load), updates it first in every step, draws through it and deletes it when
// it unloads. A level restart keeps the editor.
#pragma once

#include <string>

class GameplayState;
class LevelEditor;

struct LevelEditorHooks
{
    // A new editor for a state whose level has just loaded.
    LevelEditor* (*create)(GameplayState& state, const std::string& levelName);
    // Once per step, before anything else of the state's step.
    void (*update)(LevelEditor& editor);
    // The state's whole drawing: its scene, then the editor's bars when they are shown.
    void (*draw)(LevelEditor& editor);
    void (*destroy)(LevelEditor* editor);
};

// Installs the editor's operations (null removes them); the hooks must outlive their use.
void SetLevelEditorHooks(const LevelEditorHooks* hooks);
bool HasLevelEditor();

// Null when no editor is installed.
LevelEditor* CreateLevelEditor(GameplayState& state, const std::string& levelName);
void UpdateLevelEditor(LevelEditor* editor);
// False when there is no editor to draw through: the caller draws its scene itself.
bool DrawLevelEditor(LevelEditor* editor);
// Deletes the editor and clears the pointer.
void DeleteLevelEditor(LevelEditor*& editor);
