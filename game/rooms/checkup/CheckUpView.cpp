/*
 * Plays the check-up as a chain of steps, each started by the callback that ends the one before:
 * listen with the stethoscope, take a photo, open the record, drag the stamp onto it, choose a
 * door. isTouchOn is the gate between them, closed while a step animates and opened when the
 * player has to act; isDoorOn adds the doors at the end. The illness drawn in addPet ties it
 * together, since it picks the pet's picture, the diagnosis on the record and the right door.
 */
#include "rooms/checkup/CheckUpView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/hospital/HospitalView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LoadingBar.h"

#include <cstdlib>
#include <new>
#include <string>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "CheckUpView";
constexpr float kDesignW = 680.f;
constexpr float kDesignH = 1024.f;

// Where the tools come to and go to, in the room layout's coordinates.
const Vec2 kStethoscopeIn{350.f, 492.71f};
const Vec2 kStethoscopeOut{1000.f, 492.71f};
const Vec2 kCameraIn{350.f, 360.22f};
const Vec2 kStampIn{467.91f, 134.16f};
const Vec2 kStampOut{1000.f, 179.93f};
const Vec2 kRecordAside{-250.f, -100.f};
// The pet starts far to the left and the girl far to the right, so they walk in from opposite
// sides.
constexpr float kPetStart = -800.f;
constexpr float kGirlStart = 1000.f;
constexpr float kWalkDelay = 0.3f;
constexpr float kWalkTime = 3.f;
constexpr float kWalkPeriod = 0.6f;
constexpr int kHeartStep = 5;
constexpr float kHeartTick = 0.2f;
constexpr float kDimmerScale = 10000.f;

constexpr const char* kHeartLoop = "heart.mp3";

engine::ActionInterval* backOutMove(float seconds, const Vec2& to) {
    return engine::EaseBackOut::create(engine::MoveTo::create(seconds, to));
}

// Pet 2 with illness 3 gives "3/chongwu2_3.png", and "3/chongwu2_3_.png" for the photo on the
// record.
std::string petPicture(int pet, int illness, bool photo) {
    return "3/chongwu" + std::to_string(pet) + "_" + std::to_string(illness) + (photo ? "_.png" : ".png");
}

} // namespace

CheckUpView* CheckUpView::create() { return finishCreate(new (std::nothrow) CheckUpView()); }

void CheckUpView::onExit() {
    // The guide heads are put up through the shared effect layer, so leaving in the middle of a
    // step has to take them down here.
    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) {
        effects->removeClickHead();
        effects->removeMoveHead();
        effects->removeCricleHead();
    }
    MoxiDropView::onExit();
}

Node* CheckUpView::ui(const char* name) const { return room::child(getUINode(), name); }

// Gives null when the node found is not a LoadingBar.
engine::LoadingBar* CheckUpView::heartBar() const {
    return dynamic_cast<engine::LoadingBar*>(room::path(getUINode(), {"tingzhenqi", "xin", "LoadingBar"}));
}

void CheckUpView::onRun() {
    Node* background = MoxiReaderManager::getNodeFromStudio(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER, kDesignW, kDesignH);
    setUIBgNode(background);
    addChild(background);
    Node* doors = MoxiReaderManager::getNodeFromStudio(kDoors, ALIGNTYPE_CENTER, SCALETYPE_FIT, kDesignW, kDesignH);
    // The doors are a layout of their own that ui() does not search, so they are kept here for the
    // hit test and the hints.
    doorNode = doors;
    addChild(doors);
    addChild(MoxiReaderManager::getNodeFromStudio(kDecoration, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, kDesignW, kDesignH));
    Node* layout = MoxiReaderManager::getNodeFromStudio(kRoom, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, kDesignW, kDesignH);
    // ui() searches below this node, so it must be set before the four calls that end this method.
    setUINode(layout);
    // Order 2 keeps the room layout in front of the walking pet, which addPet adds at 0.
    addChild(layout, 2);

    addInItTool();
    addPet();
    addGirl();
    addTingZhenQi();
}

