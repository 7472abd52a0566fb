/*
 * Runs the pet choice from the fly-in to the exit. `onRun` loads the layout first, since pets and
 * check marks are looked up by tag under its UI node, and then starts the animations. Touches are
 * ignored until the fly-in turns `canTouch` on. A tap stores the pet's tag in `MoxiData` and
 * starts the pop-in of the mark with the same tag, whose last step, `onMarkStep`, reveals "next".
 * `addFinishPet` reads that stored number again to tell the pet that stays from those that leave.
 */
#include "scenes/selectpet/SelectPetView.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiReaderManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"
#include "engine/ui/MenuItem.h"

#include <cstdlib>
#include <new>
#include <vector>

using engine::Node;
using engine::Vec2;

SelectPetView* SelectPetView::SelectPetViewInstance = nullptr;

namespace {

/// Pets 1 and 3 come from (and leave to) the left, 2 and 4 the right.
bool fromLeft(int pet) { return pet == 1 || pet == 3; }

// Mirrors a left pet across x = 0 and pushes a right pet 500 further out: x 200 becomes -200 for
// pet 1, x 400 becomes 900 for pet 2.
float offSideX(int pet, float x) { return fromLeft(pet) ? -x : x + 500.f; }

// Null gives an empty list, so the loops over marks and pets need no check of their own when the
// layout lacks the container.
std::vector<Node*> childrenOf(Node* node) { return node ? node->getChildren() : std::vector<Node*>{}; }

} // namespace

SelectPetView* SelectPetView::create() { return finishCreate(new (std::nothrow) SelectPetView()); }

void SelectPetView::onRun() {
    Node* bg = MoxiReaderManager::getNodeFromStudio(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f);
    setUIBgNode(bg);
    addChild(bg);
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    // Must come before the calls below: they find their nodes through `getUINode` and would skip
    // all of them without it.
    setUINode(ui);
    addChild(ui);
    addPet();
    onEye();
    addInitPet();
    SelectPetViewInstance = this;
}

// The tag in the layout is the pet's number. A missing layout, container or pet gives null, which
// the callers skip.
Node* SelectPetView::getPetNode(int pet) const {
    Node* pets = getUINode() ? getUINode()->getChildByName(kPetsName) : nullptr;
    return pets ? pets->getChildByTag(pet) : nullptr;
}

Node* SelectPetView::getMarkNode(int pet) const {
    Node* marks = getUINode() ? getUINode()->getChildByName(kMarksName) : nullptr;
    return marks ? marks->getChildByTag(pet) : nullptr;
}

void SelectPetView::addPet() {
    for (int k = 1; k <= 4; ++k) {
        Node* pet = getPetNode(k);
        if (!pet) continue;
        // The place set in the layout is the target, so it has to be read before the pet is moved
        // off the side.
        const Vec2 rest = pet->getPosition();
        pet->setPosition(offSideX(k, rest.x), rest.y);
        std::vector<engine::FiniteTimeAction*> steps{
            engine::DelayTime::create(0.2f * float(k)),
            engine::EaseElasticOut::create(engine::MoveTo::create(2.f, rest), 0.6f)};
        // Pet 4 waits longest (0.8 s) and flies 2 s, so touches open about 2.8 s in, when the
        // others are already in place. The layout must have a pet 4, or touches stay closed.
        if (k == 4) steps.push_back(engine::CallFunc::create([this] { canTouch = true; }));
        pet->runAction(engine::Sequence::create(steps));
    }
}

// One cycle hides the eye node of all pets, waits 2 s, then shows the chosen one for 0.1 s; the
// next cycle's first step hides it again.
void SelectPetView::onEye() {
    auto blink = [this] {
        // Cleared first, so that a chosen pet without an eye node gives a cycle with no blink, not
        // a repeat of the previous pet's.
        eyeNode = nullptr;
        const int chosen = std::rand() % 4 + 1;
        for (int k = 1; k <= 4; ++k) {
            Node* pet = getPetNode(k);
            Node* eye = pet ? pet->getChildByName(kEyeName) : nullptr;
            if (!eye) continue;
            eye->setVisible(false);
            if (k == chosen) eyeNode = eye;
        }
    };
    runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        engine::CallFunc::create(blink), engine::DelayTime::create(2.f), engine::CallFunc::create([this] {
            if (eyeNode) eyeNode->setVisible(true);
        }),
        engine::DelayTime::create(0.1f))));
}

void SelectPetView::addInitPet() {
    Node* marks = getUINode() ? getUINode()->getChildByName(kMarksName) : nullptr;
    for (Node* mark : childrenOf(marks)) mark->setScale(0.f);
}

