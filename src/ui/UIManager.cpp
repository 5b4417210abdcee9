/*
 * Picks the UI object under the mouse with one ray cast and marks its UI component as hovered.
 * Update goes on while each stage succeeds: input on, window active, cursor found, collider hit,
 * component present. The first stage that fails ends the call with no component marked.
 */
#include "ui/UIManager.h"

#include "core/Assert.h"
#include "core/System.h"
#include "core/Window.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "ui/BaseButton.h"
#include "ui/UIComponent.h"
#include "ui/UISpace.h"

namespace nox
{
UIManager::UIManager() : mInputEnabled(true)
{
}

UIManager::~UIManager()
{
    DeleteFactories(mButtonFactories);
    mButtonFactories.clear();
}

void UIManager::Update(const GameObjectGroup& group)
{
    System* system = System::Instance();
    const Window* window = system->mWindow;
    const PhysicsManager* physics = system->mPhysicsManager;
    if (!mInputEnabled || !window || !window->mActive || !physics)
        return;
    glm::vec2 cursor(0.0f);
    if (!CursorInUISpace(cursor))
        return;

    // For a cursor at (30, 40) the ray runs from (30, 40, -100) to (30, 40, 100), hence the length
    // of 200.
    const Ray ray(glm::vec3(cursor, -kPickDepth), glm::vec3(cursor, kPickDepth), 2.0f * kPickDepth, kPickRadius);
    float distance = 0.0f;
    glm::vec3 hitPoint(0.0f);
    mPicked = physics->RayCastNearest(ray, group, distance, hitPoint, nullptr);
    if (!mPicked.IsValid())
        return;

    UIComponent* ui = mPicked.mObject->FindComponent<UIComponent>();
    if (!ui)
    {
        NOX_ASSERT(false);
        return;
    }
    ui->mHovered = true;
    ui->mHitPoint = hitPoint;
    mPicked = GameObjectHandle();
}
} // namespace nox
