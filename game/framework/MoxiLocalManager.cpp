/*
 * Copies saved progress between the key-value store and the managers that hold it while the game
 * runs. Reading overwrites the coin count, the map steps, the cards and the trophies in memory;
 * writing sends the same fields back under the same keys. Both directions walk the managers' own
 * lists, so a saved key whose id is in no list is neither read nor rewritten.
 */
#include "framework/MoxiLocalManager.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/MoxiData.h"
#include "scenes/collection/CollectionManager.h"
#include "scenes/map/MapManager.h"
#include "scenes/trophy/TrophyManager.h"

#include <string>

namespace {

constexpr const char* kTag = "MoxiLocalManager";
constexpr const char* kCoinKey = "coin";

// The id goes between the two parts: key("map", 3, "_open") gives "map3_open". Reading and writing
// must pass the same parts, or a saved value comes back as its default.
std::string key(const char* first, int id, const char* ending) { return first + std::to_string(id) + ending; }

} // namespace

MoxiLocalManager& MoxiLocalManager::getInstance() { return MoxiInstance<MoxiLocalManager>::get(); }

void MoxiLocalManager::onReadLocal() {
    const engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // A stored count comes from outside the program: a negative one is no count of coins.
    int coins = store.getIntegerForKey(kCoinKey, 0);
    if (coins < 0) {
        FC_LOGE(kTag, "the stored coin count %d is negative; read as 0", coins);
        coins = 0;
    }
    MoxiData::getInstance().setCoinNum(coins);
    for (MAP_TYPE& step : MapManager::getInstance().getMapList()) {
        // The test for id 1 comes first, so the store is not asked about that step. Step 2 without
        // a "map2_open" key stays closed.
        step.open = step.id == 1 || store.getBoolForKey(key("map", step.id, "_open"), false);
    }
    for (COLLECTION_TYPE& card : CollectionManager::getInstance().getCollectList()) {
        card.collected = store.getBoolForKey(key("collection", card.id, "_open"), false);
    }
    for (TROPHY_TYPE& trophy : TrophyManager::getInstance().getTrophyList()) {
        trophy.x = store.getIntegerForKey(key("trophy", trophy.id, "_x"), 0);
        trophy.y = store.getIntegerForKey(key("trophy", trophy.id, "_y"), 0);
        trophy.open = store.getBoolForKey(key("trophy", trophy.id, "_open"), false);
    }
}

// Hands every value to the store first and flushes once at the end. A failed flush is logged and
// the caller is not told.
void MoxiLocalManager::onWriteLocal() {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setIntegerForKey(kCoinKey, MoxiData::getInstance().getCoinNum());
    for (const MAP_TYPE& step : MapManager::getInstance().getMapList()) {
        store.setBoolForKey(key("map", step.id, "_open"), step.open);
    }
    for (const COLLECTION_TYPE& card : CollectionManager::getInstance().getCollectList()) {
        store.setBoolForKey(key("collection", card.id, "_open"), card.collected);
    }
    for (const TROPHY_TYPE& trophy : TrophyManager::getInstance().getTrophyList()) {
        store.setIntegerForKey(key("trophy", trophy.id, "_x"), trophy.x);
        store.setIntegerForKey(key("trophy", trophy.id, "_y"), trophy.y);
        store.setBoolForKey(key("trophy", trophy.id, "_open"), trophy.open);
    }
    // Progress must survive the process being killed right after an award.
    if (!store.flush()) FC_LOGE(kTag, "saved state could not be written to %s", store.filePath().c_str());
}
