/*
 * Lays out tweak bars in rows that fill the window's width and wraps the tweak bar calls that add
 * variables to them. A layout pass runs Reset, then AddBar for each bar, then ApplyLayout, which
 * sends the collected sizes and positions to the library as define strings. The row being filled
 * is shared state: AddBar consumes its remaining width and FitColumn hands the leftover to its
 * bars. The AddEditor functions all end in AddEditorVarCB, the one place that decides whether a
 * variable can be written.
 */
#include "editor/bars/EditorBars.h"

#include "core/Logger.h"
#include "core/System.h"
#include "core/Window.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

// mRow starts at -1, meaning in no row; a corner bar keeps that value, so FitColumn never widens
// or shifts it.
EditorBarLayout::EditorBarLayout(const std::string& name, const u8 color[4], int valuesWidth, int width, int height,
                                 bool iconifiable, float refresh, bool movable, bool resizable)
    : mRow(-1), mName(name), mSize{width, height}, mPosition{0, 0}, mValuesWidth(valuesWidth),
      mIconifiable(iconifiable), mRefresh(refresh), mMovable(movable), mResizable(resizable)
{
    // The array parameter is really a pointer, so the size has to come from mColor; the caller
    // must supply all four bytes, the last being alpha.
    std::memcpy(mColor, color, sizeof(mColor));
}

EditorBarColumns::EditorBarColumns()
    : mRemainingHeight(0), mRemainingWidth(0), mCurrentRow(0), mRowFitted(false), mClientWidth(0), mClientHeight(0)
{
}

// The client size is read only here, so a resized window affects the bars at the next Reset.
// Without a window both sizes are 0.
void EditorBarColumns::Reset()
{
    const nox::Window* window = nox::System::Instance()->mWindow;
    mClientWidth = window ? window->mClientWidth : 0;
    mClientHeight = window ? window->mClientHeight : 0;
    mLayouts.clear();
    mRemainingHeight = mClientHeight;
    mRemainingWidth = static_cast<u32>(mClientWidth);
    mCurrentRow = 0;
    mRowFitted = false;
}

void EditorBarColumns::AddBar(const EditorBarLayout& layout, plat::TwBar** handle, bool corner)
{
    // The list holds a copy, and placement changes that copy, not the caller's layout.
    mLayouts.push_back(layout);
    EditorBarLayout& placed = mLayouts.back();
    if (handle)
        *handle = plat::TwNewBar(placed.mName.c_str());
    if (corner)
    {
        placed.mPosition[0] = mClientWidth - placed.mSize[0];
        placed.mPosition[1] = mClientHeight - placed.mSize[1];
        return;
    }
    // Compared unsigned: a row whose width has run out takes no more bars.
    if (static_cast<u32>(placed.mSize[0]) > mRemainingWidth)
    {
        // The full row must be fitted before mCurrentRow and mRemainingWidth move on to the new
        // one. The new bar still has row -1 here, so it gets no share of the old row's leftover.
        FitColumn();
        ++mCurrentRow;
        placed.mRow = static_cast<s32>(mCurrentRow);
        mRemainingHeight -= placed.mSize[1];
        placed.mPosition[0] = 0;
        // The first row lies at the top, but wrapped rows stack upwards from the bottom edge: with
        // a client height of 800 and bars 100 high, the second row is at y 700 and the third at
        // 600.
        placed.mPosition[1] = mRemainingHeight;
        mRemainingWidth = static_cast<u32>(mClientWidth - placed.mSize[0]);
        mRowFitted = false;
        return;
    }
    placed.mRow = static_cast<s32>(mCurrentRow);
    mRowFitted = false;
    mRemainingWidth -= static_cast<u32>(placed.mSize[0]);
    if (mLayouts.size() == 1)
    {
        placed.mPosition[0] = 0;
        placed.mPosition[1] = 0;
    }
    else
    {
        const EditorBarLayout& previous = mLayouts[mLayouts.size() - 2];
        placed.mPosition[0] = previous.mPosition[0] + previous.mSize[0];
        placed.mPosition[1] = previous.mPosition[1];
    }
}

void EditorBarColumns::FitColumn()
{
    // The leftover width is not reduced by fitting, so a second run on the same row would widen
    // its bars again; adding a bar to a row clears the flag.
    if (mRowFitted)
        return;
    mRowFitted = true;
    const s32 row = static_cast<s32>(mCurrentRow);
    u32 count = 0;
    for (const EditorBarLayout& layout : mLayouts)
        if (layout.mRow == row)
            ++count;
    // Leaving here avoids a division by zero below and guarantees that last is set after the loop.
    if (count == 0)
        return;
    // With 100 pixels left and three bars, each grows by 33 and they shift by 0, 33 and 66; the
    // last bar also takes the remaining pixel, so the row ends exactly at the window's edge.
    const u32 share = static_cast<u32>(std::floor(static_cast<float>(mRemainingWidth) / static_cast<float>(count)));
    const u32 rest = mRemainingWidth - count * share;
    s32 accumulated = 0;
    EditorBarLayout* last = nullptr;
    for (EditorBarLayout& layout : mLayouts)
    {
        if (layout.mRow != row)
            continue;
        layout.mSize[0] += static_cast<s32>(share);
        layout.mPosition[0] += accumulated;
        accumulated += static_cast<s32>(share);
        last = &layout;
    }
    last->mSize[0] += static_cast<s32>(rest);
}

