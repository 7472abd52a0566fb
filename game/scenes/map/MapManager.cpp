/*
 * Keeps the list of map steps in memory, finds a step by its id, and on the first opening of a
 * step marks it as new and has the progress saved.
 */
#include "scenes/map/MapManager.h"

#include "framework/MoxiLocalManager.h"

#include <algorithm>

namespace {
constexpr int kMapStepCount = 6;
}

MapManager& MapManager::getInstance() { return MoxiInstance<MapManager>::get(); }

MapManager::MapManager() { onInitMap(); }

void MapManager::onInitMap() {
    for (int id = 1; id <= kMapStepCount; ++id) maps_.push_back(MAP_TYPE{id, false});
}

MAP_TYPE MapManager::getMap(int id) const {
    auto it = std::find_if(maps_.begin(), maps_.end(), [id](const MAP_TYPE& m) { return m.id == id; });
    return it != maps_.end() ? *it : MAP_TYPE{id, false};
}

void MapManager::onOpenMap(int id) {
    auto it = std::find_if(maps_.begin(), maps_.end(), [id](const MAP_TYPE& m) { return m.id == id; });
    if (it == maps_.end() || it->open) return;
    // Set before the save, which reads the flags from this same list.
    it->open = true;
    setNewOpenMap(id);
    MoxiLocalManager::getInstance().onWriteLocal();
}
