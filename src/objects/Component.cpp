/*
 * Supplies do-nothing defaults for the optional component hooks, so a class overrides just the
 * ones it needs, and drives the XML round trip: Load hands the settings to the class's
 * ParseXMLElement and ends with OnLoaded, while SaveComponentXML wraps what SaveXML writes in one
 * typed element.
 */
#include "objects/Component.h"

#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"

#include <tinyxml2.h>

namespace nox
{
void Component::OnOwnerPlaced()
{
}

void Component::CacheInOwner(GameObject&)
{
}

void Component::SaveState(MemoryPool*, const Component*, bool)
{
}

void Component::LoadState(MemoryPool*, const Component*)
{
}

void Component::OnLoaded()
{
}

void Component::Init()
{
}

void Component::Update()
{
}

void Component::PostUpdate()
{
}

void Component::OnDestroy()
{
}

void Component::OnCollision(GameObjectHandle*)
{
}

void Component::HandleMessage(Message*, const TypeKey&)
{
}

void Component::Load(const tinyxml2::XMLElement* first)
{
    // A null element is logged but does not end the load: OnLoaded still runs, so overrides must
    // cope with no setting having been parsed.
    if (!first)
        NOX_LOG(2) << "Component::Load | Trying to load invalid element" << std::endl;
    else
        ForEachXMLChild(this, first, &Component::ParseXMLElement);
    OnLoaded();
}

void Component::SaveComponentXML(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, GameObject* master)
{
    std::string typeName;
    if (StringToEnum* names = System::Instance()->mStringToEnum)
        typeName = names->GetString(mType > 13 ? "GAME_COMPONENT_TYPES" : "NOX_COMPONENT_TYPES", mType);

    tinyxml2::XMLElement* element = document->NewElement("Component");
    parent->InsertEndChild(element);
    element->SetAttribute("Type", typeName.c_str());

    // SaveXML must run before the child test below, since it is what adds the children.
    const bool keep = SaveXML(element, document, master);
    if (!element->FirstChild() && !keep)
        parent->DeleteChild(element);
}
} // namespace nox
