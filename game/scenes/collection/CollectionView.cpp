/*
 * Builds the album from its layout and then runs the zoom of one card at a time. Building gives
 * each card its own picture or the blank one and adds the sparkles. After that, two things tell
 * how far a zoom has got: the node picked by the last touch, and the zoomed copy, found by name
 * under the root. The start of a touch picks, its end acts on the pick, and the end of the return
 * flight clears the pick so that the next touch can choose again.
 */
#include "scenes/collection/CollectionView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/collection/CollectionManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr const char* kTag = "CollectionView";

bool isCollected(const engine::Node* card) {
    return CollectionManager::getInstance().getCollect(card->getTag()).collected;
}

} // namespace

CollectionView* CollectionView::create() { return finishCreate(new (std::nothrow) CollectionView()); }

void CollectionView::onRun() {
    addGrayLayer();

    engine::Node* root = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT);
    setUINode(root);
    addChild(root);

    // A card's tag in the layout is its id in CollectionManager, so the two numberings must agree.
    for (engine::Node* child : root->getChildren()) {
        if (child->getName() != kCardName) continue;
        auto* card = dynamic_cast<engine::Sprite*>(child);
        if (!card) {
            FC_LOGE(kTag, "card %d of %s is not a picture; left as it is", child->getTag(), kLayout);
            continue;
        }
        if (!isCollected(card)) {
            card->setTexture(kBlankCard);
            continue;
        }
        // Tag 7 gives "collect/card_7.png". Even the longest int, 11 characters, makes 28
        // characters plus the terminator, which fits.
        char file[64];
        std::snprintf(file, sizeof file, kCardPattern, card->getTag());
        card->setTexture(file);
        collected_.push_back(card);
    }

    std::vector<engine::Node*> sparkling;
    // Up to two collected cards all sparkle. With five, two indices from 0 to 4 are drawn. The
    // split also keeps an empty album away from the modulo by zero.
    const int n = static_cast<int>(collected_.size());
    if (n <= 2) {
        sparkling = collected_;
    } else {
        // Two independent picks: both may fall on one card.
        for (int k = 0; k < 2; ++k) sparkling.push_back(collected_[static_cast<size_t>(std::rand() % n)]);
    }
    for (engine::Node* card : sparkling) {
        engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kSparkle);
        // Read after the card has its final picture; half of the size places the sparkle in the
        // card's own coordinates.
        const engine::Size size = card->getContentSize();
        sparkle->setPosition(size.width / 2.f, size.height / 2.f);
        card->addChild(sparkle);
    }
}

// The copy doubles as the flag for a zoom: it is found from zoomIn until the return flight's
// callback removes it.
engine::Node* CollectionView::zoomed() const {
    engine::Node* root = getUINode();
    return root ? root->getChildByName(kZoomName) : nullptr;
}

bool CollectionView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* clicked = getClickNode();
    // A zoomed card keeps the touch for its return.
    if (clicked && clicked->getName() == kCardName && zoomed()) return true;
    // Dropping the previous pick first lets a touch that hits nothing end without any effect.
    setClickNode(nullptr);
    engine::Node* root = getUINode();
    if (!root) return true;
    const engine::Vec2 point = touch->getLocation();
    engine::Node* close = root->getChildByName(kCloseName);
    if (close && getIsClickNode(close, point)) {
        setClickNode(close);
        return true;
    }
    // Collection is asked of the manager at each tap, not read from collected_; a blank card is
    // never picked.
    for (engine::Node* card : root->getChildren()) {
        if (card->getName() == kCardName && getIsClickNode(card, point) && isCollected(card)) {
            setClickNode(card);
            MoxiSoundManager::getInstance().onPlayEffect(kCardSound);
            break;
        }
    }
    return true;
}

