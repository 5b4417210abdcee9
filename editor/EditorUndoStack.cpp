/*
 * Undo and redo move a cursor over DOC_SIZE XML documents that are allocated once and reused. Push
 * makes the slot at the cursor the newest, which drops whatever could still be redone. Undo and
 * Redo then step between slot 0 and mTop.
 */
#include "editor/EditorUndoStack.h"

#include "editor/LevelEditor.h"

#include <tinyxml2.h>

#include <cassert>

EditorUndoStack::EditorUndoStack(LevelEditor* owner) : mCursor(-1), mTop(-1), mOwner(owner), mPresentSaved(false)
{
    for (int i = 0; i < DOC_SIZE; ++i)
        mDocDeque.push_back(new tinyxml2::XMLDocument(true));
}

EditorUndoStack::~EditorUndoStack()
{
    for (tinyxml2::XMLDocument* document : mDocDeque)
        delete document;
}

tinyxml2::XMLDocument* EditorUndoStack::Document(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(mDocDeque.size()))
        return nullptr;
    return mDocDeque[static_cast<size_t>(slot)];
}

void EditorUndoStack::Reset()
{
    mCursor = -1;
    mTop = -1;
    mPresentSaved = false;
}

void EditorUndoStack::Push(bool fromUndo)
{
    if (fromUndo)
    {
        if (mPresentSaved)
            return;
        mPresentSaved = true;
        ++mCursor;
    }
    else if (mPresentSaved)
        mPresentSaved = false; // the slot under the cursor shows the level: overwrite it
    else
        ++mCursor;

    // Past the last slot the oldest document rotates to the back to be reused, and the cursor
    // stays at DOC_SIZE - 1.
    if (mCursor == DOC_SIZE)
    {
        mCursor = DOC_SIZE - 1;
        mDocDeque.push_back(mDocDeque.front());
        mDocDeque.pop_front();
        assert(mDocDeque.size() == DOC_SIZE);
    }
    mTop = mCursor;
    Store();
}

void EditorUndoStack::Undo()
{
    if (mCursor < 0)
        return;
    // At the newest entry the present takes a slot of its own first, so Redo has somewhere to
    // return: after two pushes the cursor goes from 1 to 2, then back to 1.
    if (mCursor == mTop)
        Push(true);
    if (mCursor - 1 < 0)
        return;
    --mCursor;
    Restore();
}

void EditorUndoStack::Redo()
{
    if (mCursor >= mTop)
        return;
    ++mCursor;
    Restore();
}

// Serialising and restoring the level are filled in with the level writer.
bool EditorUndoStack::Store()
{
    (void)mOwner;
    return true;
}

void EditorUndoStack::Restore()
{
}