std::string EditorBarColumns::DefineText(const EditorBarLayout& layout)
{
    std::ostringstream text;
    // The classic locale keeps a point as the decimal sign in refresh and puts no grouping marks
    // into the sizes, whatever the global locale is.
    text.imbue(std::locale::classic());
    text << "'" << layout.mName << "'"
         << " size='" << layout.mSize[0] << " " << layout.mSize[1] << "'"
         << " position='" << layout.mPosition[0] << " " << layout.mPosition[1] << "'"
         << " valueswidth=" << layout.mValuesWidth << " iconifiable=" << (layout.mIconifiable ? "true" : "false")
         << " color='" << static_cast<int>(layout.mColor[0]) << " " << static_cast<int>(layout.mColor[1]) << " "
         << static_cast<int>(layout.mColor[2]) << "'"
         << " alpha=" << static_cast<int>(layout.mColor[3]) << " refresh=" << layout.mRefresh
         << " movable=" << (layout.mMovable ? "true" : "false")
         << " resizable=" << (layout.mResizable ? "true" : "false");
    return text.str();
}

void EditorBarColumns::ApplyLayout()
{
    // AddBar fits a row only when the next one begins, so the last row is fitted here. The row
    // counters keep their values afterwards; Reset must start the next pass.
    FitColumn();
    for (const EditorBarLayout& layout : mLayouts)
        plat::TwDefine(DefineText(layout).c_str());
    mLayouts.clear();
}

// An entry's value is its index in the list, so reordering the list changes what a stored number
// means. The labels point into the caller's strings, and an empty list yields the single entry 0,
// "None".
plat::TwType DefineEnumFromList(plat::TwType* result, const std::string& name, const std::vector<std::string>& list)
{
    std::vector<plat::TwEnumVal> entries;
    for (size_t i = 0; i < list.size(); ++i)
        entries.push_back(plat::TwEnumVal{static_cast<int>(i), list[i].c_str()});
    if (entries.empty())
        entries.push_back(plat::TwEnumVal{0, "None"});
    const plat::TwType type = plat::TwDefineEnum(name.c_str(), entries.data(), static_cast<unsigned>(entries.size()));
    if (result)
        *result = type;
    return type;
}

// Unlike the list variant, each entry keeps the number given in its pair, so values may have gaps
// or any order.
plat::TwType DefineEnumFromPairs(const std::string& name, const std::vector<std::pair<int, std::string>>& pairs)
{
    std::vector<plat::TwEnumVal> entries;
    for (const auto& pair : pairs)
        entries.push_back(plat::TwEnumVal{pair.first, pair.second.c_str()});
    if (entries.empty())
        entries.push_back(plat::TwEnumVal{0, "None"});
    return plat::TwDefineEnum(name.c_str(), entries.data(), static_cast<unsigned>(entries.size()));
}

int AddEditorVarCB(plat::TwBar* bar, int mode, const std::string& name, plat::TwType type, plat::TwSetVarCallback set,
                   plat::TwGetVarCallback get, void* clientData, const std::string& definition, bool readOnlyInStop)
{
    // Mode 2 is LevelEditor::kStopMode. A null set callback makes the library show the variable as
    // read-only, while get still supplies its value.
    const bool readOnly = readOnlyInStop && mode == 2;
    return plat::TwAddVarCB(bar, name.c_str(), type, readOnly ? nullptr : set, get, clientData, definition.c_str());
}

int AddEditorEnumVar(plat::TwBar* bar, int mode, const std::string& name, plat::TwSetVarCallback set,
                     plat::TwGetVarCallback get, void* clientData, const std::string& definition,
                     const std::string& enumName, const std::vector<std::string>& list, bool readOnlyInStop)
{
    // The enum type is defined anew on each call, under enumName, before the variable that uses it
    // is added.
    const plat::TwType type = DefineEnumFromList(nullptr, enumName, list);
    return AddEditorVarCB(bar, mode, name, type, set, get, clientData, definition, readOnlyInStop);
}

int AddEditorPairEnumVar(plat::TwBar* bar, int mode, const std::string& name, plat::TwSetVarCallback set,
                         plat::TwGetVarCallback get, void* clientData, const std::string& definition,
                         const std::string& enumName, const std::vector<std::pair<int, std::string>>& pairs,
                         bool readOnlyInStop)
{
    const plat::TwType type = DefineEnumFromPairs(enumName, pairs);
    return AddEditorVarCB(bar, mode, name, type, set, get, clientData, definition, readOnlyInStop);
}

int AddSeparator(plat::TwBar* bar, const std::string& definition)
{
    return plat::TwAddSeparator(bar, "", definition.c_str());
}

void CopyStdStringToClient(std::string& destination, const std::string& source)
{
    destination = source;
}

void OnTwError(const char* message)
{
    NOX_LOG(2) << "AntTweakBarError (don't ignore, inform QX): " << message << std::endl;
}

void OnTwNote(const char* message)
{
    NOX_LOG(0) << message << std::endl;
}
