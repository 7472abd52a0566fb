/*
 * Keeps the list of trophies and announces new ones. `onOpenTrophy` marks a trophy open, notes it
 * as waiting and saves; `getIsNewOpenTrophy` is more than a query, as it puts up the popup for the
 * waiting trophy and reports whether that worked.
 */
#include "scenes/trophy/TrophyManager.h"

#include "engine/base/Log.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiLocalManager.h"
#include "scenes/trophy/TrophyOpenView.h"

#include <algorithm>

namespace {
constexpr int kTrophyCount = 5;
constexpr const char* kTag = "TrophyManager";
}

TrophyManager& TrophyManager::getInstance() { return MoxiInstance<TrophyManager>::get(); }

TrophyManager::TrophyManager() { onInitTrophy(); }

// Appends without clearing, so it belongs in the constructor alone; a second call would duplicate
// the ids.
void TrophyManager::onInitTrophy() {
    for (int id = 1; id <= kTrophyCount; ++id) trophies_.push_back(TROPHY_TYPE{id, 0, 0, false});
}

// The pointer leads into `trophies_`, so it must not be kept across a change to the list.
TROPHY_TYPE* TrophyManager::findTrophy(int id) {
    auto it = std::find_if(trophies_.begin(), trophies_.end(), [id](const TROPHY_TYPE& t) { return t.id == id; });
    return it != trophies_.end() ? &*it : nullptr;
}

void TrophyManager::onOpenTrophy(int id) {
    TROPHY_TYPE* trophy = findTrophy(id);
    // An unknown or already open trophy is neither announced nor saved again, so callers may
    // repeat the call.
    if (trophy == nullptr || trophy->open) return;
    trophy->open = true;
    setNewOpenTrophy(id);
    MoxiLocalManager::getInstance().onWriteLocal();
}

bool TrophyManager::getIsNewOpenTrophy() {
    const int waiting = getNewOpenTrophy();
    if (waiting <= 0) return false;
    if (openPopup_) {
        const bool shown = openPopup_();
        if (!shown) FC_LOGW(kTag, "award popup for trophy %d could not be built", waiting);
        // Cleared after the call whether or not the popup was shown, so a failure is not retried.
        setNewOpenTrophy(0);
        return shown;
    }
    // A switch must never be held for good: without a popup the award goes unannounced.
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    TrophyOpenView* popup = effects ? TrophyOpenView::create() : nullptr;
    if (!popup) {
        FC_LOGW(kTag, "award popup for trophy %d could not be built", waiting);
        setNewOpenTrophy(0);
        return false;
    }
    effects->addChild(popup);
    return true;
}

void TrophyManager::changeTrophyPosition(int id, int x, int y) {
    TROPHY_TYPE* trophy = findTrophy(id);
    if (trophy == nullptr) return;
    trophy->x = x;
    trophy->y = y;
    MoxiLocalManager::getInstance().onWriteLocal();
}

// Returns a copy; an unknown id gives a closed trophy at 0, 0, which looks the same as one not won
// yet.
TROPHY_TYPE TrophyManager::getTrophy(int id) const {
    auto it = std::find_if(trophies_.begin(), trophies_.end(), [id](const TROPHY_TYPE& t) { return t.id == id; });
    return it != trophies_.end() ? *it : TROPHY_TYPE{id, 0, 0, false};
}
