/*
 * Runs the maternity room's tool tray: it slides a frame with two tool groups in, lets the player
 * drag one tool at a time onto the pet or the room, and passes the turn to the next tool. A drag
 * goes through `onTouchBegan`, `onPickedUp`, repeated `onWork` calls and `onTouchEnded`. Progress
 * is held in the opacities of the room's own nodes: `onWork` changes them and `isStepDone` reads
 * them when the finger lifts. A finished step leads through a delayed `onHandOver` to the tool
 * named in `kTools`, or sends the frame away at the end of a group.
 */
#include "rooms/maternity/MaternityToolView.h"

#include "rooms/common/RoomConventions.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <string>

using engine::Node;
using engine::Vec2;

MaternityToolView* MaternityToolViewInstance = nullptr;

namespace {

constexpr const char* kTag = "MaternityToolView";
// An absolute target in the coordinates of the frame's parent, not an offset from where the frame
// stands.
const Vec2 kFrameAway{805.79f, 516.53f};

// `name` must equal the tool node's name in the layout, since `entryOf` finds the row by it.
// `next` is looked up among the tool's siblings, so it can only name a tool of the same group.
struct ToolEntry {
    const char* name;
    const char* dragPicture;
    const char* next; ///< the tool the hand-over enables; null sends the frame away
};

// The tools of the two groups in their order of use.
constexpr ToolEntry kTools[] = {
    {"maojin", "5huai/2/dh13.png", "guamaodao"},
    {"guamaodao", "5huai/2/dh8.png", "xiaodushui"},
    {"xiaodushui", "5huai/2/dh9.png", "zhenguan"},
    {"zhenguan", "5huai/2/dh14.png", nullptr},
    {"ouheji", "5huai/2/dh17.png", "BC"},
    {"BC", "5huai/2/dh5.png", "yangqizhao"},
    {"yangqizhao", "5huai/2/dh16.png", "jieshengqi"},
    {"jieshengqi", "5huai/2/dh7.png", nullptr},
};

const ToolEntry* entryOf(const Node* tool) {
    if (!tool) return nullptr;
    for (const ToolEntry& entry : kTools)
        if (tool->getName() == entry.name) return &entry;
    return nullptr;
}

bool is(const Node* tool, const char* name) { return tool && tool->getName() == name; }

// The probe's screen shows the four babies, fading in as the probe works.
const Vec2 kProbeBabies[] = {{66.6f, 648.98f}, {123.03f, 649.46f}, {177.96f, 648.45f}, {231.39f, 647.43f}};
// Given in the coordinates of the dragged copy, as the tube becomes its child and so travels with
// it.
const Vec2 kMaskTube{825.f, -208.56f};
constexpr float kShaverSide = 50.f;
// Once the first baby on the probe's screen is at least this opaque, the next hit completes the
// scan at once.
constexpr uint8_t kBabiesSeen = 200;

// Used to build picture paths that differ by pet: pet 3 gives "ui/mao3.png" for the fur and
// "5huai/2/wa3_1.png" for its first baby.
std::string petNumber() { return std::to_string(MoxiData::getInstance().getPet()); }

} // namespace

MaternityToolView* MaternityToolView::create() { return finishCreate(new (std::nothrow) MaternityToolView()); }

// Touches are accepted about 0.8 s after the start: 0.3 s of delay, then 0.5 s of sliding. The
// layout's own frame position is read before the frame is shifted by `kSlideOffset`, because it is
// the place the slide must end at.
void MaternityToolView::onRun() {
    addTrayLayout(kLayout);
    addInItTool();
    if (Node* kuang = frame()) {
        const Vec2 place = kuang->getPosition();
        kuang->setPositionX(place.x + kSlideOffset);
        // The callback runs later from an action, so it holds the tray weakly and does nothing if
        // the tray is gone by then.
        engine::WeakPtr<MaternityToolView> self(this);
        kuang->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.3f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, place)),
            engine::CallFunc::create([self] {
                if (MaternityToolView* tray = self.get()) tray->isTouchOn = true;
            })));
    } else {
        FC_LOGE(kTag, "\"%s\" has no frame \"kuang\"; the tray offers nothing", kLayout);
    }
    MaternityToolViewInstance = this;
}

