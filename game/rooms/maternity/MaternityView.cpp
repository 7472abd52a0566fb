/*
 * Runs the maternity room as a chain in which each finished action callback unlocks the next
 * touch. A pushed syringe brings back the tray's second group; a closed ring path shrinks its
 * group and lets the baby grow; a grown baby opens the nest list; a baby dropped in its nest
 * raises `PetWa` and shows the next ring group. Touches are sorted by the name of the drop node:
 * "xianquan1" means a path in progress, "wa" the newborn. Node opacity doubles as state, so the
 * order in which opacities and flags change decides what the next touch may do. Delayed callbacks
 * hold weak pointers.
 */
#include "rooms/maternity/MaternityView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/common/ToolTrayView.h"
#include "rooms/maternity/MaternityListView.h"
#include "rooms/maternity/MaternityToolView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/fx/DrawNode.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

#include <new>
#include <string>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MaternityView";

// These targets are passed to `MoveTo`, so each is a position in the moved node's own parent, not
// a window point.
const Vec2 kPlungerPushed{279.73f, 389.12f};
const Vec2 kSyringeAway{1256.16f, 408.58f};
const Vec2 kFrameBack{605.79f, 516.53f};
const Vec2 kDeviceAway{1200.f, 426.01f};
const Vec2 kMaskAway{1200.f, 359.52f};
const Vec2 kDialogueIn{443.97f, 207.2f};
const Vec2 kDialogueOut{1443.97f, 207.2f};
// Where each nest spot goes once its baby lies in it: the row of nests.
const Vec2 kNestRow[] = {{111.84f, 101.98f}, {276.82f, 98.55f}, {441.79f, 98.41f}, {606.77f, 99.10f}};
// Multiplied by the screen scale in `addLine`, so the guide line keeps its proportion to the
// artwork.
constexpr float kLineHalfWidth = 3.5f;
constexpr float kDimmerScale = 10000.f;
constexpr int kBabies = 4;
// The brighter end of the blink that `onNewbornDrag` runs on a spot still without a nest.
constexpr uint8_t kSpotHint = 200;

std::string ringName(int k) { return "xianquan" + std::to_string(k); }
std::string lineName(int k) { return "xian" + std::to_string(k); }

/// The ring number k of a child named "xianquan" + k, or 0.
int ringNumber(const std::string& name) {
    // Exactly one digit may follow the prefix: "xianquan3" gives 3, while "xian3", "xianquan" and
    // "xianquan12" give 0. Callers can therefore pass any child's name and treat 0 as "not a
    // ring".
    static const std::string prefix = "xianquan";
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char digit = name.back();
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

/// The line drawn when ring k is reached. Groups of three rings draw "xian2" and "xian3" and close
/// with "xian1"; groups of four draw "xian1" to "xian3" and close with "xian4". Either way "xian3"
/// marks the last ring as reached.
std::string lineOfRing(int k, int rings) { return lineName(rings == 3 ? k : k - 1); }

// Joins the chosen pet and the baby's number: pet 2 and baby 3 give "5huai/1/wa2_3.png".
std::string babyPicture(int baby) {
    return "5huai/1/wa" + std::to_string(MoxiData::getInstance().getPet()) + "_" + std::to_string(baby) + ".png";
}

// Each baby's nest choice has its own field in `MoxiData`; a number outside 1 to 4 yields 0.
int nestOf(int baby) {
    MoxiData& data = MoxiData::getInstance();
    switch (baby) {
    case 1: return data.getPetWo1();
    case 2: return data.getPetWo2();
    case 3: return data.getPetWo3();
    case 4: return data.getPetWo4();
    default: return 0;
    }
}

// A null node or one that is not a sprite is skipped, because the cast then gives null; callers
// pass lookup results unchecked.
void setPicture(Node* node, const std::string& file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}

} // namespace

MaternityView* MaternityView::create() { return finishCreate(new (std::nothrow) MaternityView()); }

