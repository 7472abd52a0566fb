/*
 * Builds the album's cards once, in the constructor, and answers lookups by id with copies, so
 * changing a result leaves the stored card alone.
 */
#include "scenes/collection/CollectionManager.h"

#include <algorithm>

namespace {
constexpr int kCardCount = 12;
}

CollectionManager& CollectionManager::getInstance() { return MoxiInstance<CollectionManager>::get(); }

CollectionManager::CollectionManager() { onInitCollect(); }

void CollectionManager::onInitCollect() {
    // Card 1 gets 5, card 2 gets 105 and card 12 gets 1105.
    for (int id = 1; id <= kCardCount; ++id) cards_.push_back(COLLECTION_TYPE{id, 5 + 100 * (id - 1), false});
}

COLLECTION_TYPE CollectionManager::getCollect(int id) const {
    auto it = std::find_if(cards_.begin(), cards_.end(), [id](const COLLECTION_TYPE& c) { return c.id == id; });
    return it != cards_.end() ? *it : COLLECTION_TYPE{id, 0, false};
}

void CollectionManager::onOpenCollect() {}
