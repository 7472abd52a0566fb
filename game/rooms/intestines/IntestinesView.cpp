/*
 * Leads the intestines room from the swallowed thing to the cake list as a chain of gestures: open
 * the mouth, pull the thing out into the bin, swipe the belly panel open, let the tool tray work,
 * break the big pieces, and close. addInItPet sets the nodes to their starting state; from then on
 * a step unlocks the next through flags such as isTouchOn and isSwipeEnabled, and through the
 * opacity and visibility of nodes. IntestinesToolView, made here as a child, takes over once the
 * panel is open and ends its part by calling onEndTreatment.
 */
#include "rooms/intestines/IntestinesView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/intestines/IntestinesToolView.h"
#include "rooms/skin/SkinListView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <new>

using engine::Node;
using engine::Sprite;
using engine::Vec2;

IntestinesView* IntestinesViewInstance = nullptr;

namespace {

constexpr const char* kTag = "IntestinesView";

constexpr Vec2 kCloseUpShown{341.45f, 560.96f};
constexpr Vec2 kCloseUpAway{-341.45f, 560.96f};
constexpr float kSlide = 0.5f;
// The tool tray slides the same bin between the same two places with constants of its own, so both
// pairs have to stay equal. The move is 937.01 - 337.01 = 600 along x.
constexpr Vec2 kBinShown{337.01f, 111.87f};
constexpr Vec2 kBinAway{937.01f, 111.87f};
constexpr float kThingGrow = 0.3f;
constexpr float kSquash = 0.1f;
constexpr Vec2 kBinnedPlace{108.66f, 39.59f};
constexpr float kJump = 0.5f;
constexpr float kJumpHeight = 100.f;
constexpr float kBinLeaveDelay = 1.f;
constexpr float kSwipeHintDelay = 1.5f;
constexpr Vec2 kPanelShown{700.f, -600.f};
constexpr Vec2 kPanelAway{700.f, 0.f};
constexpr float kInsideFade = 0.5f;
constexpr float kPulse = 0.5f;
constexpr float kStomachShown = 2.f;
constexpr float kStomachBlink = 0.1f;
constexpr float kPieceGrow = 0.3f;
constexpr float kClosingDelay = 0.5f;

/// Shows the stomach's three parts.
void showStomach(Node* stomach) {
    for (int tag = 1; tag <= IntestinesView::kPieceCount; ++tag) {
        if (Node* part = room::childByTag(stomach, tag)) part->setVisible(true);
    }
}

// One beat takes 0.5 + 0.5 = 1 s and repeats without end, so a node goes on pulsing until its
// actions are stopped.
engine::FiniteTimeAction* pulse(float big, float small) {
    return engine::RepeatForever::create(
        engine::Sequence::createWith(engine::ScaleTo::create(kPulse, big), engine::ScaleTo::create(kPulse, small)));
}

} // namespace

IntestinesView* IntestinesView::create() { return finishCreate(new (std::nothrow) IntestinesView()); }

// Clears the global handle only while it still points here: if a newer room has run its onRun
// before this one is destroyed, the handle is already the newer room's and must stay.
IntestinesView::~IntestinesView() {
    if (IntestinesViewInstance == this) IntestinesViewInstance = nullptr;
}

SkinListView* IntestinesView::getCakeList() const { return cakeList.get(); }

Node* IntestinesView::uiChild(const char* name) const { return room::child(getUINode(), name); }

Node* IntestinesView::getCloseUp() const {
    return room::childByTag(uiChild("kuang"), MoxiData::getInstance().getPet());
}

Node* IntestinesView::getBelly() const { return room::path(getUINode(), {"changwei", "kuang", "changneiwupin"}); }

// Depends on the pet type that addInItPet stores in MoxiData; a call before that would look under
// whatever type was there.
Node* IntestinesView::getSpeciesNode() const {
    return room::childByTag(getBelly(), MoxiData::getInstance().getPetType());
}

Node* IntestinesView::getBin() const { return uiChild("lajitong"); }