// The view's child list keeps the strip, the tray and the line alive. These weak pointers give
// null once the node is gone, so callers test the result.
MaternityListView* MaternityView::getListView() const { return listView.get(); }
MaternityToolView* MaternityView::getToolView() const { return toolView_.get(); }
engine::DrawNode* MaternityView::getLineNode() const { return lineNode.get(); }

Node* MaternityView::ui(const char* name) const { return room::child(getUINode(), name); }

Node* MaternityView::petNode() const { return room::childByTag(ui("pet"), MoxiData::getInstance().getPet()); }

Node* MaternityView::device() const { return ui("jieshengyiqi"); }

// The group follows `PetWa`, so raising that number is what switches touches to the next baby's
// rings.
Node* MaternityView::ringGroup() const { return room::childByTag(device(), MoxiData::getInstance().getPetWa()); }

Node* MaternityView::spot(int n) const { return ui(("pet_" + std::to_string(n)).c_str()); }

void MaternityView::onRun() {
    // The layouts must be in place first, since `addInItPet` and the sweat loop find their nodes
    // by name in them.
    room::addRoomLayouts(this, kBackground, kRoom);

    if (MaternityListView* list = MaternityListView::create()) {
        listView = list;
        addChild(list);
        list->setVisible(false);
    }
    // The tray lies above the strip.
    if (MaternityToolView* tray = MaternityToolView::create()) {
        toolView_ = tray;
        addChild(tray);
    }
    addInItPet();
    room::addLoopAtCentre(ui("han"), kSweatSkeleton, kSweatAtlas);
}

// Sets the opacities that the touch handlers later compare against. Missing nodes are skipped one
// by one, so an absent part does not stop the rest from being reset.
void MaternityView::addInItPet() {
    const int pet = MoxiData::getInstance().getPet();
    if (Node* pets = ui("pet")) {
        for (Node* each : pets->getChildren()) {
            if (Node* fur = room::child(each, "mao_lizhi")) fur->setVisible(false);
            // The fur node is hidden on every pet, but only the chosen one gets its parts reset
            // and its eyes blinking; the others are set to `kPresent` as a whole.
            if (each->getTag() != pet) {
                each->setOpacity(room::kPresent);
                continue;
            }
            for (const char* part : {"duzi_", "tui_", "pi", "xiaodushui", "zhenguan"})
                if (Node* n = room::child(each, part)) n->setOpacity(room::kPresent);
            room::startEyeBlink(this, room::path(each, {"tou", "biyan"}));
        }
    }
    for (const char* name : {"yangqizhao", "yangqizhao_", "BC", "jieshengyiqi"})
        if (Node* n = ui(name)) n->setOpacity(room::kPresent);
    // The progress bar and the newborn are hidden by scale, not opacity; `onBirth` grows "wa" back
    // to 1.
    if (Node* bar = ui("jindutiao")) bar->setScale(0.f);
    if (Node* gel = ui("ouheji")) gel->setOpacity(room::kPresent);
    if (Node* baby = ui("wa")) baby->setScale(0.f);
    for (int n = 1; n <= kBabies; ++n)
        if (Node* s = spot(n)) s->setOpacity(room::kPresent);
    if (Node* veil = ui("hui")) veil->setOpacity(room::kPresent);
    if (Node* breath = ui("huxi")) breath->setVisible(false);
    if (Node* rings = device()) {
        for (Node* group : rings->getChildren()) {
            // A path can start only in a group at `kDone`, so all groups begin locked.
            // `onNewbornPlaced` opens those of babies 2 to 4.
            group->setOpacity(room::kPresent);
            // A group of three rings has no "xian4": a line that is not there is skipped.
            for (int k = 1; k <= 4; ++k)
                if (Node* line = room::child(group, lineName(k))) line->setOpacity(room::kPresent);
        }
    }
}

