/*
 * Shows the dressed girl and pet from the choices in `MoxiData` and lets the player move them
 * about. `onRun` sets the UI node before anything is drawn, because each lookup goes through
 * `child`. The nests wander in a loop that feeds itself: `addWaAction` starts `startLeg`, which
 * starts the next leg on arrival, while `dash` breaks the loop and enters it again through
 * `addWaAction`. A touch that hits the girl, the pet or a button is kept as the click node, which
 * the move and end handlers read back.
 */
#include "scenes/show/ShowView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

/// The nest chosen for baby k (1 to 4); 0 while none is chosen.
int nestChoice(int k) {
    const MoxiData& d = MoxiData::getInstance();
    switch (k) {
    case 1: return d.getPetWo1();
    case 2: return d.getPetWo2();
    case 3: return d.getPetWo3();
    case 4: return d.getPetWo4();
    // Counts as no nest chosen, which `addPet` draws as a baby without one.
    default: return 0;
    }
}

} // namespace

ShowView* ShowView::create() { return finishCreate(new (std::nothrow) ShowView()); }

// Null when the layout is not set or lacks the name, so callers test the result before use.
Node* ShowView::child(const char* name) const { return getUINode() ? getUINode()->getChildByName(name) : nullptr; }

Node* ShowView::getNest(int k) const {
    Node* nests = child(kNestsName);
    return nests ? nests->getChildByName("wo" + std::to_string(k)) : nullptr;
}

void ShowView::onRun() {
    // Empties the view first, so that a second run does not stack another layout on the old one.
    removeAllChildren(true);
    addChild(MoxiReaderManager::getNodeFromStudio(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f), 0);
    Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui, kLayoutZ, kLayoutTag);
    addPet();
    onGirlEye();

    // With no icon and no effect, these calls draw the stored items at once, and the point plays
    // no part.
    addPetDressXie(false, nullptr, 0.f, 0.f);
    addPetDressJingQuan(false, nullptr, 0.f, 0.f);
    addPetDressYiFu(false, nullptr, 0.f, 0.f);
    addPetDressTouShi(false, nullptr, 0.f, 0.f);
    addPetDressWeiBa(false, nullptr, 0.f, 0.f);
    addDressUpTouFa(false, nullptr, 0.f, 0.f);
    addDressUpLianYiQun(false, nullptr, 0.f, 0.f);
    addDressUpErHuan(false, nullptr, 0.f, 0.f);
    addDressUpXiangLian(false, nullptr, 0.f, 0.f);
    addDressUpXieZi(false, nullptr, 0.f, 0.f);
    addDressUpWaZi(false, nullptr, 0.f, 0.f);
    addDressUpShouChi(false, nullptr, 0.f, 0.f);

    // Only the first button is seen at the start; `pressButton` swaps the two from then on.
    if (Node* an2 = child(kButton2)) an2->setScale(0.f);
    pulse(child(kButton1));

    runAction(engine::Sequence::createWith(engine::DelayTime::create(1.f), engine::CallFunc::create([] {
        if (Node* popup = MoxiViewRegistry::getInstance().createView(MoxiView::YouMayLike)) {
            // The popup is added to the UI layer, not to this view, so removing this view's
            // children does not remove it.
            MoxiUiLayer::getInstance()->addChild(popup);
        }
    })));
}

