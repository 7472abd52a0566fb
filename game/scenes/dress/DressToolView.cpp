#include "scenes/dress/DressToolView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressView.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"

#include <new>

using engine::Node;
using engine::Vec2;

DressToolView* DressToolView::DressToolViewInstance = nullptr;

DressToolView* DressToolView::create() { return finishCreate(new (std::nothrow) DressToolView()); }

Node* DressToolView::getTray() const { return getUINode() ? getUINode()->getChildByName(kTrayName) : nullptr; }
Node* DressToolView::getBack() const { return getUINode() ? getUINode()->getChildByName(kBackName) : nullptr; }

void DressToolView::onRun() {
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    if (Node* tray = getTray()) {
        tray->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.3f), engine::EaseBackOut::create(engine::MoveTo::create(1.f, Vec2{0.f, 0.f})),
            engine::CallFunc::create([this] { canTouch = true; })));
    }
    if (Node* back = getBack()) {
        back->setScale(0.f);
        back->setOpacity(1);
    }
    DressToolViewInstance = this;
}

bool DressToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!canTouch) return false;
    setClickNode(nullptr);
    const Vec2 at = touch->getLocation();
    Node* back = getBack();
    Node* tray = getTray();
    if (back && back->getOpacity() == 255 && getIsClickNode(back, at)) {
        canTouch = false;
        if (auto* room = dynamic_cast<DressView*>(getParent()); room && room->getListView()) {
            room->getListView()->onListVisible(false);
        }
        back->runAction(engine::Spawn::create({engine::FadeTo::create(0.5f, 1), engine::ScaleTo::create(0.5f, 0.f)}));
        if (tray) {
            tray->runAction(engine::Sequence::createWith(
                engine::DelayTime::create(0.6f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0.f, 0.f})),
                engine::CallFunc::create([this] { canTouch = true; })));
        }
        return true;
    }
    Node* buttons = tray ? tray->getChildByName(kButtonsName) : nullptr;
    if (!buttons) return false;
    for (Node* button : buttons->getChildren()) {
        if (getIsClickNode(button, at)) {
            setClickNode(button);
            return true;
        }
    }
    return false;
}

void DressToolView::onTouchMoved(engine::Touch*, engine::Event*) {}

void DressToolView::onTouchEnded(engine::Touch*, engine::Event*) {
    MoxiSoundManager::getInstance().onPlayEffect(kClickSound);
    Node* clicked = getClickNode();
    const DressCategory* category = clicked ? findDressCategoryByButton(clicked->getName()) : nullptr;
    Node* tray = getTray();
    if (!category || !tray) return;
    const int list = category->list;
    tray->runAction(engine::Sequence::createWith(engine::MoveTo::create(0.5f, Vec2{200.f, 0.f}),
                                                 engine::CallFunc::create([this, list] {
                                                     if (auto* room = dynamic_cast<DressView*>(getParent())) room->onAddList(list);
                                                     canTouch = true;
                                                 })));
}