bool MaternityView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touch) return false;
    const Vec2 at = touch->getLocation();
    Node* syringe = room::child(petNode(), "zhenguan");
    // A push does not claim the touch by itself: the checks below still run, and the result is
    // false unless one of them matches.
    if (room::hasOpacity(syringe, room::kDone) && getIsClickNode(room::child(syringe, "tuizhen"), at)) onPushSyringe();

    // The first ring starts a path only once the delivery device is placed and this baby's group
    // is shown: before that the rings are there but unseen, and still hit. Nor while a closed
    // path's group shrinks before its birth: no baby waits for a path then.
    Node* group = ringGroup();
    Node* firstRing = room::child(group, ringName(1));
    // `IsAddTu` is false from the closing of a path until the baby has finished growing.
    if (IsAddTu && MoxiData::getInstance().getPetWa() >= 1 && room::hasOpacity(device(), room::kDone) &&
        room::hasOpacity(group, room::kDone) && room::hasOpacity(firstRing, room::kDone) && getIsClickNode(firstRing, at)) {
        onRingStart(touch, firstRing, group);
        return true;
    }
    if (getIsClickNode(ui("wa"), at)) {
        onNewbornDrag(touch);
        return true;
    }
    return false;
}

void MaternityView::onPushSyringe() {
    Node* pet = petNode();
    Node* syringe = room::child(pet, "zhenguan");
    // 254 is no longer `kDone`, so the test in `onTouchBegan` fails from here on and the syringe
    // can be pushed only once. It has to change before the animations start.
    syringe->setOpacity(kSyringeUsed);
    MoxiEffectLayer::getInstance()->removeClickHead();
    if (Node* plunger = room::child(syringe, "tuizhen")) {
        engine::WeakPtr<Node> tip(room::child(syringe, "zhenguan"));
        plunger->runAction(engine::Sequence::createWith(engine::MoveTo::create(0.5f, kPlungerPushed), engine::CallFunc::create([tip] {
            if (Node* t = tip.get()) MoxiEffectManager::getInstance().addFinishedPar(t);
        })));
    }
    if (Node* liquid = room::child(syringe, "yaoye")) liquid->runAction(engine::FadeTo::create(0.5f, room::kPresent));

    engine::WeakPtr<MaternityView> self(this);
    // The one-second wait lets the half-second plunger and liquid animations finish first; the
    // syringe then leaves, and the tray is called back 1.5 seconds after the push.
    syringe->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(1.f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kSyringeAway)),
        engine::CallFunc::create([self] {
            MaternityView* view = self.get();
            if (!view) return;
            // Looked up again instead of captured, because the callback runs long after the push
            // and the nodes may have changed by then.
            Node* mother = view->petNode();
            for (const char* layer : {"pi", "xiaodushui"})
                if (Node* n = room::child(mother, layer)) n->setOpacity(room::kPresent);
            // The tray comes back with its second group, the gel first.
            MaternityToolView* tray = view->getToolView();
            // The room's own weak pointer shows that the tray still lives, and the comparison
            // shows that it is the one last published. The global pointer is only compared, never
            // dereferenced.
            if (!tray || tray != MaternityToolViewInstance) {
                FC_LOGE(kTag, "the room has no tray to bring back");
                return;
            }
            Node* kuang = tray->frame();
            if (!kuang) return;
            // The groups are swapped while the frame is still away, before it starts to slide in.
            if (Node* first = room::child(kuang, "tool1")) first->setVisible(false);
            if (Node* second = room::child(kuang, "tool2")) second->setVisible(true);
            engine::WeakPtr<Node> gel(room::path(kuang, {"tool2", "ouheji"}));
            kuang->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, kFrameBack)),
                                                          engine::CallFunc::create([gel] {
                                                              Node* g = gel.get();
                                                              if (!g) return;
                                                              MoxiEffectManager::getInstance().addFinishedPar(g);
                                                              // The gel becomes usable only when the frame has
                                                              // arrived, so it cannot be picked up during the
                                                              // slide.
                                                              ToolTrayView::setUsable(g, true);
                                                          })));
        })));
}

