#include "app/MoxiGame.h"

#include "framework/MoxiSingleton.h"
#include "framework/MoxiViewRegistry.h"
#include "rooms/RoomViews.h"
#include "scenes/SceneViews.h"
#include "services/ServiceViews.h"

void MoxiGame::registerViews(MoxiViewRegistry& registry) {
    registerSceneViews(registry);
    registerRoomViews(registry);
    registerServiceViews(registry);
}

void MoxiGame::resetForTesting() {
    MoxiSingletons::resetAll();
    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    registry.clear();
    registerViews(registry);
}
