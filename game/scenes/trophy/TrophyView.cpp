/*
 * Shows the trophy room and turns touches into stored cup places. Studio nodes are matched by
 * name, and a node's tag is the trophy id, so every question about a cup goes to TrophyManager by
 * tag. onRun first settles which nodes are visible, then where the won cups stand. A drag runs
 * from onTouchBegan, which picks the click node, through moves that shift it by the distance from
 * lastTouch, to onTouchEnded, which stores the result. Places are in the space of the cup's
 * parent, not of the window.
 */
#include "scenes/trophy/TrophyView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiReaderManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"

#include <new>

using engine::Vec2;

namespace {

constexpr const char* kTag = "TrophyView";

bool isWon(const engine::Node* cup) { return TrophyManager::getInstance().getTrophy(cup->getTag()).open; }

/// Truncated toward zero, as places are stored.
int storedCoordinate(float v) { return static_cast<int>(v); }

/// `p` (in the cup's parent's space) moved so that the cup's centre stays half its unscaled
/// size inside the window.
Vec2 keepInWindow(const engine::Node* cup, Vec2 p) {
    // The window's corners are brought into the parent's space because `p` lives there. If they
    // map to x 0 and 680, a cup 100 wide is held between 50 and 630. The upper bounds are tested
    // last, so they win if the cup is larger than the window.
    const engine::Node* space = cup->getParent();
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    const Vec2 low = space->convertToNodeSpace({0.f, 0.f});
    const Vec2 high = space->convertToNodeSpace({win.width, win.height});
    const float hw = cup->getContentSize().width / 2.f;
    const float hh = cup->getContentSize().height / 2.f;
    if (p.x < low.x + hw) p.x = low.x + hw;
    if (p.x > high.x - hw) p.x = high.x - hw;
    if (p.y < low.y + hh) p.y = low.y + hh;
    if (p.y > high.y - hh) p.y = high.y - hh;
    return p;
}

} // namespace

TrophyView* TrophyView::create() { return finishCreate(new (std::nothrow) TrophyView()); }

void TrophyView::onRun() {
    engine::Node* background =
        MoxiReaderManager::getNodeFromStudio(kBackgroundLayout, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f);
    setUIBgNode(background);
    addChild(background);

    engine::Node* root = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(root);
    addChild(root);

    showOpenTrophy();
    placeCups();
}

void TrophyView::showOpenTrophy() {
    engine::Node* root = getUINode();
    if (!root) return;
    for (engine::Node* child : root->getChildren()) {
        if (child->getName() == kCupName) {
            child->setVisible(isWon(child));
        } else if (child->getName() == kPlaceholderName) {
            child->setVisible(!isWon(child));
        }
    }
}

void TrophyView::placeCups() {
    engine::Node* root = getUINode();
    if (!root) return;
    TrophyManager& trophies = TrophyManager::getInstance();
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    for (engine::Node* cup : root->getChildren()) {
        if (cup->getName() != kCupName || !isWon(cup)) continue;
        const TROPHY_TYPE trophy = trophies.getTrophy(cup->getTag());
        // Only both coordinates at 0 mean not placed: (0, 300) is a stored place.
        if (trophy.x != 0 || trophy.y != 0) {
            // A stored place comes from outside the program: it is held to the window as a drag is.
            const Vec2 stored{float(trophy.x), float(trophy.y)};
            const Vec2 place = keepInWindow(cup, stored);
            if (place != stored)
                FC_LOGW(kTag, "trophy %d's stored place (%d, %d) is outside the window; shown at (%.0f, %.0f)",
                        trophy.id, trophy.x, trophy.y, double(place.x), double(place.y));
            // Only the shown position is corrected here; the stored one stays as it was until the
            // cup is dropped again.
            cup->setPosition(place);
            continue;
        }
        // Not placed yet: the layout place becomes the stored one, so the first-visit hint
        // below shows only until then.
        const Vec2 place = cup->getPosition();
        trophies.changeTrophyPosition(cup->getTag(), storedCoordinate(place.x), storedCoordinate(place.y));
        if (cup->getTag() == 1) {
            if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance())
                effects->addMoveHead(cup, Vec2{win.width / 2.f, win.height / 2.f});
        }
    }
}

bool TrophyView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    lastTouch = touch->getLocation();
    // Forgets the cup of the previous drag, so a touch that hits nothing cannot move or store it.
    setClickNode(nullptr);
    engine::Node* root = getUINode();
    if (!root) return false;
    for (engine::Node* cup : root->getChildren()) {
        // A hidden cup still has an area to hit, so being won is checked as well. The first match
        // among the children is taken.
        if (cup->getName() != kCupName || !getIsClickNode(cup, lastTouch) || !isWon(cup)) continue;
        if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->removeMoveHead();
        setClickNode(cup);
        return true;
    }
    return false;
}

void TrophyView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* cup = getClickNode();
    if (!cup || !cup->getParent()) return;
    const engine::Node* space = cup->getParent();
    const Vec2 now = touch->getLocation();
    // Both touches are converted before subtracting, so the root's scale is taken into account: at
    // scale 2, a finger moving 10 moves the cup by 5.
    const Vec2 p = cup->getPosition() + space->convertToNodeSpace(now) - space->convertToNodeSpace(lastTouch);
    cup->setPosition(keepInWindow(cup, p));
    // Updated even when the window edge held the cup back, so the cup follows at once when the
    // finger turns round.
    lastTouch = now;
}

void TrophyView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* cup = getClickNode();
    if (!cup) return;
    const Vec2 p = cup->getPosition();
    TrophyManager::getInstance().changeTrophyPosition(cup->getTag(), storedCoordinate(p.x), storedCoordinate(p.y));
}