void MaternityView::onRingStart(engine::Touch* touch, Node* firstRing, Node* group) {
    // The guide line starts where the finger landed, not at the ring's centre.
    linePoint = touch->getLocation();
    setDropNode(firstRing);
    // Stopping the pulse can leave the ring at an in-between size, hence the reset to 1. The pulse
    // moves on to ring 2 to show where to go next.
    firstRing->stopAllActions();
    firstRing->setScale(1.f);
    room::startPulse(room::child(group, ringName(2)));
    onDropBegin(touch, "touming.png", true, false);
}

void MaternityView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* drop = getDropNode();
    if (!drop || !touch) return;
    if (drop->getName() == ringName(1) && IsAddTu) {
        addTu(touch);
        addLine(touch);
        // `addTu` may just have closed the path and taken the drop away; there is then nothing
        // left to move. The `addLine` call in between draws nothing, as `IsAddTu` is already
        // false.
        if (!getDropNode()) return;
    } else if (drop->getName() == "wa") {
        onNestTest(touch);
    }
    onDropMove(touch);
}

// Tests the finger against every child of the current group on each move. A hit on ring 2 or
// higher moves the line's start there, dims the ring before it, draws the line between them and
// pulses the next ring; the last ring sends the pulse back to ring 1.
void MaternityView::addTu(engine::Touch* touch) {
    if (!IsAddTu || !touch) return;
    Node* group = ringGroup();
    if (!group) return;
    // Baby 1 has a group of three rings, the others four.
    const int rings = MoxiData::getInstance().getPetWa() == 1 ? 3 : 4;
    const Vec2 at = touch->getLocation();
    // A copy: the steps start actions, not changes of the group's children, but the walk must not
    // depend on that.
    const std::vector<Node*> children = group->getChildren();
    for (Node* ring : children) {
        if (!getIsClickNode(ring, at)) continue;
        const int k = ringNumber(ring->getName());
        if (k == 1) {
            // The finger starts on ring 1, so a hit there counts only once "xian3" is drawn. With
            // three rings, ring 2 draws "xian2" and ring 3 "xian3"; with four, rings 2, 3 and 4
            // draw "xian1", "xian2" and "xian3". In both cases returning to ring 1 then closes the
            // path.
            if (room::hasOpacity(room::child(group, lineName(3)), room::kDone)) {
                onPathClosed(group, rings);
                return;
            }
            continue;
        }
        if (k < 2 || k > rings) continue;
        // Repeated while the finger stays in the ring, so the line starts from the last point
        // inside it.
        linePoint = at;
        ring->stopAllActions();
        ring->setScale(1.f);
        if (Node* passed = room::child(group, ringName(k - 1))) passed->setOpacity(kRingPassed);
        if (Node* line = room::child(group, lineOfRing(k, rings))) line->setOpacity(room::kDone);
        room::startPulse(room::child(group, ringName(k == rings ? 1 : k + 1)));
    }
}

void MaternityView::onPathClosed(Node* group, int rings) {
    // Cleared first so that neither `addTu` nor `addLine` acts again during the same move. Taking
    // the drop copy ends the drag, so lifting the finger does not reach `onPathAbort`, which would
    // wipe the finished drawing.
    IsAddTu = false;
    removeLine();
    room::takeDropCopy(this);
    if (rings == 3) {
        if (Node* line = room::child(group, lineName(1))) line->setOpacity(room::kDone);
    } else {
        if (Node* line = room::child(group, lineName(4))) line->setOpacity(room::kDone);
        if (Node* last = room::child(group, ringName(4))) last->setOpacity(kRingPassed);
    }
    engine::WeakPtr<MaternityView> self(this);
    // The finished shape stays for 0.2 seconds, shrinks for 0.5, and only then does the baby
    // appear.
    group->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.2f), engine::ScaleTo::create(0.5f, 0.f),
                                                  engine::CallFunc::create([self] {
                                                      if (MaternityView* view = self.get()) view->onBirth();
                                                  })));
}

