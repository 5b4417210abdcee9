#include "game/contact/WakeUpComponent.h"

#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"

WakeUpComponent::WakeUpComponent() : nox::Component(kComponentType)
{
}

void WakeUpComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void WakeUpComponent::CopyFrom(const nox::Component*)
{
}

void WakeUpComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (other && other->IsValid())
        if (nox::PhysicsComponent* body = (*other)->mPhysicsComponent)
            body->SetAwake(true);
}

bool WakeUpComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}