Node* IntestinesView::getBinHolder() const { return room::child(getBin(), "laji"); }

Node* IntestinesView::getPlate() const { return uiChild("shiwu"); }

// The cake list is made now but hidden, and onClosing opens it at the end. If it could not be made
// the room still runs, since onAddList and onClosing test the handle first.
void IntestinesView::onRun() {
    room::addRoomLayouts(this, kBackgroundLayout, kLayout);

    if (SkinListView* list = SkinListView::create()) {
        cakeList = list;
        addChild(list);
        list->setVisible(false);
    } else {
        FC_LOGE(kTag, "the cake list could not be made");
    }
    addInItPet();
    IntestinesViewInstance = this;
}

// Brings the layout to its starting state for the chosen pet. Opacity doubles as a state marker:
// later steps compare it with room::kPresent or room::kDone, so the values set here decide what
// can be pulled or filled first. Touches stay refused until kStartDelay has passed; then the first
// hint and isTouchOn come together.
void IntestinesView::addInItPet() {
    MoxiData& data = MoxiData::getInstance();
    const int pet = data.getPet();
    if (Node* pets = uiChild("pet")) {
        room::showChosenPet(pets, pet, [this](Node* node) {
            if (Node* body = room::child(node, "shenti_")) body->setOpacity(room::kPresent);
            room::startEyeBlink(this, room::child(node, "biyan"), room::child(node, "eye"));
        });
    } else {
        FC_LOGE(kTag, "the layout has no \"pet\"");
    }

    if (Node* n = uiChild("hui")) n->setOpacity(room::kPresent);
    if (Node* n = uiChild("dangao")) n->setScale(0.f);
    if (Node* n = uiChild("hui_")) n->setScale(0.f);
    Node* closeUp = getCloseUp();
    // Like the other pets, their close-ups are never touched: hidden, they stay out of the way.
    if (Node* closeUps = uiChild("kuang")) {
        for (Node* other : closeUps->getChildren())
            if (other != closeUp) other->setVisible(false);
    }
    if (Node* n = room::child(closeUp, "zhangzui")) n->setVisible(false);
    if (Node* n = room::child(closeUp, "shiwu_")) n->setOpacity(room::kPresent);
    Node* belly = getBelly();
    if (belly) belly->setOpacity(room::kPresent);
    if (Node* n = room::child(belly, "yeti")) n->setOpacity(room::kPresent);
    Node* binned = room::child(getBin(), "shiwu");
    if (binned) binned->setOpacity(room::kPresent);

    // Pets 1 and 2 are dogs and get type 1, the rest get type 2. Pet 3, for example, gives type 2:
    // the binned thing takes the cat picture, "gou" is hidden and the fragments under "mao" are
    // shrunk to nothing until their piece breaks.
    const bool dog = pet == 1 || pet == 2;
    data.setPetType(dog ? 1 : 2);
    if (!dog) {
        if (auto* sprite = dynamic_cast<Sprite*>(binned)) sprite->setTexture(kCatBinned);
    }
    if (Node* other = room::child(belly, dog ? "mao" : "gou")) other->setVisible(false);
    if (Node* fragments = room::child(room::child(belly, dog ? "gou" : "mao"), "suikuai")) {
        for (Node* f : fragments->getChildren()) f->setScale(0.f);
    }

    petNode = room::childByTag(uiChild("pet"), pet);
    if (!petNode) FC_LOGE(kTag, "\"pet\" has no node for pet %d", pet);

    engine::WeakPtr<IntestinesView> self(this);
    if (Node* ui = getUINode()) {
        ui->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(kStartDelay), engine::CallFunc::create([self] {
                IntestinesView* view = self.get();
                if (!view) return;
                MoxiEffectLayer::getInstance()->addClickHead(view->uiChild("tishi"), HEAD_CENTER);
                view->isTouchOn = true;
            })));
    }

    if (Node* n = uiChild("jindutiao")) n->setScale(0.f);
    if (Node* plate = getPlate()) plate->setOpacity(room::kPresent);
    if (Node* n = uiChild("chidongxi")) n->setVisible(false);
}