// Tag 1 marks the tool that starts out usable in its group; the others are switched off here and
// wait for a hand-over. The second group is hidden but prepared in the same pass.
void MaternityToolView::addInItTool() {
    Node* kuang = frame();
    if (Node* second = room::child(kuang, "tool2")) second->setVisible(false);
    if (!kuang) return;
    for (Node* group : kuang->getChildren())
        for (Node* tool : group->getChildren())
            if (tool->getTag() != 1) setUsable(tool, false);
}

Node* MaternityToolView::roomNode(const char* name) const { return room::child(getRoomUINode(), name); }

// Looked up anew on every call from the pet number in `MoxiData`, so no pointer to the pet is kept
// between touches.
Node* MaternityToolView::petNode() const {
    return room::childByTag(roomNode("pet"), MoxiData::getInstance().getPet());
}

// A touch on anything without a row in `kTools` is refused. `onPickedUp` comes last because it
// works on the dragged copy, hanging the babies or the tube on it.
bool MaternityToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isTouchOn || !touch) return false;
    Node* kuang = frame();
    Node* tool = pickTool({room::child(kuang, "tool1"), room::child(kuang, "tool2")}, touch->getLocation());
    const ToolEntry* entry = entryOf(tool);
    if (!entry) return false;
    setDropNode(tool);
    onDropBegin(touch, entry->dragPicture, false, false);
    onPickedUp(tool);
    return true;
}

// Shows the hint for the picked tool's target and dresses the copy where the tool needs it. The
// hints come down in `onWork` on the first useful contact, most of them also when the finger
// lifts.
void MaternityToolView::onPickedUp(Node* tool) {
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    engine::Sprite* copy = getDropingView();
    Node* pet = petNode();
    if (is(tool, "maojin")) {
        effects->addMoveHead(copy, roomNode("han"));
    } else if (is(tool, "guamaodao")) {
        effects->addCricleHead(room::child(pet, "pi"));
        // The shaved fur flies in the pet's own fur picture; hidden until the shaver works.
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(room::child(pet, "mao_lizhi")))
            particles->setTexture(engine::TextureCache::getInstance().addImage("ui/mao" + petNumber() + ".png"));
    } else if (is(tool, "xiaodushui")) {
        effects->addCricleHead(room::child(pet, "xiaodushui"));
    } else if (is(tool, "zhenguan")) {
        effects->addInstructHead(room::child(pet, "xiaodushui"), HEAD_ABOVE, HEAD_MOVE_DOWN, false);
    } else if (is(tool, "ouheji")) {
        effects->addCricleHead(roomNode("ouheji"));
    } else if (is(tool, "BC")) {
        effects->addCricleHead(roomNode("ouheji"));
        if (!copy) return;
        // With the anchor at a third of the width and two thirds of the height, the finger holds
        // the probe there rather than at its centre; `onWork` works out the contact point
        // separately.
        copy->setAnchorPoint({0.33f, 0.66f});
        // The babies are tagged 1 to 4 so that `onWork` can find them again on the copy. They are
        // added at every pick-up with the starting opacity, while the gel in the room keeps the
        // opacity it had reached.
        for (int i = 1; i <= 4; ++i) {
            auto* baby = engine::Sprite::create("5huai/2/wa" + petNumber() + "_" + std::to_string(i) + ".png");
            baby->setScale(0.5f);
            baby->setOpacity(room::kPresent);
            baby->setTag(i);
            baby->setPosition(kProbeBabies[i - 1]);
            copy->addChild(baby);
        }
    } else if (is(tool, "yangqizhao")) {
        effects->addMoveHead(copy, roomNode("yangqizhao_"));
        if (!copy) return;
        auto* tube = engine::Sprite::create("5huai/2/dh15.png");
        tube->setPosition(kMaskTube);
        copy->addChild(tube);
    } else if (is(tool, "jieshengqi")) {
        effects->addMoveHead(copy, roomNode("jieshengyiqi"));
    }
}

void MaternityToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* tool = getDropNode();
    if (!tool || !touch) return;
    if (onWork(tool, touch->getLocation())) onDropMove(touch);
}

