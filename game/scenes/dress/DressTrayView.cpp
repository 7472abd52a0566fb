/*
 * Switches a room between its category tray and an open item list. A tapped button slides the tray
 * away and then opens its list; the back button hides the list and brings the tray back. The flag
 * canTouch is lowered when either change starts and raised by the callback that ends it, so
 * touches between the two are refused.
 */
#include "scenes/dress/DressTrayView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"

using engine::Node;
using engine::Vec2;

Node* DressTrayView::getTray() const { return getUINode() ? getUINode()->getChildByName(trayName_) : nullptr; }
Node* DressTrayView::getBack() const { return getUINode() ? getUINode()->getChildByName(kBackName) : nullptr; }

void DressTrayView::showBack() {
    Node* back = getBack();
    // Only the fully hidden state starts the fade, so repeated calls during it or after it change
    // nothing.
    if (back && back->getOpacity() == 1) {
        back->runAction(engine::Spawn::create({engine::FadeTo::create(0.5f, 255), engine::ScaleTo::create(0.5f, 1.f)}));
    }
}

void DressTrayView::runTray() {
    Node* ui = MoxiReaderManager::getNodeFromStudio(layout_, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    if (Node* tray = getTray()) {
        // Touches are accepted after 0.3 + 1 = 1.3 seconds, once the tray has settled.
        tray->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.3f), engine::EaseBackOut::create(engine::MoveTo::create(1.f, shownPlace_)),
            engine::CallFunc::create([this] { canTouch = true; })));
    }
    if (Node* back = getBack()) {
        back->setScale(0.f);
        // Opacity 1, not 0, is the hidden value that showBack tests for.
        back->setOpacity(1);
    }
}

bool DressTrayView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!canTouch || getIsStoryOn()) return false;
    // A tap on the back button leaves this null, so onTouchEnded plays the click but opens no
    // list.
    setClickNode(nullptr);
    const Vec2 at = touch->getLocation();
    Node* back = getBack();
    Node* tray = getTray();
    // Requiring 255 keeps the button from answering while it is still fading in or out.
    if (back && back->getOpacity() == 255 && getIsClickNode(back, at)) {
        canTouch = false;
        hideRoomList();
        back->runAction(engine::Spawn::create({engine::FadeTo::create(0.5f, 1), engine::ScaleTo::create(0.5f, 0.f)}));
        if (tray) {
            // The 0.6 second wait outlasts the back button's 0.5 second fade, so the tray starts
            // only once the button is gone; touches return after 1.1 seconds.
            tray->runAction(engine::Sequence::createWith(
                engine::DelayTime::create(0.6f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, shownPlace_)),
                engine::CallFunc::create([this] { canTouch = true; })));
        }
        return true;
    }
    Node* buttons = getButtons();
    if (!buttons) return false;
    for (Node* button : buttons->getChildren()) {
        if (getIsClickNode(button, at)) {
            setClickNode(button);
            return true;
        }
    }
    return false;
}

void DressTrayView::onTouchMoved(engine::Touch*, engine::Event*) {}

void DressTrayView::onTouchEnded(engine::Touch*, engine::Event*) {
    MoxiSoundManager::getInstance().onPlayEffect(kClickSound);
    Node* clicked = getClickNode();
    // A child of the button node that names no category gives 0 and leaves the tray where it is.
    const int list = clicked ? getListOfButton(clicked->getName()) : 0;
    Node* tray = getTray();
    if (list == 0 || !tray) return;
    // One list at a time: no other button answers until this one's list is open, and a slide-in
    // still under way (the pet's tray answers during it) neither brings the tray back nor
    // reopens it to touches.
    canTouch = false;
    tray->stopAllActions();
    tray->runAction(
        engine::Sequence::createWith(engine::MoveTo::create(0.5f, awayPlace_), engine::CallFunc::create([this, list] {
                                         // The story may have begun while the tray slid away: the list and the back
                                         // button stay away then.
                                         if (getIsStoryOn()) return;
                                         openRoomList(list);
                                         // Raised only after the list is open, so that the back
                                         // button can be used to close it.
                                         canTouch = true;
                                     })));
}
