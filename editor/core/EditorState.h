// The editor's four modes. The editor owns one object of each and calls them from its
// update only: at most one Exit of the mode it leaves and one Enter of the mode it enters
// per step, then Update of the current mode every step.
//
// Game: the game as the player gets it (main camera, fog, sounds; no bars, no selection).
// Pause: the game frozen under the bars; the editor camera flies and objects are picked.
// Stop: Pause on the level restarted from its loaded data. Play: the game runs under the
// bars. Pause, Stop and Play share their update.
#pragma once

class LevelEditor;

class EditorState
{
public:
    explicit EditorState(LevelEditor* editor) : mEditor(editor) {}
    virtual ~EditorState() = default;
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void Exit() = 0;

protected:
    LevelEditor* mEditor;
};

class GameMode : public EditorState
{
public:
    using EditorState::EditorState;
    // The main camera (unless a cinematic plays), the fog the renderer had, no selection,
    // the cursor held at the window centre, the sounds on, no bars, a perspective editor
    // camera.
    void Enter() override;
    // Backtick asks for Pause.
    void Update() override;
    // Fog out of sight while editing; sounds paused; time held still, whatever rewind key is
    // still down.
    void Exit() override;
};

class PauseMode : public EditorState
{
public:
    using EditorState::EditorState;
    // The editor camera (unless a cinematic plays), the cursor shown, the bars rebuilt in
    // this mode's colour, the ObjectInformation bar asked for.
    void Enter() override;
    // Backtick asks for Game; F12 held steps the physics of the level's objects; with the
    // window active the editing keys and the mouse; the camera's projection; the helper
    // objects follow edits.
    void Update() override;
    void Exit() override;
};

class StopMode : public PauseMode
{
public:
    using PauseMode::PauseMode;
    // The level restarts from its loaded data; then Pause's entry, with the editor camera
    // active even while a cinematic plays.
    void Enter() override;
};

class PlayMode : public PauseMode
{
public:
    using PauseMode::PauseMode;
    // Pause's entry, then the sounds on.
    void Enter() override;
    // The sounds paused.
    void Exit() override;
};
