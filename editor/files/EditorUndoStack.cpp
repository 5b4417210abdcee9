#include "editor/files/EditorUndoStack.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "game/states/GameplayState.h"
#include "world/LevelLoader.h"

#include <tinyxml2.h>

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

bool EditorUndoStack::Push(bool fromUndo)
{
    if (fromUndo && mPresentSaved)
        return true;
    // A refused snapshot leaves the history exactly as it was: no slot that was never
    // written (or holds an older level) becomes one that undo and redo show.
    const int cursor = mCursor;
    const int top = mTop;
    const bool presentSaved = mPresentSaved;
    if (fromUndo)
    {
        mPresentSaved = true;
        ++mCursor;
    }
    else if (mPresentSaved)
        mPresentSaved = false; // the slot under the cursor shows the level: overwrite it
    else
        ++mCursor;

    bool rotated = false;
    if (mCursor == DOC_SIZE)
    {
        mCursor = DOC_SIZE - 1;
        mDocDeque.push_back(mDocDeque.front());
        mDocDeque.pop_front();
        NOX_ASSERT(mDocDeque.size() == DOC_SIZE);
        rotated = true;
    }
    mTop = mCursor;
    if (Store())
        return true;

    if (rotated)
    {
        // The oldest slot kept its content: it goes back to the front.
        mDocDeque.push_front(mDocDeque.back());
        mDocDeque.pop_back();
    }
    mCursor = cursor;
    mTop = top;
    mPresentSaved = presentSaved;
    NOX_LOG(1) << "EditorUndoStack::Push | The level could not be stored; the undo history stays as it was"
               << std::endl;
    return false;
}

bool EditorUndoStack::PushBarEdit()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    if (!input)
        return Push(false);
    // A click the bars took is recorded as the bars' own left button alone.
    const bool barHeld =
        input->IsMousePressed(NOX_INPUT_MOUSE_1_ATB) && !input->IsMouseTriggered(NOX_INPUT_MOUSE_1_ATB);
    const bool sceneHeld = input->IsMousePressed(NOX_INPUT_MOUSE_1) && !input->IsMouseTriggered(NOX_INPUT_MOUSE_1);
    if (barHeld && sceneHeld)
        return false;
    if (input->IsMouseTriggered(NOX_INPUT_MOUSE_1_ATB))
        mBarPressStored = false;
    // The set that follows a release in the same step still belongs to its press.
    const bool barPress = input->IsMousePressed(NOX_INPUT_MOUSE_1_ATB) || input->IsMouseReleased(NOX_INPUT_MOUSE_1_ATB);
    if (!barPress)
        return Push(false);
    if (mBarPressStored)
        return false;
    mBarPressStored = Push(false);
    return mBarPressStored;
}

void EditorUndoStack::EndBarPress()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    // A press that went down in this step is a new one, whatever the last one stored: the
    // bars act on it when they are drawn, after the step.
    if (!input || input->IsMouseTriggered(NOX_INPUT_MOUSE_1_ATB) ||
        (!input->IsMousePressed(NOX_INPUT_MOUSE_1_ATB) && !input->IsMouseReleased(NOX_INPUT_MOUSE_1_ATB)))
        mBarPressStored = false;
}

void EditorUndoStack::Undo()
{
    if (mCursor < 0)
        return;
    // Without the present level stored, the undo would lose it for good.
    if (mCursor == mTop && !Push(true))
        return;
    if (mCursor - 1 < 0)
        return;
    --mCursor;
    if (!Restore())
        ++mCursor;
}

void EditorUndoStack::Redo()
{
    if (mCursor >= mTop)
        return;
    ++mCursor;
    if (!Restore())
        --mCursor;
}

bool EditorUndoStack::Store()
{
    // Forced: the level goes into the document as it stands, whatever the mode, and no
    // file is written.
    tinyxml2::XMLDocument* document = Document(mCursor);
    return mOwner && document && mOwner->SaveLevel(document, true);
}

bool EditorUndoStack::Restore()
{
    GameplayState* state = mOwner ? mOwner->GetState() : nullptr;
    nox::LevelLoader* loader = state ? state->GetLevelLoader() : nullptr;
    const tinyxml2::XMLDocument* document = Document(mCursor);
    if (!loader || !document)
        return false;
    if (!document->FirstChildElement())
    {
        NOX_LOG(1) << "EditorUndoStack::Restore | Slot " << mCursor << " holds no level; nothing is restored"
                   << std::endl;
        return false;
    }
    // This editor paints no tiles: the grid, the tiles and their meshes stay as the level
    // loaded them, so a restore neither reads their files again nor replaces the meshes the
    // running level draws. (Snapshots hold no music: the state would add it a second time.)
    tinyxml2::XMLDocument level;
    document->DeepCopy(&level);
    tinyxml2::XMLElement* root = level.FirstChildElement();
    for (const char* name : {"HexGrid", "HexTile", "HexMesh"})
        while (tinyxml2::XMLElement* element = root->FirstChildElement(name))
            root->DeleteChild(element);
    // The loader keeps its own copy, so a later snapshot into this slot does not change
    // what a restart (Stop mode) builds.
    loader->ParseSnapshot(level);
    mOwner->RestartLevel();
    return true;
}