void CollectionView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    if (!clicked) return;
    if (clicked->getName() == kCloseName) {
        // This can release the last reference to the view, so none of its members may be used
        // afterwards.
        removeFromParent(true);
        return;
    }
    if (clicked->getName() != kCardName) return;
    // Without a copy the card is in its place and zooms in. A copy at opacity 255 has arrived or
    // is still flying out, and turns back. At 254 it is already returning, so further taps do
    // nothing until it lands.
    engine::Node* copy = zoomed();
    if (!copy) {
        zoomIn(clicked);
    } else if (copy->getOpacity() == 255) {
        zoomOut(clicked, copy);
    }
}

void CollectionView::zoomIn(engine::Node* card) {
    auto* picture = dynamic_cast<engine::Sprite*>(card);
    engine::Node* root = getUINode();
    if (!picture || !root) return;
    // The sheet and the copy lie over everything of the layout, "close" too (which the layout
    // may draw above the cards): while a card is zoomed, nothing under the sheet answers.
    int top = 0;
    // Child orders -1, 0 and 3 give 3; starting from 0 keeps the sheet from going below order 0.
    for (const engine::Node* child : root->getChildren()) top = std::max(top, child->getLocalZOrder());

    // Twice the window on each axis, in the root's own units, so it covers whatever the root's scale.
    engine::Sprite* sheet = engine::Sprite::create(kSheetPicture);
    sheet->setName(kSheetName);
    sheet->setPosition(340.f, 512.f);
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    const engine::Size pic = sheet->getContentSize();
    if (pic.width > 0.f && pic.height > 0.f && root->getScaleX() != 0.f && root->getScaleY() != 0.f) {
        // With a window 1360 wide, a picture 100 wide and a root scale of 2, the factor is 2 ×
        // 13.6 / 2 = 13.6; the root's scale then brings the sheet to 2720, twice the window.
        sheet->setScale(2.f * (win.width / pic.width) / root->getScaleX(),
                        2.f * (win.height / pic.height) / root->getScaleY());
    } else {
        FC_LOGE(kTag, "grey sheet \"%s\" has no picture; it is left unscaled", kSheetPicture);
    }
    root->addChild(sheet, top);

    // The copy starts at the card's exact place and scale, so hiding the card makes it seem to
    // lift off; zoomOut shows it again.
    card->setVisible(false);

    engine::Sprite* copy = engine::Sprite::createWithTexture(picture->getTexture());
    copy->setName(kZoomName);
    copy->setScale(card->getScaleX(), card->getScaleY());
    copy->setPosition(card->getPosition());
    // Shares the sheet's order, so it has to be added after the sheet to lie above it.
    root->addChild(copy, top);
    copy->runAction(engine::Spawn::create(
        {engine::MoveTo::create(kZoomSeconds, {kZoomX, kZoomY}), engine::ScaleTo::create(kZoomSeconds, kZoomScale)}));
}

void CollectionView::zoomOut(engine::Node* card, engine::Node* copy) {
    // Marks the return as started, which makes onTouchEnded ignore taps; the change from 255 is
    // too small to notice.
    copy->setOpacity(kReturningOpacity);
    // Ends an outward flight that may still be running and would pull against the return. It must
    // come before the new action, which it would otherwise stop as well.
    copy->stopAllActions();
    // The callback runs half a second later, when the view or the card may be gone, so it holds
    // both weakly.
    engine::WeakPtr<CollectionView> weak(this);
    engine::WeakPtr<engine::Node> weakCard(card);
    copy->runAction(engine::Sequence::createWith(
        engine::Spawn::create({engine::MoveTo::create(kZoomSeconds, card->getPosition()),
                               engine::ScaleTo::create(kZoomSeconds, card->getScaleX(), card->getScaleY())}),
        engine::CallFunc::create([weak, weakCard] {
            engine::RefPtr<CollectionView> self = weak.lock();
            if (!self) return;
            if (engine::RefPtr<engine::Node> back = weakCard.lock()) back->setVisible(true);
            // From here onTouchBegan can pick another card or "close".
            self->setClickNode(nullptr);
            if (engine::Node* root = self->getUINode()) {
                root->removeChildByName(kZoomName);
                root->removeChildByName(kSheetName);
            }
        })));
}