void MaternityView::onBirth() {
    Node* baby = ui("wa");
    if (!baby) return;
    engine::WeakPtr<MaternityView> self(this);
    baby->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.f)),
                                                 engine::CallFunc::create([self] {
                                                     MaternityView* view = self.get();
                                                     if (!view) return;
                                                     // One burst per birth: the flag is spent here and
                                                     // set again by `onNewbornPlaced`.
                                                     if (view->IsChuShengPar) {
                                                         view->IsChuShengPar = false;
                                                         view->addchushengPar(view->ui("wa"));
                                                     }
                                                     view->onAddList(MATERNITY_LIST_NEST);
                                                     // Both flags are set only once the baby is fully
                                                     // grown: from now on a nest may be chosen, and the
                                                     // next path is no longer held back by this one.
                                                     view->IsAddWo = true;
                                                     view->IsAddTu = true;
                                                 })));
}

void MaternityView::addchushengPar(Node* node) {
    if (!node) return;
    engine::ParticleSystem* burst = engine::ParticleSystem::create("texiao1.plist");
    burst->setName("mao_lizhi");
    const engine::Size size = node->getContentSize();
    // The centre in the node's own coordinates: a 100 by 80 node puts the burst at (50, 40). As a
    // child it follows the baby until `onNewbornDrag` removes it.
    burst->setPosition(size.width / 2.f, size.height / 2.f);
    node->addChild(burst, 1);
    onPlayEffect("lingling.mp3");
}

// Creates the draw node on first use and clears it before each redraw, so just one segment shows,
// from `linePoint` to the finger.
void MaternityView::addLine(engine::Touch* touch) {
    if (!IsAddTu || !touch) return;
    engine::DrawNode* line = lineNode.get();
    if (!line) {
        line = engine::DrawNode::create();
        addChild(line);
        lineNode = line;
    }
    line->clear();
    // Both ends are window points; the view may sit lifted over the banner.
    line->drawSegment(convertToNodeSpace(linePoint), convertToNodeSpace(touch->getLocation()),
                      MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * kLineHalfWidth,
                      engine::Color4F(1.f, 0.f, 0.f, 1.f));
}

void MaternityView::removeLine() {
    if (engine::DrawNode* line = lineNode.get()) {
        line->clear();
        line->removeFromParent(true);
    }
    // With the pointer empty, the next path makes a new draw node.
    lineNode.reset();
}

void MaternityView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* drop = getDropNode();
    if (!drop) return;
    // A drop node still named as ring 1 means the finger lifted before the path closed, so the
    // attempt is undone.
    if (drop->getName() == ringName(1)) {
        onPathAbort();
    } else if (drop->getName() == "wa") {
        onNewbornRelease();
    }
    onDropEnd(touch);
}

// Restarts the drawing: lines go back to `kPresent`, rings to `kDone`, and the first ring pulses
// again. It walks every group but leaves each group's own opacity alone, so groups whose turn has
// not come stay locked.
void MaternityView::onPathAbort() {
    removeLine();
    Node* rings = device();
    if (!rings) return;
    for (Node* group : rings->getChildren()) {
        for (Node* part : group->getChildren()) {
            const std::string& name = part->getName();
            const int k = ringNumber(name);
            if (k == 0) {
                for (int line = 1; line <= 4; ++line)
                    if (name == lineName(line)) part->setOpacity(room::kPresent);
                continue;
            }
            if (k > 4) continue;
            // One of these rings may be pulsing as the next target; after a reset only the first
            // ring should pulse.
            if (k >= 2) part->stopAllActions();
            part->setOpacity(room::kDone);
            if (k == 1) room::startPulse(part);
        }
    }
}

void MaternityView::onAddList(int list) {
    setCurrentList(list);
    if (MaternityListView* strip = listView.get()) strip->onAddList(list);
}