// Applies the tool at the finger and tells `onTouchMoved` whether the copy may follow. Only the
// move that completes the probe's scan returns false; a miss or a finished target still returns
// true, so the drag goes on.
bool MaternityToolView::onWork(Node* tool, const Vec2& finger) {
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    engine::Sprite* copy = getDropingView();
    Node* pet = petNode();

    if (is(tool, "maojin")) {
        Node* sweat = roomNode("han");
        if (!getIsClickNode(sweat, finger)) return true;
        effects->removeMoveHead();
        // The sweat's own children go once the wiping reports its end; until then each hit plays
        // the sound instead.
        if (addJinDuTiao(sweat, room::kWiped)) {
            sweat->removeAllChildren(true);
        } else {
            onPlayEffect("shua.mp3");
        }
    } else if (is(tool, "guamaodao")) {
        Node* fur = room::child(pet, "mao_lizhi");
        Node* skin = room::child(pet, "pi");
        const float w = copy ? copy->getContentSize().width : 0.f;
        const float sx = copy ? copy->getScaleX() : 1.f;
        // The blade lies left of the finger, 30 units inside the picture's edge, scaled with the
        // copy. For a picture 200 wide at scale 0.5 the tip is (100 - 30) * 0.5 = 35 to the left
        // of the finger.
        const Vec2 tip{finger.x - (w / 2.f - 30.f) * sx, finger.y};
        if (!getIsClickNodeRect(skin, tip, kShaverSide)) {
            // Off the skin the flying fur is hidden again, so it shows only while the blade is
            // working.
            if (fur) fur->setVisible(false);
            return true;
        }
        effects->removeCricleHead();
        if (!addJinDuTiao(skin, room::kDone)) {
            if (fur) fur->setVisible(true);
            onPlayEffect("guamao.mp3");
        }
    } else if (is(tool, "xiaodushui")) {
        Node* patch = room::child(pet, "xiaodushui");
        if (!getIsClickNode(patch, toolTip(finger, 10.f, 10.f))) return true;
        effects->removeCricleHead();
        if (!addJinDuTiao(patch, room::kDone)) onPlayEffect("tumo.mp3");
    } else if (is(tool, "zhenguan")) {
        Node* syringe = room::child(pet, "zhenguan");
        // The touch area is the inner "zhenguan", but the state sits on the outer node of the same
        // name. Requiring the starting opacity makes the syringe go in just once, however long the
        // finger stays there.
        if (!getIsClickNode(room::child(syringe, "zhenguan"), finger) || !room::hasOpacity(syringe, room::kPresent))
            return true;
        effects->removeInstructHead();
        syringe->setOpacity(room::kDone);
        onPlayEffect("tuodongchenggong.mp3");
        if (copy) copy->setVisible(false);
        effects->addClickHead(room::child(pet, "tishi"), HEAD_CENTER);
    } else if (is(tool, "ouheji")) {
        Node* gel = roomNode("ouheji");
        if (!getIsClickNode(gel, finger)) return true;
        effects->removeCricleHead();
        if (!addJinDuTiao(gel, room::kDone)) onPlayEffect("tumo.mp3");
    } else if (is(tool, "BC")) {
        // The same gel node serves two steps: "ouheji" brings it up to `kDone`, and the probe
        // takes it down to `kWiped`. That is why `isStepDone` tests it against a different value
        // for each tool.
        Node* gel = roomNode("ouheji");
        const float h = copy ? copy->getContentSize().height : 0.f;
        const float sy = copy ? copy->getScaleY() : 1.f;
        // The contact point is 15% of the scaled picture height above the finger: 30 units for a
        // copy 200 high at scale 1.
        const Vec2 tip{finger.x, finger.y + 0.14999998f * h * sy};
        Node* first = room::childByTag(copy, 1);
        // The four babies change together, so the first stands for all. Once it is at `kDone` the
        // scan is over, and leaving here keeps the finishing particles from being added again
        // during this drag.
        if (!copy || !getIsClickNode(gel, tip) || !first || first->getOpacity() == room::kDone) return true;
        effects->removeCricleHead();
        if (first->getOpacity() >= kBabiesSeen) {
            for (int i = 1; i <= 4; ++i)
                if (Node* baby = room::childByTag(copy, i)) baby->setOpacity(room::kDone);
            gel->setOpacity(room::kWiped);
            MoxiEffectManager::getInstance().addFinishedPar(copy);
            return false;
        }
        for (int i = 1; i <= 4; ++i)
            if (Node* baby = room::childByTag(copy, i)) baby->setOpacity(room::stepOpacity(baby->getOpacity(), room::kDone));
        gel->setOpacity(room::stepOpacity(gel->getOpacity(), room::kWiped));
        onPlayEffect("tumo.mp3");
    } else if (is(tool, "yangqizhao")) {
        Node* mask = roomNode("yangqizhao");
        // The finger is tested against "yangqizhao_", while the mask that appears and carries the
        // state is "yangqizhao".
        if (!getIsClickNode(roomNode("yangqizhao_"), finger) || !room::hasOpacity(mask, room::kPresent)) return true;
        effects->removeMoveHead();
        mask->setOpacity(room::kDone);
        onPlayEffect("tuodongchenggong.mp3");
        if (copy) copy->setVisible(false);
        if (Node* breath = roomNode("huxi")) {
            breath->setVisible(true);
            breath->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
                engine::FadeTo::create(1.f, room::kWiped), engine::FadeTo::create(1.f, room::kDone))));
        }
    } else if (is(tool, "jieshengqi")) {
        Node* device = roomNode("jieshengyiqi");
        if (!room::hasOpacity(device, room::kPresent) || !getIsClickNode(device, finger)) return true;
        if (copy) copy->setVisible(false);
        device->setOpacity(room::kDone);
        MoxiData& data = MoxiData::getInstance();
        // The baby number must be stored before the lines below, which read it back for the
        // picture and for the tagged group to light. For pet 2 the picture is "5huai/1/wa2_1.png".
        data.setPetWa(1);
        if (auto* baby = dynamic_cast<engine::Sprite*>(roomNode("wa")))
            baby->setTexture("5huai/1/wa" + petNumber() + "_" + std::to_string(data.getPetWa()) + ".png");
        Node* group = room::childByTag(device, data.getPetWa());
        if (group) group->setOpacity(room::kDone);
        room::startPulse(room::child(group, "xianquan1"));
    }
    return true;
}

