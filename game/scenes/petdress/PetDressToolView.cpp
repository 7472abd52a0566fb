#include "scenes/petdress/PetDressToolView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/petdress/PetDressListView.h"
#include "scenes/petdress/PetDressView.h"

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

PetDressToolView* PetDressToolView::PetDressToolViewInstance = nullptr;

PetDressToolView* PetDressToolView::create() { return finishCreate(new (std::nothrow) PetDressToolView()); }

Node* PetDressToolView::getTray() const { return getUINode() ? getUINode()->getChildByName(kTrayName) : nullptr; }
Node* PetDressToolView::getBack() const { return getUINode() ? getUINode()->getChildByName(kBackName) : nullptr; }

void PetDressToolView::onRun() {
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    canTouch = true;
    if (Node* tray = getTray()) {
        tray->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.3f),
                                                     engine::EaseBackOut::create(engine::MoveTo::create(1.f, kShownPlace)),
                                                     engine::CallFunc::create([this] { canTouch = true; })));
    }
    if (Node* back = getBack()) {
        back->setScale(0.f);
        back->setOpacity(1);
    }
    PetDressToolViewInstance = this;
}

bool PetDressToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* room = dynamic_cast<PetDressView*>(getParent());
    if (!canTouch || (room && room->getIsJuQing())) return false;
    setClickNode(nullptr);
    const Vec2 at = touch->getLocation();
    Node* back = getBack();
    Node* tray = getTray();
    if (back && back->getOpacity() == 255 && getIsClickNode(back, at)) {
        canTouch = false;
        if (room && room->getListView()) room->getListView()->onListVisible(false);
        back->runAction(engine::Spawn::create({engine::FadeTo::create(0.5f, 1), engine::ScaleTo::create(0.5f, 0.f)}));
        if (tray) {
            tray->runAction(engine::Sequence::createWith(
                engine::DelayTime::create(0.6f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, kShownPlace)),
                engine::CallFunc::create([this] { canTouch = true; })));
        }
        return true;
    }
    if (!tray) return false;
    for (Node* button : tray->getChildren()) {
        if (getIsClickNode(button, at)) {
            setClickNode(button);
            return true;
        }
    }
    return false;
}

void PetDressToolView::onTouchMoved(engine::Touch*, engine::Event*) {}

void PetDressToolView::onTouchEnded(engine::Touch*, engine::Event*) {
    MoxiSoundManager::getInstance().onPlayEffect(kClickSound);
    Node* clicked = getClickNode();
    const PetDressCategory* category = clicked ? findPetDressCategoryByButton(clicked->getName()) : nullptr;
    Node* tray = getTray();
    if (!category || !tray) return;
    const int list = category->list;
    tray->runAction(engine::Sequence::createWith(engine::MoveTo::create(0.5f, kAwayPlace), engine::CallFunc::create([this, list] {
        // The story may have begun while the tray slid away: the list and the back button stay
        // away then.
        auto* room = dynamic_cast<PetDressView*>(getParent());
        if (room && room->getIsJuQing()) return;
        if (room) room->onAddList(list);
        canTouch = true;
    })));
}
