/*
 * Drives the dragging of the room's three tools and turns the gestures into progress of the
 * treatment. A touch picks a tool, moves act on the node under its tip, and the release decides
 * whether the next tool's turn has come. Progress is kept mostly in the scene itself: the
 * opacities room::kDone, room::kPresent and room::kWiped mark the state of things, liquid and
 * dirt, and the number of children in the bin's holder counts the things thrown away.
 * IntestinesView reads that count too, so a change to these markers has to suit both classes.
 */
#include "rooms/intestines/IntestinesToolView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/intestines/IntestinesView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <string>

using engine::Node;
using engine::Sprite;
using engine::Vec2;

IntestinesToolView* IntestinesToolViewInstance = nullptr;

namespace {

constexpr const char* kTag = "IntestinesToolView";

constexpr const char* kTweezers = "niezi";
constexpr const char* kSprayer = "penshuiqi";
constexpr const char* kCleaner = "qingxiqi";

constexpr const char* kSprayerPicture = "4changwei/dh3.png";
constexpr const char* kCleanerPicture = "4changwei/dh2.png";
constexpr const char* kSprayParticles = "pen.plist";
constexpr const char* kCleanParticles = "xi.plist";
constexpr float kNozzleCopyScale = 0.5f;

constexpr const char* kPickSound = "tuodongchenggong.mp3";
constexpr const char* kWashSound = "shua.mp3";

constexpr Vec2 kBinShown{337.01f, 111.87f};
constexpr Vec2 kBinAway{937.01f, 111.87f};
constexpr float kBinSlide = 0.5f;
constexpr float kBinLeaveDelay = 0.5f;
constexpr float kWobble = 0.1f;
constexpr Vec2 kDropPlace{0.f, -150.f};
constexpr float kDropJump = 0.5f;
constexpr float kDropJumpHeight = 100.f;

bool is(const Node* node, const char* name) { return node && node->getName() == name; }

engine::Texture2D* pictureOf(const char* file) { return engine::TextureCache::getInstance().addImage(file); }

void setPicture(Sprite* sprite, const char* file) {
    if (sprite) sprite->setTexture(pictureOf(file));
}

} // namespace

IntestinesToolView* IntestinesToolView::create() { return finishCreate(new (std::nothrow) IntestinesToolView()); }

IntestinesView* IntestinesToolView::room() const { return dynamic_cast<IntestinesView*>(getParent()); }

void IntestinesToolView::onRun() {
    addTrayLayout(kLayout);
    if (Node* kuang = frame()) {
        kuang->runAction(engine::Sequence::createWith(engine::DelayTime::create(kSlideInDelay),
                                                      engine::MoveTo::create(kSlideDuration, Vec2{kFrameX, kFrameY})));
    } else {
        FC_LOGE(kTag, "the tray layout has no frame \"kuang\"");
    }
    addInItTool();
    IntestinesToolViewInstance = this;
}

void IntestinesToolView::addInItTool() { setOnlyUsable(kTweezers); }

bool IntestinesToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    Node* picked = pickTool({frame()}, touch->getLocation());
    if (!is(picked, kTweezers) && !is(picked, kSprayer) && !is(picked, kCleaner)) return false;
    onPickedUp(picked, touch);
    return true;
}

void IntestinesToolView::onPickedUp(Node* picked, engine::Touch* touch) {
    const std::string& name = picked->getName();
    if (name == kTweezers) {
        setDropNode(picked);
        onDropBegin(touch, kTweezersOpen, false, false);
    } else if (name == kSprayer) {
        MoxiEffectLayer::getInstance()->removeClickHead();
        setDropNode(picked);
        onDropBegin(touch, kSprayerPicture, false, false);
        addNozzle(kSprayParticles, 0.25f, 0.9f, kNozzleCopyScale, kSprayLoop);
    } else {
        setDropNode(picked);
        onDropBegin(touch, kCleanerPicture, false, false);
        addNozzle(kCleanParticles, 0.3f, 0.9f, kNozzleCopyScale, kCleanLoop);
    }
}

void IntestinesToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    const Vec2 p = touch->getLocation();
    if (held->getName() == kTweezers) {
        onTweezersMoved(p);
    } else {
        // Sprayer and cleaner work on the same node, the liquid, and differ in the opacity they
        // drive it to: room::kDone when filling, room::kWiped when taking it away. By that target
        // onJinDuTiaoStep and onJinDuTiaoDone tell the two apart.
        const bool spraying = held->getName() == kSprayer;
        IntestinesView* intestines = room();
        Node* liquid = room::child(intestines ? intestines->getBelly() : nullptr, "yeti");
        const Vec2 tip = spraying ? toolTip(p, 20.f, 20.f) : toolTip(p, 30.f, 30.f);
        if (getIsClickNode(liquid, tip) && !addJinDuTiao(liquid, spraying ? room::kDone : room::kWiped))
            onPlayEffect(kWashSound);
    }
    onDropMove(touch);
}

void IntestinesToolView::onTweezersMoved(const Vec2& finger) {
    IntestinesView* intestines = room();
    Sprite* copy = getDropingView();
    Node* things = room::child(intestines ? intestines->getSpeciesNode() : nullptr, "shiwu");
    if (!intestines || !copy || !things) return;
    // The tweezers' tip: 10 picture pixels right of the copy's left edge and above its bottom.
    const engine::Size size = copy->getContentSize();
    // The content size is unscaled, so the offset is multiplied by the scale. A copy 100 wide at
    // scale 0.5 has its tip (50 - 10) * 0.5 = 20 left of the finger.
    const Vec2 tip{finger.x - (size.width / 2.f - 10.f) * copy->getScaleX(),
                   finger.y - (size.height / 2.f - 10.f) * copy->getScaleY()};

    for (Node* thing : things->getChildren()) {
        // A thing can be taken when it waits at room::kDone and the tweezers carry no flag, the
        // sprite that stands for the carried thing. room::kPresent marks a thing already taken.
        if (getIsClickNode(thing, tip) && !copy->getChildByName(kFlagName) && thing->getOpacity() == room::kDone) {
            // The thing pulses on until the tweezers have shut on it: a touch while they are
            // busy, or a pick given up before they shut, leaves it waiting like the others.
            if (copy->getNumberOfRunningActions() == 0) {
                MoxiSoundManager::getInstance().onPlayEffect(kPickSound);
                engine::WeakPtr<IntestinesToolView> self(this);
                engine::WeakPtr<Sprite> tweezers(copy);
                engine::WeakPtr<Node> taken(thing);
                copy->runAction(engine::Sequence::createWith(
                    engine::CallFunc::create([tweezers] { setPicture(tweezers.get(), kTweezersOpen); }),
                    engine::DelayTime::create(kCloseDelay), engine::CallFunc::create([self, taken] {
                        IntestinesToolView* tray = self.get();
                        if (tray && taken.get()) tray->onTweezersShut(taken.get());
                    })));
            }
            return; // one thing a move, also while the tweezers are still closing
        }
        // Looked up afresh for each thing, because onDeposit removes the flag: the next pass then
        // finds none and cannot drop it twice. Taken things stay children of "shiwu" with only
        // their opacity changed, so the loop still reaches this test when all have been picked up.
        Node* flag = copy->getChildByName(kFlagName);
        if (flag && getIsClickNode(intestines->getBin(), tip)) onDeposit(copy, flag);
    }
}

// Turns a touched thing into a carried one: a flag with its picture goes behind the tweezers'
// copy, while the thing itself stays in the belly, still and at room::kPresent. With no copy left,
// the thing is not changed and keeps waiting. The first catch also brings the bin in; isBinAway
// then stays false, so later catches leave the bin alone.
void IntestinesToolView::onTweezersShut(Node* thing) {
    Sprite* copy = getDropingView();
    auto* thingSprite = dynamic_cast<Sprite*>(thing);
    if (!copy) return;
    setPicture(copy, kTweezersShut);
    auto* flag = Sprite::createWithTexture(thingSprite ? thingSprite->getTexture() : nullptr);
    copy->addChild(flag, -1, kFlagName);
    // The tag is the link back to the thing: onTweezersEnded finds by it which one to return.
    flag->setTag(thing->getTag());
    flag->setPosition(0.f, 0.f);
    thing->stopAllActions();
    thing->setOpacity(room::kPresent);
    if (!isBinAway) return;
    isBinAway = false;
    IntestinesView* intestines = room();
    if (Node* bin = intestines ? intestines->getBin() : nullptr)
        bin->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kBinSlide, kBinShown)));
}

