/*
 * Builds the pet's room and plays its ending. Background and layout come first, then the tray and
 * the strip, then the pet's picture and its five stored items, which are drawn into the layout's
 * slots. A tapped category comes back from the tray through onAddList, which passes it to the
 * strip. addJuQing sets a flag that is never reset, sends the tray and the strip away and runs a
 * chain of timed actions that ends on the map.
 */
#include "scenes/petdress/PetDressView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/StepEndView.h"
#include "scenes/petdress/PetDressListView.h"
#include "scenes/petdress/PetDressToolView.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

#include <new>
#include <string>

using engine::Node;

PetDressView* PetDressView::PetDressViewInstance = nullptr;

PetDressView* PetDressView::create() { return finishCreate(new (std::nothrow) PetDressView()); }

void PetDressView::onRun() {
    Node* bg = MoxiReaderManager::getNodeFromStudio(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f);
    setUIBgNode(bg);
    addChild(bg);
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    if (PetDressToolView* tray = PetDressToolView::create()) {
        // The tray finds the room through getParent, so it has to be added to the room itself and
        // not to the layout.
        addChild(tray, 0);
        tray_ = tray;
    }
    listView = PetDressListView::create();
    if (listView) {
        addChild(listView, 0);
        listView->setVisible(false);
    }
    addPet();
    PetDressViewInstance = this;
    // With no icon the items are drawn at once and without the sparkle. The slots are looked up in
    // the UI node, so setUINode must have run before.
    addPetDressXie(false, nullptr, 0.f, 0.f);
    addPetDressJingQuan(false, nullptr, 0.f, 0.f);
    addPetDressYiFu(false, nullptr, 0.f, 0.f);
    addPetDressTouShi(false, nullptr, 0.f, 0.f);
    addPetDressWeiBa(false, nullptr, 0.f, 0.f);
    if (Node* veil = ui->getChildByName(kVeilName)) veil->setOpacity(1);
    TrophyManager::getInstance().onOpenTrophy(4);
}

// The picture is a child with the same name as the pet's own node; pet 2 gives "7/3/chongwu2.png".
// Without that sprite nothing changes.
void PetDressView::addPet() {
    Node* pet = getUINode() ? getUINode()->getChildByName(kPetName) : nullptr;
    auto* picture = dynamic_cast<engine::Sprite*>(pet ? pet->getChildByName(kPetName) : nullptr);
    if (!picture) return;
    picture->setTexture("7/3/chongwu" + std::to_string(MoxiData::getInstance().getPet()) + ".png");
}

void PetDressView::onAddList(int list) {
    if (PetDressToolView* tray = tray_.get()) tray->showBack();
    if (listView) listView->onAddList(list);
}

void PetDressView::addJuQing() {
    if (isJuQing) return;
    // Set before anything moves: a repeated call stops at the check above, and the tray reads the
    // flag through getIsJuQing.
    isJuQing = true;
    Node* ui = getUINode();
    Node* veil = ui ? ui->getChildByName(kVeilName) : nullptr;
    if (veil) {
        veil->runAction(engine::FadeTo::create(0.5f, 255));
        veil->setScale(10000.f, 10000.f);
    }
    if (PetDressToolView* tray = tray_.get()) {
        // Whatever the tray was doing (sliding back in, showing its back button) stops here.
        if (Node* back = tray->getBack()) {
            // A fade still running would overwrite the opacity set below.
            back->stopAllActions();
            back->setScale(0.f);
            back->setOpacity(1);
        }
        if (Node* kuang = tray->getTray()) {
            kuang->stopAllActions();
            kuang->runAction(engine::MoveTo::create(0.5f, PetDressToolView::kAwayPlace));
        }
    }
    if (listView) listView->onListVisible(false);
    Node* dialogue = ui ? ui->getChildByName(kDialogueName) : nullptr;
    if (dialogue) {
        for (Node* child : dialogue->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) label->setString(kClosingLine);
        }
    }
    // Runs 2 s after the start. The veil fades out, the overlay and the cheer come 0.6 s later,
    // and the map 2.5 s after them: 2 + 0.6 + 2.5 = 5.1 s.
    auto celebrate = engine::CallFunc::create([this, veil] {
        if (veil) veil->runAction(engine::FadeTo::create(0.5f, 1));
        runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.6f), engine::CallFunc::create([this] {
                if (StepEndView* overlay = StepEndView::create()) addChild(overlay, 0);
                MoxiSoundManager::getInstance().onPlayEffect(kCheerSound);
            }),
            engine::DelayTime::create(2.5f),
            engine::CallFunc::create([] { MoxiScreenManager::getInstance().changeScene(SCENE_MAP, true); })));
    });
    if (dialogue) {
        dialogue->runAction(engine::Sequence::createWith(
            engine::EaseBackOut::create(engine::MoveTo::create(0.5f, kDialogueIn)), engine::DelayTime::create(1.f),
            engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kDialogueOut)), celebrate));
    } else {
        // The same 2 s as the dialogue's way in, hold and way out (0.5 + 1 + 0.5), so the ending
        // keeps its timing without a dialogue.
        runAction(engine::Sequence::createWith(engine::DelayTime::create(2.f), celebrate));
    }
}

PetDressToolView* PetDressView::getToolView() const { return tray_.get(); }
