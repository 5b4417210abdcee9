// The Tw* calls that only change the bars' model; both back ends share them. Starting,
// drawing and input belong to each back end.
#include "platform/TweakBars.h"
#include "platform/bars/BarModel.h"

namespace plat
{
namespace
{
bars::Model& TheModel()
{
    return bars::Model::Get();
}

// A null C string becomes an empty std::string, since building a std::string from null is
// undefined behaviour.
std::string Text(const char* text)
{
    return text ? text : "";
}

// The three TwAddVar calls meet here: memory-bound variables come with null callbacks, callback
// variables with null memory. AddItem's id is folded to 1 or 0, so callers learn only whether the
// add worked. The definition goes on as the raw pointer, so a null one reaches the model as null,
// not as an empty string.
int AddVariable(TwBar* bar, const char* name, TwType type, void* memory, bool readOnly, TwSetVarCallback set,
                TwGetVarCallback get, void* clientData, const char* definition)
{
    bars::Item item;
    item.kind = bars::ItemKind::Variable;
    item.type = type;
    item.memory = memory;
    item.readOnly = readOnly;
    item.setCallback = set;
    item.getCallback = get;
    item.clientData = clientData;
    return TheModel().AddItem(bar, Text(name), item, definition) != 0 ? 1 : 0;
}
} // namespace

TwBar* TwNewBar(const char* name)
{
    return TheModel().NewBar(Text(name));
}

int TwDeleteBar(TwBar* bar)
{
    return TheModel().DeleteBar(bar) ? 1 : 0;
}

int TwDefine(const char* definition)
{
    return TheModel().Define(Text(definition)) ? 1 : 0;
}

TwType TwDefineEnum(const char* name, const TwEnumVal* entries, unsigned count)
{
    return TheModel().DefineEnum(Text(name), entries, count);
}

int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* variable, const char* definition)
{
    // Refused here because the variable would have neither memory nor a get callback to read its
    // value from.
    if (!variable)
    {
        TheModel().Report("TwAddVarRW: '" + Text(name) + "' has no variable");
        return 0;
    }
    return AddVariable(bar, name, type, variable, false, nullptr, nullptr, nullptr, definition);
}

int TwAddVarRO(TwBar* bar, const char* name, TwType type, const void* variable, const char* definition)
{
    if (!variable)
    {
        TheModel().Report("TwAddVarRO: '" + Text(name) + "' has no variable");
        return 0;
    }
    // Never written: the bars refuse every edit of a read-only variable.
    return AddVariable(bar, name, type, const_cast<void*>(variable), true, nullptr, nullptr, nullptr, definition);
}

int TwAddVarCB(TwBar* bar, const char* name, TwType type, TwSetVarCallback setCallback, TwGetVarCallback getCallback,
               void* clientData, const char* definition)
{
    // The getter is the one source of the value, as no memory is bound; a missing setter is
    // accepted.
    if (!getCallback)
    {
        TheModel().Report("TwAddVarCB: '" + Text(name) + "' has no get callback");
        return 0;
    }
    // A null set callback makes the variable read-only, so IsEditable is false for it.
    return AddVariable(bar, name, type, nullptr, setCallback == nullptr, setCallback, getCallback, clientData,
                       definition);
}

int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData, const char* definition)
{
    bars::Item item;
    item.kind = bars::ItemKind::Button;
    item.buttonCallback = callback;
    item.clientData = clientData;
    return TheModel().AddItem(bar, Text(name), item, definition) != 0 ? 1 : 0;
}

int TwAddSeparator(TwBar* bar, const char* name, const char* definition)
{
    bars::Item item;
    item.kind = bars::ItemKind::Separator;
    return TheModel().AddItem(bar, Text(name), item, definition) != 0 ? 1 : 0;
}

int TwRemoveAllVars(TwBar* bar)
{
    return TheModel().RemoveAllItems(bar) ? 1 : 0;
}

int TwRefreshBar(TwBar* bar)
{
    // The handle is looked up rather than dereferenced, so one kept past its bar's deletion finds
    // nothing and is reported.
    bars::Bar* found = TheModel().FindBar(bar);
    if (!found)
    {
        TheModel().Report("TwRefreshBar: no such bar");
        return 0;
    }
    // Counts the request; no variable is read and no callback runs in this call.
    ++found->refreshCount;
    return 1;
}

void TwCopyStdStringToClientFunc(TwCopyStdStringToClient copyFunction)
{
    TheModel().SetCopyToClient(copyFunction);
}

void TwCopyStdStringToLibrary(std::string& destinationLibrary, const std::string& sourceClient)
{
    destinationLibrary = sourceClient;
}

void TwHandleErrors(TwErrorHandler handler)
{
    TheModel().SetErrorHandler(handler);
}

void TwHandleNotes(TwNoteHandler handler)
{
    TheModel().SetNoteHandler(handler);
}

int TwWindowSize(int width, int height)
{
    // Zero passes for either side; a negative size is refused and leaves the stored size as it
    // was.
    if (width < 0 || height < 0)
    {
        TheModel().Report("TwWindowSize: a negative size");
        return 0;
    }
    TheModel().SetWindowSize(width, height);
    return 1;
}
} // namespace plat