void ShowView::addPet() {
    const int pet = MoxiData::getInstance().getPet();
    Node* petBox = child(kPetName);
    // The picture has the same name as the box around it, hence the second lookup. The cast gives
    // null for a missing node or one that is no sprite, and the picture is then left alone.
    if (auto* picture = dynamic_cast<engine::Sprite*>(petBox ? petBox->getChildByName(kPetName) : nullptr)) {
        picture->setTexture("7/3/chongwu" + std::to_string(pet) + ".png");
    }
    const bool maternity = MoxiData::getInstance().getPetBingQing() == 1;
    for (int k = 1; k <= 4; ++k) {
        Node* nest = getNest(k);
        if (!nest) continue;
        if (!maternity) {
            nest->setVisible(false);
            continue;
        }
        if (auto* baby = dynamic_cast<engine::Sprite*>(nest->getChildByName(kBabyName))) {
            // Pet 2 and baby 3 give "5huai/1/wa2_3.png".
            baby->setTexture("5huai/1/wa" + std::to_string(pet) + "_" + std::to_string(k) + ".png");
        }
        const int choice = nestChoice(k);
        if (auto* picture = dynamic_cast<engine::Sprite*>(nest)) {
            if (choice >= 1) {
                picture->setTexture("5huai/2/wo" + std::to_string(choice) + ".png");
            } else {
                // A baby whose nest was never chosen (the room was left early) comes without
                // one: the nest draws nothing but keeps its size, so the baby keeps its place.
                const engine::Size size = picture->getContentSize();
                // The cast picks the texture overload, as `setTexture` takes a file name too.
                picture->setTexture(static_cast<engine::Texture2D*>(nullptr));
                picture->setContentSize(size);
            }
        }
        nest->setVisible(true);
    }
    // Leaving here matters because `addWaAction` makes its node visible and would bring back the
    // nests hidden above.
    if (!maternity) return;
    if (Node* nests = child(kNestsName)) {
        const std::vector<Node*> all = nests->getChildren();
        for (Node* nest : all) addWaAction(nest);
    }
}

void ShowView::onGirlEye() { runGirlBlink(); }

// --- Nests ----------------------------------------------------------------------------------

Vec2 ShowView::randomTarget() const {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const int w = static_cast<int>(win.width);
    const int h = static_cast<int>(win.height);
    // A remainder by zero is undefined, so an empty window gives 0. Otherwise x runs from 0 to w -
    // 1.
    const float x = w > 0 ? float(std::rand() % w) : 0.f;
    const float y = h > 0 ? float(std::rand() % h) : 0.f;
    Node* nests = child(kNestsName);
    // Nest positions are relative to their container, so the window point has to be converted
    // before it can serve as a move target.
    return nests ? nests->convertToNodeSpace(Vec2{x, y}) : Vec2{x, y};
}

void ShowView::addWaAction(Node* node) {
    if (!node) return;
    node->setVisible(true);
    // The action belongs to the nest, so the callback holds the view weakly and does nothing once
    // the view is gone.
    engine::WeakPtr<ShowView> self(this);
    node->runAction(engine::CallFuncN::create([self](Node* nest) {
        if (ShowView* view = self.get()) view->startLeg(nest);
    }));
}

// The longer axis sets the time: from (100, 100) to (400, 250) the distances are 300 and 150, so
// the leg takes 300 / 100 = 3 s. Diagonal legs therefore cover their path faster than straight
// ones.
void ShowView::startLeg(Node* nest) {
    const Vec2 target = randomTarget();
    const int dx = static_cast<int>(target.x - nest->getPositionX());
    const int dy = static_cast<int>(target.y - nest->getPositionY());
    const int length = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    const float turn = std::rand() % 2 == 0 ? 360.f : -360.f;
    // The turn runs beside the move and is not tied to its end: after a 3 s leg the next one
    // starts while this 15 s turn goes on.
    nest->runAction(engine::RotateBy::create(kTurnSeconds, turn));
    engine::WeakPtr<ShowView> self(this);
    nest->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(float(length) / kWanderSpeed, target), engine::CallFuncN::create([self](Node* n) {
            if (ShowView* view = self.get()) view->startLeg(n);
        })));
}

void ShowView::dash(Node* nest) {
    const Vec2 target = randomTarget();
    // Ends the current leg, its turns and any earlier dash, which would otherwise pull the nest to
    // another target. It also drops the callback for the next leg, so the dash has to restart the
    // wandering itself.
    nest->stopAllActions();
    engine::WeakPtr<ShowView> self(this);
    nest->runAction(engine::Sequence::createWith(
        engine::EaseExponentialOut::create(engine::MoveTo::create(kDashSeconds, target)),
        engine::CallFuncN::create([self](Node* n) {
            if (ShowView* view = self.get()) view->addWaAction(n);
        })));
}