void CheckUpView::addInItTool() {
    if (Node* glow = ui("faguang")) glow->setScale(0.f);
    Node* record = ui("bingli");
    if (record) {
        record->setScale(0.f);
        // Every page starts at kPresent; later the photo and the one matching diagnosis are set to
        // kDone.
        for (Node* page : record->getChildren()) page->setOpacity(room::kPresent);
    }
    if (Node* dimmer = ui("hui")) dimmer->setOpacity(room::kPresent);
    if (Node* target = ui("yinzhang_")) target->setOpacity(room::kPresent);
    if (Node* sparkle = ui("yinzhanglizi")) sparkle->setVisible(false);
}

void CheckUpView::addPet() {
    MoxiData& data = MoxiData::getInstance();
    // Gives 1, 2 or 3. It has to be stored before the picture is chosen, and it must match the
    // tags of the diagnoses and of the doors.
    data.setPetBingQing(std::rand() % 3 + 1);
    const int pet = data.getPet();
    const int illness = data.getPetBingQing();

    // The layout's own pet gives way to the animated one loaded next.
    if (Node* still = ui("pet")) still->setVisible(false);
    Node* walking = MoxiReaderManager::getActionNodeFromStudio("weiba" + std::to_string(pet) + ".csb",
                                                               ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, true);
    addChild(walking, 0);
    Node* petNode = room::child(walking, "pet");
    if (!petNode) {
        FC_LOGE(kTag, "the walking pet of pet %d has no \"pet\"", pet);
        return;
    }
    if (auto* body = dynamic_cast<engine::Sprite*>(room::child(petNode, "chongwu")))
        body->setTexture(petPicture(pet, illness, false));
    petNode->setPositionX(kPetStart);
    // Weak pointers let a callback that comes after the view or the pet has gone do nothing.
    engine::WeakPtr<CheckUpView> self(this);
    engine::WeakPtr<Node> walker(petNode);
    // Waits 0.3 s and walks for 3 s, so the pet arrives after 3.3 s, swinging around its place
    // before it settles.
    petNode->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kWalkDelay),
        engine::EaseElasticOut::create(engine::MoveTo::create(kWalkTime, Vec2{0.f, 0.f}), kWalkPeriod),
        engine::CallFunc::create([self, walker] {
            if (self.get() && walker.get()) self->onPetArrived(walker.get());
        })));
}

void CheckUpView::onPetArrived(Node* pet) {
    const int which = MoxiData::getInstance().getPet();
    // Pets 1 and 2 share one sound, 3 and 4 another; any other number arrives silently.
    if (which == 1 || which == 2) onPlayEffect("goujiao.mp3");
    if (which == 3 || which == 4) onPlayEffect("maojiao.mp3");
    room::addLoopAtCentre(room::child(pet, "han"), kSweatSkeleton, kSweatAtlas);
}

void CheckUpView::addGirl() {
    Node* girl = ui("girl");
    if (!girl) return;
    // Read before she is moved aside, so that she walks back to the place the layout gave her.
    const Vec2 place = girl->getPosition();
    girl->setPositionX(kGirlStart);
    girl->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kWalkDelay),
        engine::EaseElasticOut::create(engine::MoveTo::create(kWalkTime, place), kWalkPeriod)));
    room::startEyeBlink(this, room::child(girl, "biyan"));
}

void CheckUpView::addTingZhenQi() {
    if (engine::LoadingBar* bar = heartBar()) bar->setPercent(0.f);
    Node* stethoscope = ui("tingzhenqi");
    if (!stethoscope) return;
    engine::WeakPtr<CheckUpView> self(this);
    // The stethoscope is in place after 2.5 s, and input opens then, while the pet and the girl
    // are still settling.
    stethoscope->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(2.f), backOutMove(0.5f, kStethoscopeIn), engine::CallFunc::create([self] {
            CheckUpView* view = self.get();
            if (!view) return;
            MoxiEffectLayer::getInstance()->addClickHead(view->heartBar(), HEAD_CENTER);
            view->isTouchOn = true;
        })));
}

