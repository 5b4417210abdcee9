#include "game/setpieces/CameraAttachmentComponent.h"

CameraAttachmentComponent::CameraAttachmentComponent() : nox::Component(kComponentType)
{
}

void CameraAttachmentComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void CameraAttachmentComponent::CopyFrom(const nox::Component*)
{
}

bool CameraAttachmentComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
