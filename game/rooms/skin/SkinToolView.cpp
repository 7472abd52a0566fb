/*
 * Turns touches on the tray into treatment steps on the pet. A touch picks a tool and gives it a
 * dragged copy, each move tests the tool's tip against a pet layer and shifts that layer's
 * opacity, and the release checks the opacity to decide whether the next tool becomes usable.
 * Progress lives in the opacity of the pet's layers and not in the tray, so a step can be spread
 * over several strokes. The pet is reached through the parent room, which also finishes the
 * detector's step.
 */
#include "rooms/skin/SkinToolView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/skin/SkinListView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <string>

using engine::Node;
using engine::Sprite;
using engine::Vec2;

SkinToolView* SkinToolViewInstance = nullptr;

namespace {

constexpr const char* kTag = "SkinToolView";

// Tool node names, compared with the name of the picked node. "yaogao" is also a pet layer, and
// "yiqi" and "jiandao" are also nodes of the room's UI, so the parent that is searched decides
// which node is meant.
constexpr const char* kRazor = "tixudao";
constexpr const char* kDetector = "yiqi";
constexpr const char* kLaser = "jiguang";
constexpr const char* kOintment = "yaogao";
constexpr const char* kSpray = "shengfaji";
constexpr const char* kScissors = "jiandao";

constexpr const char* kRazorPicture = "6pifu/1/dh6.png";
constexpr const char* kDetectorPicture = "6pifu/1/dh3.png";
constexpr const char* kLaserPicture = "6pifu/1/dh2.png";
constexpr const char* kOintmentPicture = "5huai/2/dh9.png";
constexpr const char* kSprayPicture = "6pifu/1/dh1.png";
constexpr const char* kSprayParticles = "pen.plist";
constexpr float kSprayCopyScale = 0.8f;

constexpr const char* kRazorSound = "tixudao.mp3";
constexpr const char* kLaserSound = "shua.mp3";
constexpr const char* kRubSound = "tumo.mp3";

constexpr float kScissorsGrow = 0.5f;

bool is(const Node* node, const char* name) { return node && node->getName() == name; }

} // namespace

SkinToolView* SkinToolView::create() { return finishCreate(new (std::nothrow) SkinToolView()); }

SkinView* SkinToolView::room() const { return dynamic_cast<SkinView*>(getParent()); }

Node* SkinToolView::petLayer(const char* name) const {
    SkinView* skin = room();
    return skin ? room::child(skin->getPetNode(), name) : nullptr;
}

void SkinToolView::onRun() {
    addTrayLayout(kLayout);
    if (Node* kuang = frame()) {
        kuang->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(kSlideInDelay),
            engine::EaseBackOut::create(engine::MoveTo::create(kSlideDuration, Vec2{kFrameX, kFrameY}))));
    } else {
        FC_LOGE(kTag, "the tray layout has no frame \"kuang\"");
    }
    addInItTool();
    SkinToolViewInstance = this;
}

void SkinToolView::addInItTool() { setOnlyUsable(kRazor); }

bool SkinToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    Node* picked = pickTool({frame()}, touch->getLocation());
    if (!picked) return false;
    setDropNode(picked);
    onPickedUp(picked, touch);
    return true;
}

// onDropBegin has to come before any line that uses getDropingView, since the fur particles and
// the laser's moving hint need the copy. The scissors get no copy: they only start the tray's
// exit, while the drop node stays set until the release.
void SkinToolView::onPickedUp(Node* picked, engine::Touch* touch) {
    MoxiEffectLayer* hints = MoxiEffectLayer::getInstance();
    const std::string& name = picked->getName();
    if (name == kRazor) {
        hints->addCricleHead(petLayer("mao"));
        onDropBegin(touch, kRazorPicture, false, false);
        SkinView::addFurParticles(getDropingView());
    } else if (name == kDetector) {
        hints->addCricleHead(petLayer("mao"));
        onDropBegin(touch, kDetectorPicture, false, false);
    } else if (name == kLaser) {
        onDropBegin(touch, kLaserPicture, false, false);
        hints->addMoveHead(getDropingView(), petLayer("ban"));
    } else if (name == kOintment) {
        onDropBegin(touch, kOintmentPicture, false, false);
        hints->addCricleHead(petLayer("yaogao"));
    } else if (name == kSpray) {
        onDropBegin(touch, kSprayPicture, false, false);
        hints->addCricleHead(petLayer("mao"));
        addNozzle(kSprayParticles, 0.25f, 0.7f, kSprayCopyScale, kSprayLoop);
    } else if (name == kScissors) {
        onShowPatterns();
    }
}

// The patterns wait until the frame has moved 200 units, from x 604.28 to 804.28, in 0.5 s. The
// callback fires after this method has returned, so it holds a weak pointer and gives up if the
// tray or its room is gone.
void SkinToolView::onShowPatterns() {
    Node* kuang = frame();
    if (!kuang) return;
    engine::WeakPtr<SkinToolView> self(this);
    kuang->runAction(engine::Sequence::createWith(
        engine::EaseBackIn::create(engine::MoveTo::create(kSlideDuration, Vec2{kFrameAwayX, kFrameY})),
        engine::CallFunc::create([self] {
            SkinToolView* tray = self.get();
            SkinView* skin = tray ? tray->room() : nullptr;
            if (!skin) return;
            skin->setCurrentList(SKIN_LIST_HUAWEN);
            if (SkinListView* list = skin->getSkinList()) list->onAddList(SKIN_LIST_HUAWEN);
            // Grows from the scale of 0 that addInItPet set. A pattern chosen while this still
            // runs makes AddHuaWen stop it and set 1.5 directly.
            if (Node* scissors = room::child(skin->getUINode(), SkinView::kScissorsName))
                scissors->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(kScissorsGrow, 1.f)));
        })));
}

void SkinToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    onWork(held, touch->getLocation());
    onDropMove(touch);
}

// Apart from the detector, a tool that misses its layer returns early and leaves the hint in
// place. A hit removes the hint and lets addJinDuTiao work the layer towards its target; the sound
// plays only on moves for which that call returns false.
void SkinToolView::onWork(Node* held, const Vec2& finger) {
    MoxiEffectLayer* hints = MoxiEffectLayer::getInstance();
    const std::string& name = held->getName();
    if (name == kRazor) {
        Node* skin = petLayer("pi");
        Sprite* copy = getDropingView();
        Node* fur = copy ? copy->getChildByName(SkinView::kFurParticleName) : nullptr;
        if (!getIsClickNode(skin, toolTip(finger, 20.f, 20.f))) {
            if (fur) fur->setVisible(false);
            return;
        }
        hints->removeCricleHead();
        if (!addJinDuTiao(skin, room::kDone)) {
            if (fur) fur->setVisible(true);
            onPlayEffect(kRazorSound);
        }
    } else if (name == kDetector) {
        SkinView* skin = room();
        Node* detector = skin ? room::child(skin->getUINode(), "yiqi") : nullptr;
        // The opacity serves as a one-time switch: the first move sets it to kDone, so later moves
        // stop here. Otherwise each move would call AddXiJun again and put another endless wander
        // on the germs.
        if (!room::hasOpacity(detector, room::kPresent)) return;
        // Any first move puts the detector into the room, wherever the finger is.
        detector->setOpacity(room::kDone);
        hints->removeCricleHead();
        skin->AddXiJun();
        if (Sprite* copy = getDropingView()) copy->setVisible(false);
    } else if (name == kLaser) {
        Node* spots = petLayer("ban");
        if (!getIsClickNode(spots, toolTip(finger, 70.f, 60.f))) return;
        hints->removeMoveHead();
        if (!addJinDuTiao(spots, room::kWiped)) onPlayEffect(kLaserSound);
    } else if (name == kOintment || name == kSpray) {
        Node* layer = petLayer(name == kOintment ? "yaogao" : "mao");
        if (!getIsClickNode(layer, toolTip(finger, 10.f, 10.f))) return;
        hints->removeCricleHead();
        if (!addJinDuTiao(layer, room::kDone)) onPlayEffect(kRubSound);
    }
    // The scissors tool has no copy: nothing to do.
}

void SkinToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    playPetVoice();
    MoxiSoundManager::getInstance().onStopLoopEffect(kSprayLoop);
    onFinish(held);
    MoxiEffectLayer::getInstance()->removeCricleHead();
    onDropEnd(touch);
}

// The held tool picks the layer to test, so a layer finished earlier cannot cause a hand-over by
// another tool. For the razor, "pi" at kDone makes the detector next; short of that, the release
// hands nothing over.
void SkinToolView::onFinish(Node* held) {
    // The detector is handed over by the room (fifth germ), the scissors by the room's patterns.
    Node* next = nullptr;
    if (is(held, kRazor) && room::hasOpacity(petLayer("pi"), room::kDone)) {
        next = tool(kDetector);
    } else if (is(held, kLaser) && room::hasOpacity(petLayer("ban"), room::kWiped)) {
        next = tool(kOintment);
    } else if (is(held, kOintment) && room::hasOpacity(petLayer("yaogao"), room::kDone)) {
        // These three layers return over 0.3 s to the opacity addInItPet gave them; the spray that
        // follows works on "mao" instead.
        for (const char* layer : {"yaogao", "pi", "hong"}) {
            if (Node* n = petLayer(layer)) n->runAction(engine::FadeTo::create(kOintmentFade, room::kPresent));
        }
        next = tool(kSpray);
    } else if (is(held, kSpray) && room::hasOpacity(petLayer("mao"), room::kDone)) {
        next = tool(kScissors);
    } else {
        return;
    }
    // Tools are children of the tray's layout, which runs the hand-over: they outlive it.
    handOverLater(held, [held, next] { handOver(held, next); });
}

// The laser moves two layers in opposite directions by the same amount, so "hong" gains in each
// step what "ban" loses. The result of each sum is cast to uint8_t, which wraps and does not
// clamp.
void SkinToolView::onJinDuTiaoStep(Node* layer, int target) {
    const uint8_t step = room::kOpacityStep;
    if (layer->getName() == "mao") {
        layer->setOpacity(uint8_t(layer->getOpacity() + step));
    } else if (layer->getName() == "ban") {
        layer->setOpacity(uint8_t(layer->getOpacity() - step));
        if (Node* red = petLayer("hong")) red->setOpacity(uint8_t(red->getOpacity() + step));
    } else {
        ToolTrayView::onJinDuTiaoStep(layer, target);
    }
}

// onFinish looks for these same values, kDone on "mao" after the spray and kWiped on "ban" after
// the laser. Other layers are left as they are.
void SkinToolView::onJinDuTiaoDone(Node* layer, int) {
    if (layer->getName() == "mao") layer->setOpacity(room::kDone);
    if (layer->getName() == "ban") layer->setOpacity(room::kWiped);
}