// No step number is kept: the tools are tested at each step, and a used stethoscope has gone to x
// = 1000, beyond the 680-wide design. The stethoscope and the camera act as soon as they are
// touched and return false, as they need no move or release; the stamp and the doors return true
// because their work goes on in the later handlers.
bool CheckUpView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isTouchOn || !touch) return false;
    const Vec2 at = touch->getLocation();
    if (getIsClickNode(ui("tingzhenqi"), at)) {
        onListen();
        return false;
    }
    if (getIsClickNode(ui("xiangji"), at)) {
        onPhoto();
        return false;
    }
    Node* stamp = ui("yinzhang");
    if (getIsClickNode(stamp, at)) {
        if (Node* sparkle = ui("yinzhanglizi")) sparkle->setVisible(true);
        setDropNode(stamp);
        onDropBegin(touch, "", false, false);
        return true;
    }
    if (Node* doors = room::child(doorNode.get(), kDoorName)) {
        for (Node* door : doors->getChildren()) {
            // Before addMen has set isDoorOn, a touch on a door does nothing, even while input is
            // open for a tool.
            if (getIsClickNode(door, at) && isDoorOn) {
                setClickNode(door);
                // Closed on touch-down so that no second door can be picked; after a wrong answer
                // onDoorChosen opens it again.
                isTouchOn = false;
                return true;
            }
        }
    }
    return false;
}

void CheckUpView::onListen() {
    // Stays closed until the camera has slid in, so the stethoscope cannot be started twice.
    isTouchOn = false;
    engine::LoadingBar* bar = heartBar();
    if (bar) bar->setPercent(0.f);
    MoxiEffectLayer::getInstance()->removeClickHead();
    playLoopEffect(kHeartLoop);
    if (Node* heart = room::path(getUINode(), {"tingzhenqi", "xin"})) {
        heart->runAction(engine::RepeatForever::create(
            engine::Sequence::createWith(engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1.2f))));
    }
    engine::WeakPtr<CheckUpView> self(this);
    // The first tick comes at once and the others 0.2 s apart. At 5 per tick, 20 ticks fill the
    // bar from 0, the last about 3.8 s after the touch.
    ui("tingzhenqi")->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        engine::CallFunc::create([self] {
            if (CheckUpView* view = self.get()) view->onHeartTick();
        }),
        engine::DelayTime::create(kHeartTick))));
}

void CheckUpView::onHeartTick() {
    heartPercent += kHeartStep;
    engine::LoadingBar* bar = heartBar();
    if (bar) bar->setPercent(float(heartPercent));
    if (heartPercent < 100) return;

    if (bar) bar->setPercent(100.f);
    MoxiSoundManager::getInstance().onStopLoopEffect(kHeartLoop);
    Node* stethoscope = ui("tingzhenqi");
    Node* heart = room::child(stethoscope, "xin");
    // Ends the ticking, which would otherwise begin a new round from 0. It must come before the
    // slide-out below, or it would stop that as well.
    stethoscope->stopAllActions();
    if (heart) {
        heart->stopAllActions();
        // The beat can be cut off at any size, so the heart is put at its smaller one.
        heart->setScale(1.2f);
    }
    heartPercent = 0;
    MoxiEffectManager::getInstance().addFinishedPar(bar);
    engine::WeakPtr<CheckUpView> self(this);
    stethoscope->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, kStethoscopeOut), engine::CallFunc::create([self] {
            if (CheckUpView* view = self.get()) view->addXiangJi();
        })));
}

void CheckUpView::addXiangJi() {
    MoxiSoundManager::getInstance().onStopLoopEffect(kHeartLoop);
    Node* camera = ui("xiangji");
    if (!camera) return;
    engine::WeakPtr<CheckUpView> self(this);
    engine::WeakPtr<Node> held(camera);
    // Input opens when the slide is over, so the camera cannot be used on its way in.
    camera->runAction(engine::Sequence::createWith(backOutMove(0.5f, kCameraIn), engine::CallFunc::create([self, held] {
        CheckUpView* view = self.get();
        if (!view) return;
        MoxiEffectLayer::getInstance()->addClickHead(held.get(), HEAD_CENTER);
        view->isTouchOn = true;
    })));
}