void IntestinesView::addFace() {
    MoxiEffectLayer* hints = MoxiEffectLayer::getInstance();
    hints->removeClickHead();
    room::raiseVeil(uiChild("hui_"));
    Node* closeUp = getCloseUp();
    if (!closeUp) {
        FC_LOGE(kTag, "\"kuang\" has no close-up for pet %d", MoxiData::getInstance().getPet());
        return;
    }
    engine::WeakPtr<Node> target(room::child(closeUp, "tishi"));
    closeUp->runAction(engine::Sequence::createWith(
        engine::EaseBackOut::create(engine::MoveTo::create(kSlide, kCloseUpShown)), engine::CallFunc::create([target] {
            if (Node* t = target.get()) MoxiEffectLayer::getInstance()->addClickHead(t, HEAD_CENTER);
        })));
}

void IntestinesView::addKouShui() {
    Node* anchors = room::child(getCloseUp(), "koushui");
    if (!anchors) return;
    for (Node* anchor : anchors->getChildren()) room::addLoopAtCentre(anchor, kDroolSkeleton, kDroolAtlas);
}

// Removes all children of each anchor, so an anchor should hold nothing but the drool. The calls
// alternate with addKouShui: drool starts when the mouth opens, stops when the thing is pulled
// out, and starts again if the thing misses the bin.
void IntestinesView::RemoveKouShui() {
    Node* anchors = room::child(getCloseUp(), "koushui");
    if (!anchors) return;
    for (Node* anchor : anchors->getChildren()) anchor->removeAllChildren();
}

void IntestinesView::startThingPulse(Node* thing) {
    if (thing) thing->runAction(pulse(1.1f, 0.9f));
}

void IntestinesView::addWeiAction() {
    if (Node* things = room::child(getSpeciesNode(), "shiwu")) {
        for (Node* thing : things->getChildren()) startThingPulse(thing);
    }
    Node* stomach = room::child(getBelly(), "wei");
    if (!stomach) return;
    engine::WeakPtr<Node> weak(stomach);
    // Every 2 + 0.1 = 2.1 s one part vanishes for 0.1 s. With three parts, std::rand() % 3 + 1
    // gives a tag from 1 to 3: 7 % 3 + 1 = 2. The round starts by showing all parts, which brings
    // the last hidden one back.
    stomach->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::CallFunc::create([weak] { showStomach(weak.get()); }),
                                     engine::DelayTime::create(kStomachShown), engine::CallFunc::create([weak] {
                                         if (Node* part = room::childByTag(weak.get(), std::rand() % kPieceCount + 1))
                                             part->setVisible(false);
                                     }),
                                     engine::DelayTime::create(kStomachBlink))));
}

void IntestinesView::addZhengKuaiAction() {
    Node* pieces = room::child(getSpeciesNode(), "zhengkuai");
    if (!pieces) return;
    for (Node* piece : pieces->getChildren()) piece->runAction(pulse(1.1f, 0.9f));
}

void IntestinesView::onAddList(int type) {
    if (SkinListView* list = getCakeList()) list->onAddList(type);
}