void MaternityView::onNewbornDrag(engine::Touch* touch) {
    Node* baby = ui("wa");
    // Removes the birth burst, which was added as a child of the baby, before the drag begins.
    baby->removeAllChildren(true);
    setDropNode(baby);
    onDropBegin(touch, "", false, false);
    const int wa = MoxiData::getInstance().getPetWa();
    for (int n = 1; n <= kBabies; ++n) {
        Node* s = spot(n);
        // Only a spot still at `kPresent`, meaning no nest has been chosen for it, blinks as a
        // hint, in a one-second cycle. A spot filled by `addWo` is at `kDone` and stays steady.
        if (s && s->getTag() == wa && room::hasOpacity(s, room::kPresent)) {
            s->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
                engine::FadeTo::create(0.5f, kSpotHint), engine::FadeTo::create(0.5f, room::kPresent))));
        }
    }
    // For the fourth baby the strip is put away as soon as the drag begins, provided its nest has
    // been chosen.
    if (wa == kBabies && room::hasOpacity(spot(kBabies), room::kDone))
        if (MaternityListView* strip = listView.get()) strip->onListVisible(false);
}

void MaternityView::addWo() {
    // Open from the end of a birth until the baby lies in a nest; in between, the choice can be
    // changed as often as wanted, each call repainting the spot.
    if (!IsAddWo) return;
    const int wa = MoxiData::getInstance().getPetWa();
    Node* s = spot(wa);
    if (!s) {
        FC_LOGE(kTag, "no nest spot for baby %d", wa);
        return;
    }
    if (Node* inNest = room::child(s, "wa")) {
        // `onNestTest` accepts only a spot whose inner "wa" is at `kPresent`, so this marks the
        // nest as ready for the baby while already giving it the right picture.
        inNest->setOpacity(room::kPresent);
        setPicture(inNest, babyPicture(wa));
    }
    setPicture(s, "5huai/2/wo" + std::to_string(nestOf(wa)) + ".png");
    // The hint blink repeats forever and would overwrite the opacity set next.
    s->stopAllActions();
    s->setOpacity(room::kDone);
    s->setScale(0.f);
    // Two quick uneven stretches give a squash effect; the nest settles at scale 0.5.
    s->runAction(engine::Sequence::createWith(engine::ScaleTo::create(0.1f, 0.4f, 0.1f), engine::ScaleTo::create(0.1f, 0.2f, 0.4f),
                                              engine::ScaleTo::create(0.1f, 0.5f)));
    MoxiEffectManager::getInstance().addDressUpPar(s);
}

void MaternityView::onNestTest(engine::Touch* touch) {
    const Vec2 at = touch->getLocation();
    for (int n = 1; n <= kBabies; ++n) {
        Node* s = spot(n);
        Node* inNest = room::child(s, "wa");
        // Runs on every move of the drag. Setting the inner "wa" to `kDone` below makes this test
        // fail afterwards, so one baby cannot be placed twice in the same spot.
        if (!getIsClickNode(inNest, at) || !room::hasOpacity(inNest, room::kPresent)) continue;
        const int pet = MoxiData::getInstance().getPet();
        if (pet == 1 || pet == 2) onPlayEffect("goujiao.mp3");
        if (pet == 3 || pet == 4) onPlayEffect("maojiao.mp3");
        IsAddWo = false;
        if (MaternityListView* strip = listView.get()) strip->onListVisible(false);
        // The drag itself is not ended here: the copy and the original are only put out of sight,
        // and the finger's release still runs through `onTouchEnded`.
        if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
        if (Node* baby = ui("wa")) baby->setScale(0.f);
        inNest->setOpacity(room::kDone);
        engine::WeakPtr<MaternityView> self(this);
        // Spots count from 1 and the table from 0: spot 2 uses entry 1 and moves to (276.82,
        // 98.55).
        s->runAction(engine::Sequence::createWith(engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kNestRow[n - 1])),
                                                  engine::CallFunc::create([self, n] {
                                                      if (MaternityView* view = self.get()) view->onNewbornPlaced(n);
                                                  })));
        return;
    }
}