void CheckUpView::onPhoto() {
    // Closed until the stamp is in place: the record opens in 0.5 s and the stamp takes another
    // 0.5 s.
    isTouchOn = false;
    onPlayEffect("xiangji.mp3");
    MoxiEffectLayer::getInstance()->removeClickHead();
    addBingLi();
    ui("xiangji")->setVisible(false);
}

void CheckUpView::addBingLi() {
    if (Node* dimmer = ui("hui")) {
        dimmer->runAction(engine::FadeTo::create(0.3f, room::kDone));
        // Blows the small dimmer up far beyond the window: a scale of 0.01 becomes 100. The factor
        // applies to the current scale, so a second call would enlarge it again.
        dimmer->setScale(dimmer->getScaleX() * kDimmerScale, dimmer->getScaleY() * kDimmerScale);
    }
    Node* record = ui("bingli");
    if (!record) return;
    MoxiData& data = MoxiData::getInstance();
    if (auto* photo = dynamic_cast<engine::Sprite*>(room::child(record, "pet"))) {
        photo->setTexture(petPicture(data.getPet(), data.getPetBingQing(), true));
        photo->setOpacity(room::kDone);
    }
    engine::WeakPtr<CheckUpView> self(this);
    // Grows from the scale of 0 set in addInItTool; the stamp sets off once the record is fully
    // open.
    record->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.f)),
                                                   engine::CallFunc::create([self] {
                                                       if (CheckUpView* view = self.get()) view->addYiZhang();
                                                   })));
}

void CheckUpView::addYiZhang() {
    Node* stamp = ui("yinzhang");
    if (!stamp) return;
    engine::WeakPtr<CheckUpView> self(this);
    engine::WeakPtr<Node> held(stamp);
    stamp->runAction(engine::Sequence::createWith(engine::MoveTo::create(0.5f, kStampIn), engine::CallFunc::create([self, held] {
        // The rocking never ends, so input opens beside it, not after it.
        if (Node* s = held.get()) {
            s->runAction(engine::RepeatForever::create(engine::Sequence::createWith(engine::RotateTo::create(0.5f, 20.f),
                                                                                      engine::RotateTo::create(0.5f, -20.f))));
        }
        if (CheckUpView* view = self.get()) view->isTouchOn = true;
    })));
}

void CheckUpView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!touch) return;
    Node* stamp = ui("yinzhang");
    Node* drop = getDropNode();
    Node* target = ui("yinzhang_");
    // The stamp lands as soon as the finger is over the target, without waiting for the release.
    // The opacity test makes this happen once, because onStampLanded sets the target to kDone.
    if (drop && drop == stamp && getIsClickNode(target, touch->getLocation()) && room::hasOpacity(target, room::kPresent))
        onStampLanded();
    onDropMove(touch);
}

void CheckUpView::onStampLanded() {
    // The hidden copy is also the signal by which onTouchEnded knows that the stamp has landed.
    if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
    if (Node* sparkle = ui("yinzhanglizi")) sparkle->setVisible(false);
    Node* target = ui("yinzhang_");
    // Set directly rather than by an action, so that the very next move does not land the stamp
    // again.
    target->setOpacity(room::kDone);

    const int illness = MoxiData::getInstance().getPetBingQing();
    // With illness 2 this is the page tagged 2. If it is missing, the error is logged and the
    // doors still open.
    Node* diagnosis = room::childByTag(ui("bingli"), illness);
    if (!diagnosis) FC_LOGE(kTag, "the record has no diagnosis tagged %d", illness);
    engine::WeakPtr<CheckUpView> self(this);
    engine::WeakPtr<Node> found(diagnosis);
    // The print settles for 0.3 s, the sound plays and the diagnosis shows, and after 0.2 s the
    // print slides away in 0.5 s; addMen follows 1 s after the landing.
    target->runAction(engine::Sequence::createWith(
        engine::ScaleTo::create(0.3f, 1.f), engine::CallFunc::create([self, found] {
            if (CheckUpView* view = self.get()) view->onPlayEffect("gaizhang.mp3");
            if (Node* d = found.get()) d->setOpacity(room::kDone);
        }),
        engine::DelayTime::create(0.2f), engine::MoveTo::create(0.5f, kStampOut), engine::CallFunc::create([self, found] {
            CheckUpView* view = self.get();
            if (!view) return;
            if (Node* d = found.get()) MoxiEffectManager::getInstance().addFinishedPar(d);
            view->addMen();
        })));
}

