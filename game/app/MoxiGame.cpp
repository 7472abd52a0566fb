#include "app/MoxiGame.h"

#include "framework/MoxiSingleton.h"
#include "framework/MoxiViewRegistry.h"
#include "rooms/RoomViews.h"
#include "scenes/SceneViews.h"
#include "scenes/trophy/TrophyManager.h"
#include "services/ServiceViews.h"

void MoxiGame::registerViews(MoxiViewRegistry& registry) {
    registerSceneViews(registry);
    registerRoomViews(registry);
    registerServiceViews(registry);
    // The treatment rooms award the trophy of the progress scenes, which they may not include.
    registry.setHook(MoxiHook::TreatmentTrophy, [] { TrophyManager::getInstance().onOpenTrophy(2); });
}

void MoxiGame::resetForTesting() {
    MoxiSingletons::resetAll();
    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    registry.clear();
    registerViews(registry);
}