// Moves the carried picture from the tweezers into the bin. The room must exist, which
// onTweezersMoved has checked before calling. The sprite added here stays in the holder, so the
// holder's child count goes up at once, before the drop animation has played.
void IntestinesToolView::onDeposit(Sprite* copy, Node* flag) {
    IntestinesView* intestines = room();
    Node* holder = intestines->getBinHolder();
    if (!holder) {
        FC_LOGE(kTag, "the bin has no \"laji\" to hold the thing");
        return;
    }
    auto* carried = dynamic_cast<Sprite*>(flag);
    auto* dropped = Sprite::createWithTexture(carried ? carried->getTexture() : nullptr);
    holder->addChild(dropped);
    copy->removeChild(flag, true);
    setPicture(copy, kTweezersOpen);
    dropped->setPosition(0.f, 0.f);

    engine::WeakPtr<IntestinesView> weakRoom(intestines);
    // Five wobbles of 0.1 s and a jump of 0.5 s: the thing lands after 1 s, and only then is the
    // count compared. Once it equals kThingCount, the hint moves on to the big piece with tag 1.
    dropped->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kWobble, 1.1f, 0.9f), engine::ScaleTo::create(kWobble, 0.9f, 1.1f),
         engine::ScaleTo::create(kWobble, 1.1f, 0.9f), engine::ScaleTo::create(kWobble, 0.9f, 1.1f),
         engine::ScaleTo::create(kWobble, 1.f), engine::JumpTo::create(kDropJump, kDropPlace, kDropJumpHeight, 1),
         engine::CallFunc::create([weakRoom] {
             IntestinesView* view = weakRoom.get();
             if (!view) return;
             MoxiEffectManager::getInstance().addFinishedPar(view->getBin());
             Node* inBin = view->getBinHolder();
             if (inBin && inBin->getChildrenCount() == size_t(IntestinesView::kThingCount)) {
                 MoxiEffectLayer::getInstance()->addClickHead(
                     room::childByTag(room::child(view->getSpeciesNode(), "zhengkuai"), 1), HEAD_CENTER);
             }
         })}));
}

// Whether a tool has finished is judged here, on release, not while it moves: the sprayer gives
// way only when the liquid has reached room::kDone, the cleaner only at room::kWiped. Released
// earlier, the tool stays enabled and can be picked up again.
void IntestinesToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    playPetVoice();
    MoxiSoundManager& sound = MoxiSoundManager::getInstance();
    sound.onStopLoopEffect(kSprayLoop);
    sound.onStopLoopEffect(kCleanLoop);

    IntestinesView* intestines = room();
    Node* liquid = room::child(intestines ? intestines->getBelly() : nullptr, "yeti");
    if (held->getName() == kTweezers) {
        onTweezersEnded();
    } else if (held->getName() == kSprayer && room::hasOpacity(liquid, room::kDone)) {
        Node* sprayer = held;
        Node* cleaner = tool(kCleaner);
        handOverLater(sprayer, [sprayer, cleaner] { handOver(sprayer, cleaner); });
    } else if (held->getName() == kCleaner && room::hasOpacity(liquid, room::kWiped)) {
        engine::WeakPtr<IntestinesToolView> self(this);
        handOverLater(held, [self] {
            IntestinesToolView* tray = self.get();
            if (!tray) return;
            setUsable(tray->tool(kCleaner), false);
            if (Node* kuang = tray->frame())
                kuang->runAction(
                    engine::EaseBackIn::create(engine::MoveTo::create(kSlideDuration, Vec2{kFrameAwayX, kFrameY})));
            if (IntestinesView* view = tray->room()) view->onEndTreatment();
        });
    }
    // Comes last because the branches above still need the drag's state: onTweezersEnded reads the
    // copy, its flag and the flag's place on screen.
    onDropEnd(touch);
}