// Gestures are tried in the order of the treatment and the first match ends the search, so a touch
// gets to the big pieces only when nothing before has claimed it. touchStart is kept for
// onBellyMoved, which measures the swipe from it.
bool IntestinesView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touch->getLocation();
    touchStart = p;
    if (!isTouchOn) return false;

    Node* mouth = uiChild("zuiba");
    if (getIsClickNode(mouth, p)) {
        mouth->setVisible(false);
        addFace();
        return true;
    }

    Node* closeUp = getCloseUp();
    Node* stuck = room::child(closeUp, "shiwu");
    Node* open = room::child(closeUp, "zhangzui");
    // Only the first touch counts: it hides "shiwu", and the visibility test then lets later
    // touches on the same spot through to the pull below.
    if (getIsClickNode(room::child(closeUp, "tishi"), p) && stuck && stuck->isVisible()) {
        MoxiEffectLayer::getInstance()->removeClickHead();
        stuck->setVisible(false);
        if (open) open->setVisible(true);
        addKouShui();
        return true;
    }

    Node* thing = room::child(closeUp, "shiwu_");
    // The thing can be pulled only from an open mouth. The open mouth is hidden while the thing is
    // held, and onThingEnded shows it again after a miss, which makes the next pull possible.
    if (getIsClickNodeRect(thing, p, kPickSide) && thing->getOpacity() == room::kPresent && open && open->isVisible()) {
        MoxiEffectLayer::getInstance()->removeClickHead();
        RemoveKouShui();
        setDropNode(thing);
        onDropBegin(touch, "", false, false);
        if (Sprite* copy = getDropingView()) {
            copy->setScale(0.f);
            copy->runAction(engine::ScaleTo::create(kThingGrow, 1.f));
        }
        open->setVisible(false);
        room::playToolAppears();
        if (Node* bin = getBin())
            bin->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlide, kBinShown)));
        return true;
    }

    Node* belly = uiChild("chang_");
    if (isSwipeEnabled && getIsClickNode(belly, p)) {
        MoxiEffectLayer::getInstance()->removeMoveHead();
        setDropNode(belly);
        onDropBegin(touch, "", false, false);
        return true;
    }

    onBreakPieces(p);
    return false; // breaking needs no claimed touch
}

void IntestinesView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    if (held->getName() == "shiwu_") {
        onThingMoved(touch);
    } else if (held->getName() == "chang_") {
        onBellyMoved(touch);
    }
}

void IntestinesView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    if (held->getName() == "shiwu_") {
        onThingEnded(touch);
    } else if (held->getName() == "chang_") {
        onBellyEnded(touch);
    } else {
        onDropEnd(touch);
    }
}

// The thing falls into the bin during the move, not on release. The hidden copy tells onThingEnded
// that it went in; the slot at room::kDone keeps the next move from repeating the drop. Three
// squashes of 0.1 s and a jump of 0.5 s take 0.8 s, after which the bin gets its finishing effect.
void IntestinesView::onThingMoved(engine::Touch* touch) {
    Node* bin = getBin();
    Node* slot = room::child(bin, "shiwu");
    Sprite* copy = getDropingView();
    if (getIsClickNode(slot, touch->getLocation()) && slot->getOpacity() == room::kPresent) {
        if (copy) copy->setVisible(false);
        slot->setOpacity(room::kDone);
        engine::WeakPtr<Node> weakBin(bin);
        slot->runAction(engine::Sequence::createWith(
            engine::ScaleTo::create(kSquash, 0.5f, 0.1f), engine::ScaleTo::create(kSquash, 0.1f, 0.5f),
            engine::ScaleTo::create(kSquash, 0.3f), engine::JumpTo::create(kJump, kBinnedPlace, kJumpHeight, 1),
            engine::CallFunc::create([weakBin] { MoxiEffectManager::getInstance().addFinishedPar(weakBin.get()); })));
    }
    onDropMove(touch);
}

