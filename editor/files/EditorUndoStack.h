// The level editor's undo history: whole-level snapshots in a fixed ring of fifty XML
// documents, allocated once and reused.
//
// Every editing operation calls Push(false) right before it changes the level; Undo and Redo
// hand a stored document to the level loader and restart the level from it. The first Undo
// after an edit also stores the level as it stands, once, so that Redo can come back to it.
#pragma once

#include <deque>

namespace tinyxml2
{
class XMLDocument;
}

class LevelEditor;

class EditorUndoStack
{
public:
    static constexpr int DOC_SIZE = 50;

    explicit EditorUndoStack(LevelEditor* owner);
    ~EditorUndoStack();
    EditorUndoStack(const EditorUndoStack&) = delete;
    EditorUndoStack& operator=(const EditorUndoStack&) = delete;

    // Stores the level as it is now into the next slot. Only Undo passes true. False when
    // the level refused to be stored (logged): cursor, top and slots stay as they were.
    bool Push(bool fromUndo = false);
    // The snapshot of an edit made on the bars: one per press of the left button on them, so
    // that a number dragged, which changes at every step of the drag, is undone whole by one
    // Undo; none while the left button stays held over the scene as well (a drag that went
    // on from the scene). An edit made otherwise (a value typed, a shortcut key) takes one of
    // its own. False when no snapshot was taken.
    bool PushBarEdit();
    // Once per editor step, after the step's edits: a press on the bars let go before this
    // step, or a new one, has ended the drag before.
    void EndBarPress();
    // Ctrl+Z and Ctrl+Y. An undo that cannot first store the present level, and a slot that
    // holds no level, change nothing.
    void Undo();
    void Redo();
    // Entering Pause: the history is emptied; the documents stay allocated.
    void Reset();

    int Cursor() const { return mCursor; }
    int Top() const { return mTop; }
    bool PresentSaved() const { return mPresentSaved; }
    // The document of a slot (0 the oldest); null outside 0..DOC_SIZE-1.
    tinyxml2::XMLDocument* Document(int slot) const;

private:
    // Serialises the level into the document at the cursor; false when it was refused.
    bool Store();
    // Hands the document at the cursor to the level loader and restarts the level; false,
    // with nothing restarted, for a document without a level.
    bool Restore();

    int mCursor;
    int mTop;
    std::deque<tinyxml2::XMLDocument*> mDocDeque;
    LevelEditor* mOwner;
    bool mPresentSaved;
    // The press on the bars that goes on has taken its snapshot.
    bool mBarPressStored = false;
};
