/*
 * Builds the room from its studio layouts and then drives the pet by touch. A touch picks the bone
 * or the toy out of the seated pet's layout, drags it along, and on release starts one of two
 * plays. Each play is a timed chain on the view itself that swaps one pet layout for the next
 * through the node fields. Both end in AddZuoAction, which clears petPlaying_ so that the next
 * play can begin.
 */
#include "scenes/dress/DressView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"

#include <new>
#include <string>

using engine::Node;
using engine::Vec2;

namespace {

// The first half second turns from the layout's own angle to -20; after that the node swings
// between -20 and 20, one full swing a second, until its actions are stopped. A null node is
// skipped, so a pet layout may lack the part.
void rock(Node* node) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::RotateTo::create(0.5f, -20.f), engine::RotateTo::create(0.5f, 20.f))));
}

} // namespace

DressView* DressView::create() { return finishCreate(new (std::nothrow) DressView()); }

void DressView::onRun() {
    Node* bg = MoxiReaderManager::getNodeFromStudio(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f);
    setUIBgNode(bg);
    addChild(bg);
    AddZuoAction();
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    if (DressToolView* tray = DressToolView::create()) {
        addChild(tray, kTrayZ);
        // Held weakly, so the field does not keep the tray alive and each use has to allow for
        // null.
        tray_ = tray;
    }
    onEye();
    listView = DressListView::create();
    if (listView) {
        addChild(listView, kListZ);
        listView->setVisible(false);
    }
    // No icon was tapped here, so these calls pass no effect, a null icon and a zero start point.
    addDressUpTouFa(false, nullptr, 0.f, 0.f);
    addDressUpLianYiQun(false, nullptr, 0.f, 0.f);
    addDressUpErHuan(false, nullptr, 0.f, 0.f);
    addDressUpXiangLian(false, nullptr, 0.f, 0.f);
    addDressUpXieZi(false, nullptr, 0.f, 0.f);
    addDressUpWaZi(false, nullptr, 0.f, 0.f);
    addDressUpShouChi(false, nullptr, 0.f, 0.f);
    TrophyManager::getInstance().onOpenTrophy(3);
}

void DressView::onAddList(int list) {
    if (DressToolView* tray = tray_.get()) tray->showBack();
    if (listView) listView->onAddList(list);
}

void DressView::onEye() { runGirlBlink(); }

// --- The pet --------------------------------------------------------------------------------

Node* DressView::addPetNode(const char* ending) {
    // Pet 2 with the ending "_zuo.csb" loads "chongwu2_zuo.csb".
    const std::string file = "chongwu" + std::to_string(MoxiData::getInstance().getPet()) + ending;
    Node* node = MoxiReaderManager::getActionNodeFromStudio(file, ALIGNTYPE_CENTER, SCALETYPE_COVER, true);
    addChild(node, 0);
    return node;
}

// Takes the field by reference so that it is null once the node is gone; the touch handlers read a
// null zuoNode as "no pet to play with".
void DressView::removePetNode(Node*& node) {
    if (node) node->removeFromParent(true);
    node = nullptr;
}

// Loads a fresh layout, so a bone or toy that was dragged or tilted is back in its place after a
// play.
void DressView::AddZuoAction() {
    removePetNode(zuoNode);
    zuoNode = addPetNode("_zuo.csb");
    rock(zuoNode->getChildByName(kBoneName));
    rock(zuoNode->getChildByName(kToyName));
    petPlaying_ = false;
}

void DressView::AddOutAction() {
    removePetNode(outNode);
    outNode = addPetNode("_chu.csb");
}

void DressView::AddBackAction() {
    removePetNode(backNode);
    backNode = addPetNode("_hui.csb");
}

void DressView::addDaGunAction() {
    removePetNode(daGunNode);
    daGunNode = addPetNode("_dagun.csb");
}

void DressView::onCry() { onPlayEffect(MoxiData::getInstance().getPet() <= 2 ? kDogSound : kCatSound); }

// The steps run on the view because the pet nodes come and go meanwhile: roll for 1.25 s, play for
// 1.4 s, seated again after 2.65 s.
void DressView::addNaoAction() {
    removePetNode(zuoNode);
    addDaGunAction();
    engine::Action* play = engine::Sequence::createWith(
        engine::DelayTime::create(kRollSeconds), engine::CallFunc::create([this] {
            removePetNode(daGunNode);
            removePetNode(naoNode);
            naoNode = addPetNode("_nao.csb");
        }),
        engine::DelayTime::create(kPlaySeconds), engine::CallFunc::create([this] {
            removePetNode(naoNode);
            AddZuoAction();
        }));
    play->setTag(kPlayTag);
    runAction(play);
}

bool DressView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    if (!zuoNode || petPlaying_) return false;
    const Vec2 at = touch->getLocation();
    if (Node* bone = zuoNode->getChildByName(kBoneName); bone && getIsClickNode(bone, at)) {
        // The bone goes on rocking while it is held; that only turns it, so it does not fight the
        // drag over the position.
        setClickNode(bone);
        return true;
    }
    if (Node* toy = zuoNode->getChildByName(kToyName); toy && getIsClickNode(toy, at)) {
        // Held still at its tilt while it is dragged.
        toy->stopAllActions();
        toy->setRotation(-45.f);
        setClickNode(toy);
        return true;
    }
    return false;
}

void DressView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getClickNode();
    if (!held || !held->getParent()) return;
    // A position is relative to the parent, so the touch point has to be converted into the
    // parent's space first.
    held->setPosition(held->getParent()->convertToNodeSpace(touch->getLocation()));
}

void DressView::onTouchEnded(engine::Touch*, engine::Event*) {
    Node* held = getClickNode();
    setClickNode(nullptr);
    if (!held || !zuoNode || petPlaying_) return;
    // Where the node is let go does not matter; releasing it is enough to start its play.
    if (held->getName() == kBoneName) {
        onThrowBone(held);
    } else if (held->getName() == kToyName) {
        onPlayToy();
    }
}

// Two chains start together. The bone's own lands it after 0.3 s and swaps the seated pet for the
// running one; the view's swaps that for the returning pet at 1.3 s and seats it at 3.3 s. The
// second must not run on the bone, which is gone after the first.
void DressView::onThrowBone(Node* bone) {
    petPlaying_ = true;
    bone->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(kBoneFlight, bone->getPosition() + Vec2{300.f, 200.f}), engine::CallFunc::create([this] {
            onCry();
            // The seated pet goes with the bone, whose own action this is: it is kept alive
            // until its step is over.
            removePetNode(zuoNode);
            AddOutAction();
        })));
    // Delays in a sequence add up, so the second wait is the difference of the two times: 3.3 -
    // 1.3 = 2 s.
    engine::Action* run = engine::Sequence::createWith(
        engine::DelayTime::create(kRunOutUntil), engine::CallFunc::create([this] {
            removePetNode(outNode);
            AddBackAction();
        }),
        engine::DelayTime::create(kComeBackUntil - kRunOutUntil), engine::CallFunc::create([this] {
            removePetNode(backNode);
            AddZuoAction();
        }));
    run->setTag(kPlayTag);
    runAction(run);
}

void DressView::onPlayToy() {
    petPlaying_ = true;
    onCry();
    addNaoAction();
}

DressToolView* DressView::getToolView() const { return tray_.get(); }