void IntestinesView::onThingEnded(engine::Touch* touch) {
    Sprite* copy = getDropingView();
    // An invisible copy means that onThingMoved has put the thing into the bin. Without a copy the
    // pull counts as missed.
    const bool binned = copy && !copy->isVisible();
    if (!binned) {
        // Back into the mouth: it can be pulled again.
        if (Node* open = room::child(getCloseUp(), "zhangzui")) open->setVisible(true);
        addKouShui();
        onDropEnd(touch);
        return;
    }

    Node* pet = getPetNode();
    for (const char* name : {"shiwu", "shiwu_", "shenti"}) {
        if (Node* n = room::child(pet, name)) n->setVisible(false);
    }
    if (Node* body = room::child(pet, "shenti_")) body->setOpacity(room::kDone);
    room::lowerVeil(uiChild("hui_"));
    // Bin and close-up both wait 1 s and slide for 0.5 s, so they are away at 1.5 s, just when
    // kSwipeHintDelay shows the swipe hint and lets the belly be dragged.
    if (Node* bin = getBin()) {
        bin->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(kBinLeaveDelay), engine::CallFunc::create([] { room::playToolAppears(); }),
            engine::EaseBackIn::create(engine::MoveTo::create(kSlide, kBinAway))));
    }
    if (Node* closeUps = uiChild("kuang")) {
        engine::WeakPtr<Node> closeUp(getCloseUp());
        closeUps->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(kBinLeaveDelay), engine::CallFunc::create([closeUp] {
                if (Node* c = closeUp.get())
                    c->runAction(engine::EaseBackIn::create(engine::MoveTo::create(kSlide, kCloseUpAway)));
            })));
    }
    engine::WeakPtr<IntestinesView> self(this);
    if (Node* ui = getUINode()) {
        ui->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(kSwipeHintDelay), engine::CallFunc::create([self] {
                IntestinesView* view = self.get();
                if (!view) return;
                MoxiEffectLayer::getInstance()->addMoveHead(view->uiChild("tishi1"), view->uiChild("tishi2"));
                view->isSwipeEnabled = true;
            })));
    }
    onDropEnd(touch);
}

void IntestinesView::onBellyMoved(engine::Touch* touch) {
    // y grows upwards, so a downward swipe gives a positive difference: from 500 to 300 it is 200,
    // which is compared with kSwipeDistance. Clearing isSwipeEnabled opens the panel just once and
    // tells onBellyEnded that the swipe went far enough.
    if (isSwipeEnabled && touchStart.y - touch->getLocation().y > kSwipeDistance) {
        isSwipeEnabled = false;
        room::raiseVeil(uiChild("hui_"));
        if (Node* panel = uiChild("changwei"))
            panel->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlide, kPanelShown)));
    }
    onDropMove(touch);
}

// A belly drag starts only with isSwipeEnabled true, so finding it false here means that this drag
// opened the panel. After a swipe that was too short it is still true, and the belly can be swiped
// again.
void IntestinesView::onBellyEnded(engine::Touch* touch) {
    Node* belly = getBelly();
    if (!isSwipeEnabled && belly) {
        engine::WeakPtr<IntestinesView> self(this);
        belly->runAction(engine::Sequence::createWith(
            engine::FadeTo::create(kInsideFade, room::kDone), engine::CallFunc::create([self] {
                IntestinesView* view = self.get();
                if (!view) return;
                room::playToolAppears();
                // The tray has to be a direct child: it finds the room through its parent, and
                // onBreakPiece uses the global handle only after checking the same relation.
                if (IntestinesToolView* tray = IntestinesToolView::create()) {
                    view->addChild(tray);
                } else {
                    FC_LOGE(kTag, "the tool tray could not be made; the belly cannot be treated");
                }
                view->addWeiAction();
            })));
    }
    onDropEnd(touch);
}

// Big pieces can be broken only when the bin's holder contains all kThingCount things; the holder
// keeps them after the bin has slid away. A whole piece is at room::kDone, a broken one at
// room::kPresent, so none is counted twice. The search does not stop at a hit: overlapping pieces
// under the finger all break.
void IntestinesView::onBreakPieces(const Vec2& finger) {
    Node* pieces = room::child(getSpeciesNode(), "zhengkuai");
    Node* holder = getBinHolder();
    if (!pieces || !holder) return;
    for (Node* piece : pieces->getChildren()) {
        if (getIsClickNode(piece, finger) && piece->getOpacity() == room::kDone &&
            holder->getChildrenCount() == size_t(kThingCount))
            onBreakPiece(piece);
    }
}