// Prepares the next birth once the nest has reached the row. After spot 1, `PetWa` becomes 2, "wa"
// takes baby 2's picture while scaled to 0, and the group tagged 2 is shown with its first ring
// pulsing. After spot 4 the room ends instead.
void MaternityView::onNewbornPlaced(int n) {
    if (n >= kBabies) {
        onRoomEnd();
        return;
    }
    MoxiEffectManager::getInstance().addFinishedPar(spot(n));
    MoxiData& data = MoxiData::getInstance();
    data.setPetWa(n + 1);
    setPicture(ui("wa"), babyPicture(n + 1));
    Node* group = room::childByTag(device(), n + 1);
    if (group) group->setOpacity(room::kDone);
    room::startPulse(room::child(group, ringName(1)));
    IsChuShengPar = true;
}

void MaternityView::onNewbornRelease() {
    const int wa = MoxiData::getInstance().getPetWa();
    for (int n = 1; n <= kBabies; ++n) {
        Node* s = spot(n);
        // A spot at `kDone` holds a chosen nest and is kept. Otherwise the blink is stopped and
        // the opacity put back to `kPresent`, which the next drag needs in order to blink it
        // again.
        if (s && s->getTag() == wa && !room::hasOpacity(s, room::kDone)) {
            s->stopAllActions();
            s->setOpacity(room::kPresent);
        }
    }
}

void MaternityView::onRoomEnd() {
    if (Node* breath = ui("huxi")) breath->setVisible(false);
    MoxiEffectManager::getInstance().addFinishedPar(spot(kBabies));
    addShouShen();
    if (Node* rings = device()) rings->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kDeviceAway)));
    if (Node* mask = ui("yangqizhao")) mask->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kMaskAway)));
    // Closing the eyes, the announcement and the dialogue are skipped if "next" is already
    // showing, so they do not run a second time.
    if (room::isNextShown()) return;
    room::closeEyes(this, room::path(petNode(), {"tou", "biyan"}));
    room::announceTreatmentDone();
    addJuQing();
}

// Swaps two pairs of layers: the pregnant belly and legs are made invisible, and their slim
// counterparts, held at `kPresent` since `addInItPet`, go to `kDone`.
void MaternityView::addShouShen() {
    Node* pet = petNode();
    for (const char* pregnant : {"duzi", "tui"})
        if (Node* n = room::child(pet, pregnant)) n->setVisible(false);
    for (const char* slim : {"duzi_", "tui_"})
        if (Node* n = room::child(pet, slim)) n->setOpacity(room::kDone);
}

void MaternityView::addJuQing() {
    Node* veil = ui("hui");
    if (veil) {
        veil->runAction(engine::FadeTo::create(0.5f, room::kDone));
        // The factor is applied to the current scale, so it enlarges the veil again on each call;
        // `onRoomEnd` calls this only while "next" is not yet shown.
        veil->setScale(veil->getScaleX() * kDimmerScale, veil->getScaleY() * kDimmerScale);
    }
    Node* dialogue = ui("duihuakuang");
    if (!dialogue) return;
    for (Node* part : dialogue->getChildren())
        if (auto* text = dynamic_cast<engine::Label*>(part)) text->setString(kThanks);
    engine::WeakPtr<Node> held(veil);
    // The line slides in for 0.5 seconds, stays for 1 and slides out for 0.5, so the veil starts
    // to clear after 2 seconds.
    dialogue->runAction(engine::Sequence::createWith(
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, kDialogueIn)), engine::DelayTime::create(1.f),
        engine::EaseBackIn::create(engine::MoveTo::create(0.5f, kDialogueOut)), engine::CallFunc::create([held] {
            if (Node* v = held.get()) v->runAction(engine::FadeTo::create(0.5f, room::kPresent));
        })));
}