// --- Buttons --------------------------------------------------------------------------------

void ShowView::pulse(Node* button) {
    if (!button) return;
    // The scales are absolute, so pulsing a button at scale 0 would make it appear. That is why
    // `onRun` pulses only the first button.
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 0.9f))));
}

void ShowView::pressButton(Node* pressed, Node* other, const Vec2& girlPlace) {
    // The endless pulse must stop first, or it would keep setting the scale against the shrink.
    pressed->stopAllActions();
    pressed->setScale(1.f);
    // Both are checked again when the callback runs half a second later, as either may be gone by
    // then.
    engine::WeakPtr<Node> next(other);
    engine::WeakPtr<ShowView> self(this);
    pressed->runAction(engine::Sequence::createWith(engine::ScaleTo::create(0.5f, 0.f), engine::CallFunc::create([next, self] {
        Node* button = next.get();
        ShowView* view = self.get();
        if (!button || !view) return;
        // Brings the other button back from scale 0 before its pulse starts.
        button->setScale(1.f);
        view->pulse(button);
    })));
    if (Node* girl = child(kGirlName)) girl->runAction(engine::MoveTo::create(0.5f, girlPlace));
}

// --- Touches --------------------------------------------------------------------------------

bool ShowView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 at = touch->getLocation();
    startTouch = at;
    lastTouch = at;
    // Each nest under the finger dashes, and the search for a girl, pet or button still goes on. A
    // touch that hits nests alone is not claimed.
    if (Node* nests = child(kNestsName)) {
        const std::vector<Node*> all = nests->getChildren();
        for (Node* nest : all)
            if (getIsClickNode(nest, at)) dash(nest);
    }
    // Front-most first, as drawn: the girl covers the pet where they overlap.
    Node* ui = getUINode();
    if (!ui) return false;
    const std::vector<Node*> drawn = ui->getChildren();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Node* node = *it;
        const std::string& name = node->getName();
        const bool touchable = name == kButton1 || name == kButton2 || name == kPetName || name == kGirlName;
        // Where several nodes share a name, only the one `child` returns is accepted, since
        // `onTouchMoved` compares the held node with that same lookup.
        if (touchable && node == child(name.c_str()) && getIsClickNode(node, at)) {
            setClickNode(node);
            return true;
        }
    }
    return false;
}

void ShowView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getClickNode();
    // Buttons are held as well but stay where they are; only the pet and the girl follow the
    // finger.
    if (!held || (held != child(kPetName) && held != child(kGirlName))) return;
    const Vec2 at = touch->getLocation();
    if (Node* parent = held->getParent()) {
        // Both points are converted, so that the node keeps up with the finger when the layout is
        // scaled: with a parent shown at half size, 10 window units become 20 of the parent's.
        const Vec2 delta = parent->convertToNodeSpace(at) - parent->convertToNodeSpace(lastTouch);
        held->setPosition(held->getPosition() + delta);
    }
    lastTouch = at;
}

void ShowView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* held = getClickNode();
    if (!held) return;
    const std::string& name = held->getName();
    if (name == kPetName || name == kGirlName) {
        const Vec2 at = touch->getLocation();
        const int dx = static_cast<int>(at.x - startTouch.x);
        const int dy = static_cast<int>(at.y - startTouch.y);
        // Measured from where the touch began, so a drag that returns to its start counts as a tap
        // too. The differences are cut to whole units: 10.9 still passes, 11 does not. Negating
        // the x scale mirrors the node and keeps its size.
        if (std::abs(dx) <= kTapSlack && std::abs(dy) <= kTapSlack) held->setScaleX(-held->getScaleX());
    } else if (name == kButton1) {
        // The first button sends the girl to `kGirlPlace1` and gives way to the second, which
        // sends her 500 units further right and brings the first one back.
        if (Node* other = child(kButton2)) pressButton(held, other, kGirlPlace1);
    } else if (name == kButton2) {
        if (Node* other = child(kButton1)) pressButton(held, other, kGirlPlace2);
    }
}
