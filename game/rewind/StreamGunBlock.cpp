/*
 * Blocking goes through a function pointer read at call time, so the order of set-up matters: a
 * call made before a blocker is installed, or while no valid "Hero" carries the gun component,
 * does nothing.
 */
#include "game/rewind/StreamGunBlock.h"

#include "core/System.h"
#include "game/GameEnums.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

namespace
{
StreamGunBlocker gBlocker = nullptr;
} // namespace

void SetStreamGunBlocker(StreamGunBlocker blocker)
{
    gBlocker = blocker;
}

void BlockHeroStreamGun()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!gBlocker || !objects)
        return;
    const nox::GameObjectHandle hero = objects->FindObjectByName("Hero");
    if (!hero.IsValid())
        return;
    if (nox::Component* gun = hero.mObject->FindComponentByType(GAME_CT_TIMEREWINDSTREAMGUN))
        gBlocker(*gun);
}
