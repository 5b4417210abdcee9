// "Editor.cfg": each inspector's group name and whether its group starts opened, read when
// the editor is made and written when it ends.
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/Inspector.h"

#include "platform/Files.h"

#include <tinyxml2.h>

namespace
{
// Loads and saves inspector settings as a flat list of Inspector elements. Reading turns an
// element's type name into an ID, looks that up in mInspectors and hands the children to the
// inspector found; writing walks the same map and turns IDs back into names. A setting survives
// only if its name converts both ways, and mInspectors must be filled before ReadEditorConfig, as
// elements without a matching inspector are skipped.
const char* const kConfigFile = "Editor.cfg";
// A configuration larger than this is not the editor's own and is not read.
const std::size_t kMaxConfigBytes = 1 << 20;

std::string ConfigPath()
{
    return nox::PathManager::Instance()->GetPath(NOX_PATH_CONFIG, kConfigFile);
}

std::string TextOf(const tinyxml2::XMLElement* element)
{
    const char* text = element->GetText();
    // GetText returns null for an element without text, and building a std::string from null is
    // undefined.
    return text ? text : "";
}

// A group name goes into the bar's define strings between quotes ("group='<name>' "), so
// a quote of its own would end it early and the rest of the name would be read as
// options. The bars take ', " and ` as quotes; all three are left out.
std::string WithoutQuotes(const std::string& name)
{
    std::string kept;
    for (char c : name)
        if (c != '\'' && c != '"' && c != '`')
            kept += c;
    return kept;
}
} // namespace

void LevelEditor::ReadEditorConfig()
{
    std::string text;
    // An absent, unreadable or oversized file ends the read without a message, and the inspectors
    // keep the values they have.
    if (plat::ReadFileBounded(plat::ToNativePath(ConfigPath()), text, kMaxConfigBytes) != plat::ReadStatus::Ok)
        return;
    tinyxml2::XMLDocument document;
    // Nothing is handed on until the whole text has parsed, so a damaged file cannot apply half of
    // its settings.
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    // The file has no single root element; the Inspector elements stand side by side at the top
    // level.
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement())
        ParseXmlElement(element->Name(), TextOf(element), element);
}

void LevelEditor::ParseXmlElement(const std::string& tag, const std::string&, const tinyxml2::XMLElement* element)
{
    if (tag != "Inspector")
    {
        NOX_LOG(2) << "Warning - LevelEditor::ParseXmlElement() - Unrecognised tag: " << tag << std::endl;
        return;
    }
    // Takes the first attribute whatever its name, so Type has to stay in front if more are ever
    // written.
    const tinyxml2::XMLAttribute* type = element ? element->FirstAttribute() : nullptr;
    if (!type)
    {
        NOX_LOG(2) << "Error - LevelEditor::ParseXmlElement() - Missing inspector type: " << std::endl;
        return;
    }
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    const int id = names ? names->GetValue(type->Value()) : 0;
    // Uses find, since operator[] would add an empty entry for an unknown type.
    const auto found = mInspectors.find(id);
    if (found == mInspectors.end() || !found->second)
    {
        NOX_LOG(2) << "Warning - LevelEditor::ParseXmlElement() - '" << type->Value() << "' not a valid inspector"
                   << std::endl;
        return;
    }
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        std::string text = TextOf(child);
        if (std::string(child->Name()) == "GroupName")
        {
            const std::string kept = WithoutQuotes(text);
            if (kept != text)
                NOX_LOG(1) << "LevelEditor::ParseXmlElement | Group name '" << text << "' of " << type->Value()
                           << " shown without its quotes: '" << kept << "'" << std::endl;
            text = kept;
        }
        found->second->ParseXmlElement(child->Name(), text, child);
    }
}

void LevelEditor::WriteEditorConfig() const
{
    const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
    tinyxml2::XMLDocument document;
    for (const auto& entry : mInspectors)
    {
        const InspectorBase* inspector = entry.second;
        if (!inspector)
            continue;
        const int type = inspector->GetComponentType();
        tinyxml2::XMLElement* element = document.NewElement("Inspector");
        document.InsertEndChild(element);
        // Types up to 13 are named from the NOX table and those from 14 on from the GAME table.
        // Without the name table the attribute is written empty.
        const std::string name =
            names ? names->GetString(type > 13 ? "GAME_COMPONENT_TYPES" : "NOX_COMPONENT_TYPES", type) : std::string();
        element->SetAttribute("Type", name.c_str());
        tinyxml2::XMLElement* expanded = document.NewElement("Expanded");
        expanded->SetText(inspector->Expanded ? "1" : "0");
        element->InsertEndChild(expanded);
        tinyxml2::XMLElement* group = document.NewElement("GroupName");
        group->SetText(inspector->GroupName.c_str());
        element->InsertEndChild(group);
    }
    // The document is printed to memory first, so the file is not touched until the text is
    // complete.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);

    const std::string path = plat::ToNativePath(ConfigPath());
    // For "config/Editor.cfg" this gives "config/". Without a slash, npos + 1 wraps to 0, the
    // folder is empty and no folder is created.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (!folder.empty())
        plat::CreateFolder(folder);
    std::string error;
    // A failure is logged and goes no further; the function returns nothing, so its caller cannot
    // tell.
    if (!plat::WriteFileAtomic(path, printer.CStr(), &error))
        NOX_LOG(1) << "LevelEditor::WriteEditorConfig | Failed to save " << ConfigPath() << ": " << error << std::endl;
}