void CheckUpView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (Node* drop = getDropNode()) {
        engine::Sprite* copy = getDropingView();
        const bool landed = drop == ui("yinzhang") && copy && !copy->isVisible();
        if (landed) {
            onStampReleased();
        } else {
            // The stamp missed: the drag ends the usual way, and input stays open for another try.
            onDropEnd(touch);
        }
        return;
    }
    // The door touched first counts, wherever the finger is lifted.
    if (Node* door = getClickNode()) onDoorChosen(door);
}

void CheckUpView::onStampReleased() {
    // The doors open about 1.5 s after the landing, even if the finger still holds the stamp. A
    // release later than that must leave input open, as nothing would open it again.
    if (!isDoorOn) isTouchOn = false;
    if (Node* record = ui("bingli")) {
        // The record moves 250 left and 100 down, from (340, 500) to (90, 400) for example, and
        // the glow goes to the same point to stay with it.
        const Vec2 aside = record->getPosition() + kRecordAside;
        if (Node* glow = ui("faguang")) glow->runAction(engine::MoveTo::create(0.5f, aside));
        record->runAction(engine::Spawn::create({engine::ScaleTo::create(0.5f, 0.8f), engine::MoveTo::create(0.5f, aside)}));
    }
    // The stamp stays on the record: its copy goes, and with it the whole drag.
    room::takeDropCopy(this);
}

void CheckUpView::addMen() {
    Node* dimmer = ui("hui");
    engine::WeakPtr<CheckUpView> self(this);
    // The doors answer from here on, with their hands shown: before, the stamp's release has
    // closed input, and a door chosen later closes it again until its answer is over.
    auto openDoors = engine::CallFunc::create([self] {
        CheckUpView* view = self.get();
        if (!view) return;
        // The hands belong to the door layout, so they are looked up there and not through ui().
        for (const char* hand : {"tishi1", "tishi2", "tishi3"}) view->ClickHint(room::child(view->doorNode.get(), hand));
        view->isDoorOn = true;
        view->isTouchOn = true;
    });
    if (dimmer) {
        dimmer->runAction(engine::Sequence::createWith(engine::FadeTo::create(0.5f, room::kPresent), openDoors));
    } else {
        // Without a dimmer there is no fade to wait for, so the view itself runs the callback.
        runAction(openDoors);
    }
}

void CheckUpView::onDoorChosen(Node* door) {
    if (door->getName() != kDoorName) return;
    // The right door carries the illness as its tag. Input stays closed on this path, so no other
    // door can follow.
    if (door->getTag() == MoxiData::getInstance().getPetBingQing()) {
        // Moving on is the hospital's task, and it is reached as the view the main layer shows at
        // that moment.
        if (auto* hospital = dynamic_cast<HospitalView*>(MoxiMainLayer::getInstance()->getUINode())) {
            hospital->onDecodeNext();
        } else {
            FC_LOGE(kTag, "the main layer's view is not the hospital; the right door leads nowhere");
        }
        return;
    }
    onPlayEffect("cuowu.mp3");
    Node* glow = ui("faguang");
    engine::WeakPtr<CheckUpView> self(this);
    auto reopen = engine::CallFunc::create([self] {
        CheckUpView* view = self.get();
        if (!view) return;
        if (Node* g = view->ui("faguang")) g->setScale(0.f);
        view->isTouchOn = true;
    });
    // Without the glow there is nothing to wait for, and leaving out the callback would keep the
    // doors shut for good.
    if (!glow) {
        runAction(reopen);
        return;
    }
    // Three pulses of 0.4 s each, so the player can choose again after 1.2 s, when the glow is
    // back at scale 0.
    glow->runAction(engine::Sequence::createWith(
        engine::Repeat::create(engine::Sequence::createWith(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.f)), 3),
        reopen));
}