// Ends a drag of the tweezers in one of three ways: with a full bin, the bin leaves and the
// tweezers are greyed; with empty tweezers, a pending pick is cancelled; with a thing still
// carried, the thing flies home.
void IntestinesToolView::onTweezersEnded() {
    IntestinesView* intestines = room();
    if (!intestines) return;
    Node* holder = intestines->getBinHolder();
    Sprite* copy = getDropingView();
    if (holder && holder->getChildrenCount() == size_t(IntestinesView::kThingCount)) {
        room::playToolAppears();
        if (Node* bin = intestines->getBin()) {
            // The bin is away after 0.5 + 0.5 = 1 s, but its holder keeps its children:
            // IntestinesView still counts them before it lets a big piece break.
            bin->runAction(
                engine::Sequence::createWith(engine::DelayTime::create(kBinLeaveDelay),
                                             engine::EaseBackIn::create(engine::MoveTo::create(kBinSlide, kBinAway))));
        }
        engine::WeakPtr<IntestinesToolView> self(this);
        handOverLater(tool(kTweezers), [self] {
            if (IntestinesToolView* tray = self.get()) setUsable(tray->tool(kTweezers), false);
        });
        return;
    }
    if (!copy) return;
    Node* flag = copy->getChildByName(kFlagName);
    if (!flag) {
        // Released while still closing on a thing: the closing must not run during the flight
        // back, or the thing would stay taken by a copy that is going away.
        copy->stopAllActions();
        return;
    }

    // The carried thing flies back to its place in the belly.
    flag->setVisible(false);
    Node* ui = intestines->getUINode();
    Node* thing = nullptr;
    if (Node* things = room::child(intestines->getSpeciesNode(), "shiwu")) {
        // Tag and opacity together pick the thing: one that has been taken is at room::kPresent,
        // so a thing still waiting is not chosen.
        for (Node* t : things->getChildren())
            if (t->getOpacity() == room::kPresent && t->getTag() == flag->getTag()) thing = t;
    }
    if (!ui || !thing) return;
    auto* carried = dynamic_cast<Sprite*>(flag);
    auto* back = Sprite::createWithTexture(carried ? carried->getTexture() : nullptr);
    ui->addChild(back);
    back->setPosition(ui->convertToNodeSpace(MoxiScreenManager::getScreenNodePosition(flag)));
    engine::WeakPtr<Node> weakThing(thing);
    back->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(kCarryBack, ui->convertToNodeSpace(MoxiScreenManager::getScreenNodePosition(thing))),
        engine::CallFunc::create([weakThing] {
            // The thing turns to room::kDone only on landing, so it cannot be picked again during
            // the 0.5 s flight.
            Node* t = weakThing.get();
            if (!t) return;
            t->setOpacity(room::kDone);
            IntestinesView::startThingPulse(t); // back among the things still to be taken
        }),
        engine::RemoveSelf::create()));
}

// Spreads one step of the liquid to what lies in it. While the liquid steps towards room::kDone,
// the fragments step from their own opacity towards room::kWiped. While it is being taken away,
// the dirt gets one step from the liquid's opacity, not from its own; the liquid has been updated
// just before, so the order of the two counts.
void IntestinesToolView::onJinDuTiaoStep(Node* layer, int target) {
    IntestinesView* intestines = room();
    if (target == room::kDone) {
        layer->setOpacity(room::stepOpacity(layer->getOpacity(), target));
        if (Node* fragments = room::child(intestines ? intestines->getSpeciesNode() : nullptr, "suikuai")) {
            for (Node* f : fragments->getChildren()) f->setOpacity(room::stepOpacity(f->getOpacity(), room::kWiped));
        }
    } else if (target == room::kWiped) {
        layer->setOpacity(room::stepOpacity(layer->getOpacity(), target));
        if (Node* dirt = room::child(intestines ? intestines->getBelly() : nullptr, "zang"))
            dirt->setOpacity(room::stepOpacity(layer->getOpacity(), target));
    }
}

// Sets the end value outright, so fragments or dirt finish exactly at room::kWiped whatever the
// steps have left.
void IntestinesToolView::onJinDuTiaoDone(Node*, int target) {
    IntestinesView* intestines = room();
    if (!intestines) return;
    if (target == room::kWiped) {
        if (Node* dirt = room::child(intestines->getBelly(), "zang")) dirt->setOpacity(room::kWiped);
    } else if (target == room::kDone) {
        if (Node* fragments = room::child(intestines->getSpeciesNode(), "suikuai")) {
            for (Node* f : fragments->getChildren()) f->setOpacity(room::kWiped);
        }
    }
}
