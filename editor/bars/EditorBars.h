// The layout of the editor's bars and the small helpers through which the editor and its
// inspectors add variables.
//
// EditorBarColumns places the nine bars of the editor's top row and its bottom-right
// corner: bars are added in order along the top edge; a bar that no longer fits closes the
// row (its bars share the leftover width) and opens a new row stacked up from the bottom
// edge; ApplyLayout then defines every bar's rectangle, colour and behaviour. The
// remaining height is the line above the rows stacked at the bottom (and, once the editor
// makes it, the key-frame strip): the mouse is over the scene above it.
#pragma once

#include "platform/TweakBars.h"
#include "platform/Types.h"

#include <string>
#include <utility>
#include <vector>

struct EditorBarLayout
{
    EditorBarLayout(const std::string& name, const u8 color[4], int valuesWidth, int width, int height,
                    bool iconifiable, float refresh, bool movable, bool resizable);

    // -1 when the bar belongs to no row (the corner bar).
    s32 mRow;
    std::string mName;
    s32 mSize[2];
    s32 mPosition[2];
    s32 mValuesWidth;
    bool mIconifiable;
    u8 mColor[4];
    float mRefresh;
    bool mMovable;
    bool mResizable;
};

class EditorBarColumns
{
public:
    EditorBarColumns();

    // An empty layout for the window's client size.
    void Reset();
    // Makes the bar (TwNewBar on the layout's name, stored through `handle`) and places it:
    // in the bottom-right corner, or in the open row, or at the start of a new row.
    void AddBar(const EditorBarLayout& layout, plat::TwBar** handle, bool corner);
    // Shares the open row's leftover width among its bars, once per row.
    void FitColumn();
    // Fits the last row, defines every bar and forgets the layouts.
    void ApplyLayout();
    // The TwDefine text of one bar.
    static std::string DefineText(const EditorBarLayout& layout);

    const std::vector<EditorBarLayout>& GetLayouts() const { return mLayouts; }

    std::vector<EditorBarLayout> mLayouts;
    s32 mRemainingHeight;
    u32 mRemainingWidth;
    u32 mCurrentRow;
    bool mRowFitted;
    // The client size at the last Reset.
    s32 mClientWidth;
    s32 mClientHeight;
};

// An enumeration of the texts in list order, valued 0, 1, 2, ...; one entry "None" when
// the list is empty. The type goes to `result` when given.
plat::TwType DefineEnumFromList(plat::TwType* result, const std::string& name, const std::vector<std::string>& list);
// An enumeration of (value, text) pairs in list order; one entry 0 "None" when empty.
plat::TwType DefineEnumFromPairs(const std::string& name, const std::vector<std::pair<int, std::string>>& pairs);

// TwAddVarCB, read-only (no set callback) when `readOnlyInStop` is set and the editor is
// in Stop mode (`mode` 2).
int AddEditorVarCB(plat::TwBar* bar, int mode, const std::string& name, plat::TwType type, plat::TwSetVarCallback set,
                   plat::TwGetVarCallback get, void* clientData, const std::string& definition, bool readOnlyInStop);
// An enumeration over a list of texts (DefineEnumFromList), then AddEditorVarCB.
int AddEditorEnumVar(plat::TwBar* bar, int mode, const std::string& name, plat::TwSetVarCallback set,
                     plat::TwGetVarCallback get, void* clientData, const std::string& definition,
                     const std::string& enumName, const std::vector<std::string>& list, bool readOnlyInStop);
// An enumeration over (value, text) pairs (DefineEnumFromPairs), then AddEditorVarCB.
int AddEditorPairEnumVar(plat::TwBar* bar, int mode, const std::string& name, plat::TwSetVarCallback set,
                         plat::TwGetVarCallback get, void* clientData, const std::string& definition,
                         const std::string& enumName, const std::vector<std::pair<int, std::string>>& pairs,
                         bool readOnlyInStop);
// A separator without a name.
int AddSeparator(plat::TwBar* bar, const std::string& definition);

// The bars' copy of texts into the editor's strings.
void CopyStdStringToClient(std::string& destination, const std::string& source);
// The bars' errors: logged at level 2.
void OnTwError(const char* message);
// The bars' notes on what they did: a line in the log file.
void OnTwNote(const char* message);