// Dropping the running actions first keeps an earlier shrink from fighting the growth. A
// half-shrunk mark keeps its scale during the wait and grows from there.
void SelectPetView::popIn(Node* mark) {
    mark->stopAllActions();
    engine::Action* pop = engine::Sequence::createWith(
        engine::DelayTime::create(kPopInDelay),
        engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.f)),
        engine::CallFuncN::create([this](Node* shown) { onMarkStep(shown); }));
    // The tag sits on the whole sequence, so `onTouchBegan` finds it during the wait too and needs
    // the scale to tell waiting from growing.
    pop->setTag(kPopInTag);
    mark->runAction(pop);
}

bool SelectPetView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Closed during the fly-in and again once `addFinishPet` has begun.
    if (!canTouch) return false;
    const Vec2 at = touch->getLocation();
    Node* pets = getUINode() ? getUINode()->getChildByName(kPetsName) : nullptr;
    for (Node* pet : childrenOf(pets)) {
        if (!getIsClickNode(pet, at)) continue;
        MoxiData::getInstance().setPet(pet->getTag());
        pet->runAction(engine::Sequence::createWith(engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1.f)));
        if (Node* mark = getMarkNode(pet->getTag())) {
            // A mark still waiting at scale 0 starts its wait again; one growing (or shown) is
            // left alone; one shrinking from an earlier choice pops in again, or the chosen pet
            // would end up without a mark.
            const bool growing = mark->getActionByTag(kPopInTag) != nullptr && mark->getScale() > 0.f;
            // A mark whose shrink has just begun can still be at scale 1; its running action tells
            // it from one at rest.
            const bool shown = mark->getScale() >= 1.f && mark->getNumberOfRunningActions() == 0;
            if (!growing && !shown) popIn(mark);
        }
        break;
    }
    // Runs for a touch that hits no pet as well; the stored pet's mark is then left as it is.
    const int chosen = MoxiData::getInstance().getPet();
    Node* marks = getUINode() ? getUINode()->getChildByName(kMarksName) : nullptr;
    for (Node* mark : childrenOf(marks)) {
        if (mark->getTag() == chosen) continue;
        // Also cancels a pop-in that has not finished. Tapping pet 1 and, within 1.5 s, pet 2 lets
        // only mark 2 reach `onMarkStep`.
        mark->stopAllActions();
        mark->runAction(engine::ScaleTo::create(kShrinkSeconds, 0.f));
    }
    return false;
}

void SelectPetView::onTouchMoved(engine::Touch*, engine::Event*) {}
void SelectPetView::onTouchEnded(engine::Touch*, engine::Event*) {}

// Can run again after each change of choice: the visibility check leaves a shown "next" alone, and
// `onOpenTrophy` ignores a trophy already open.
void SelectPetView::onMarkStep(Node* mark) {
    MoxiEffectManager::getInstance().addFinishedPar(mark);
    MoxiButtonLayer* bar = MoxiButtonLayer::getInstance();
    if (bar && bar->getNextBtn() && !bar->getNextBtn()->isVisible()) bar->onNextVisible(true);
    TrophyManager::getInstance().onOpenTrophy(1);
}

void SelectPetView::addFinishPet() {
    // Closed first, so that no tap can change the stored pet while the ending reads it and plays.
    canTouch = false;
    Node* marks = getUINode() ? getUINode()->getChildByName(kMarksName) : nullptr;
    for (Node* mark : childrenOf(marks)) {
        mark->stopAllActions();
        mark->runAction(engine::ScaleTo::create(kShrinkSeconds, 0.f));
    }
    const int chosen = MoxiData::getInstance().getPet();
    for (int k = 1; k <= 4; ++k) {
        Node* pet = getPetNode(k);
        if (!pet) continue;
        if (k != chosen) {
            // The others wait 0.5 s while the marks shrink and are gone after 1 s, just when the
            // chosen pet starts.
            const Vec2 off{offSideX(k, pet->getPositionX()), pet->getPositionY()};
            pet->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, off)));
            continue;
        }
        const char* cry = k <= 2 ? kDogSound : kCatSound;
        // Four flips of 0.2 s take 0.8 s beside the 1 s move, and the two scalings add 1 s, so the
        // pet is done 3 s after the call. The target is the middle of the 680 by 1024 layout size.
        pet->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(1.f), engine::CallFunc::create([this, cry] { onPlayEffect(cry); }),
            engine::Spawn::create({engine::Repeat::create(engine::Sequence::createWith(engine::ScaleTo::create(0.1f, -1.f, 1.f),
                                                                                       engine::ScaleTo::create(0.1f, 1.f, 1.f)),
                                                          4),
                                   engine::MoveTo::create(1.f, Vec2{340.f, 512.f})}),
            engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.5f, 1.f)));
    }
}