// Since the state lives in the room's nodes and not in the drag, a step worked on over several
// drags still counts. An unknown or null tool is never done.
bool MaternityToolView::isStepDone(const Node* tool) const {
    Node* pet = petNode();
    if (is(tool, "maojin")) return room::hasOpacity(roomNode("han"), room::kWiped);
    if (is(tool, "guamaodao")) return room::hasOpacity(room::child(pet, "pi"), room::kDone);
    if (is(tool, "xiaodushui")) return room::hasOpacity(room::child(pet, "xiaodushui"), room::kDone);
    if (is(tool, "zhenguan")) return room::hasOpacity(room::child(pet, "zhenguan"), room::kDone);
    if (is(tool, "ouheji")) return room::hasOpacity(roomNode("ouheji"), room::kDone);
    if (is(tool, "BC")) return room::hasOpacity(roomNode("ouheji"), room::kWiped);
    if (is(tool, "yangqizhao")) return room::hasOpacity(roomNode("yangqizhao"), room::kDone);
    if (is(tool, "jieshengqi")) return room::hasOpacity(roomNode("jieshengyiqi"), room::kDone);
    return false;
}

void MaternityToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* tool = getDropNode();
    if (!tool) return;
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    effects->removeMoveHead();
    effects->removeCricleHead();
    playPetVoice();
    // The step is judged on release, so a target finished in mid-drag hands over nothing until the
    // finger lifts. Both the tray and the tool are held weakly, as either may be gone when the
    // delayed call comes.
    if (isStepDone(tool)) {
        engine::WeakPtr<MaternityToolView> self(this);
        engine::WeakPtr<Node> held(tool);
        handOverLater(tool, [self, held] {
            if (self.get() && held.get()) self->onHandOver(held.get());
        });
    }
    if (Node* fur = room::child(petNode(), "mao_lizhi")) fur->setVisible(false);
    onDropEnd(touch);
}

void MaternityToolView::onHandOver(Node* tool) {
    const ToolEntry* entry = entryOf(tool);
    if (!entry) return;
    // The last tool of a group, "zhenguan" or "jieshengqi", has no successor: it is switched off
    // and the frame leaves.
    if (!entry->next) {
        setUsable(tool, false);
        sendFrameAway();
        return;
    }
    handOver(tool, room::child(tool->getParent(), entry->next));
}

void MaternityToolView::sendFrameAway() {
    if (Node* kuang = frame()) kuang->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kFrameAway)));
}