// Piece, fragments and stomach part belong together by tag: breaking piece 2 grows the fragments
// with tag 2 and hides stomach part 2.
void IntestinesView::onBreakPiece(Node* piece) {
    ++piecesBroken;
    MoxiEffectLayer::getInstance()->removeClickHead();
    MoxiEffectManager::getInstance().addFinishedPar(piece);
    piece->setOpacity(room::kPresent);

    Node* species = getSpeciesNode();
    Node* fragments = room::childByTag(room::child(species, "suikuai"), piece->getTag());
    if (!fragments) return;
    if (Node* stomach = room::child(getBelly(), "wei")) {
        // The stomach's tag remembers that its blink has been stopped. The blink has to end at the
        // first break, as each of its rounds would show hidden parts again. The parts are made
        // visible only at that first break; doing so at later ones would bring back those already
        // hidden.
        if (stomach->getTag() != kStomachStill) {
            stomach->setTag(kStomachStill);
            stomach->stopAllActions();
            showStomach(stomach);
        }
        for (Node* part : stomach->getChildren()) {
            if (part->getTag() == piece->getTag()) part->setVisible(false);
        }
    }
    // Only the third break's fragments enable the sprayer: breaks within one growth all see the
    // count at three when theirs ends.
    const bool third = piecesBroken == kPieceCount;
    engine::WeakPtr<IntestinesView> self(this);
    fragments->runAction(engine::Sequence::createWith(
        engine::EaseBackOut::create(engine::ScaleTo::create(kPieceGrow, 1.f)), engine::CallFunc::create([self, third] {
            IntestinesView* view = self.get();
            if (!view || !third) return;
            // The tray is this room's child once the panel is open; the handle is read only then.
            if (!room::isOwnChild(view, IntestinesToolViewInstance)) return;
            Node* sprayer = IntestinesToolViewInstance->tool("penshuiqi");
            ToolTrayView::setUsable(sprayer, true);
            MoxiEffectManager::getInstance().addFinishedPar(sprayer);
        })));
}

void IntestinesView::onEndTreatment() {
    // The tray's hand-over ends the treatment, and a second release of the cleaner within the
    // hand-over's delay would ask again: the closing must come once.
    if (treatmentEnded_) return;
    treatmentEnded_ = true;
    room::lowerVeil(uiChild("hui_"));
    if (Node* panel = uiChild("changwei")) {
        // Slide and fade run together for 0.5 s, and onClosing follows after kClosingDelay, also
        // 0.5 s, when the panel has left.
        panel->runAction(engine::Spawn::create({engine::EaseBackIn::create(engine::MoveTo::create(kSlide, kPanelAway)),
                                                engine::FadeTo::create(kSlide, room::kWiped)}));
    }
    if (Node* belly = getBelly()) belly->runAction(engine::FadeTo::create(kInsideFade, room::kPresent));
    if (Node* sheet = uiChild("hui")) sheet->setVisible(false);
    engine::WeakPtr<IntestinesView> self(this);
    if (Node* ui = getUINode()) {
        ui->runAction(
            engine::Sequence::createWith(engine::DelayTime::create(kClosingDelay), engine::CallFunc::create([self] {
                                             if (IntestinesView* view = self.get()) view->onClosing();
                                         })));
    }
}

void IntestinesView::onClosing() {
    MoxiEffectManager::getInstance().addFinishedPar(uiChild("hui_"));
    // Only actions on the view itself stop here. The timers and slides started in this class run
    // on the UI node or on the moved nodes, so they are not cut short.
    stopAllActions(); // the blink ends
    // The blink may have been stopped with the eyes shut: they are open from now on.
    Node* pet = getPetNode();
    Node* eyes = room::child(pet, "eye");
    if (eyes) eyes->setVisible(true);
    if (Node* shut = room::child(pet, "biyan")) shut->setVisible(false);
    if (auto* sprite = dynamic_cast<Sprite*>(eyes)) {
        char file[48];
        std::snprintf(file, sizeof file, kEndEyesPattern, MoxiData::getInstance().getPet());
        sprite->setTexture(file);
    }
    if (SkinListView* list = getCakeList()) list->onAddList(SKIN_LIST_DANGAO);
}
