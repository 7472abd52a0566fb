/*
 * Draws the girl's and the pet's stored items into named slots of the layout, at once or after a
 * copy of the tapped icon has flown there. Every addDressUp and addPetDress method finds its slot
 * and goes through drawOrFly: without an icon its draw method runs; with one, addListIcon starts
 * the flight, and the landing comes back through drawLanded to the same method without an icon.
 * The draw methods take no item number but read it from MoxiData, so an item has to be stored
 * before it is drawn. A separate endless action makes the girl blink.
 */
#include "scenes/saveface/SaveFaceView.h"

#include "framework/DragonBonesView.h"
#include "framework/MoxiData.h"
#include "framework/MoxiDragonBonesManager.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiListIconView.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

#include <string>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "SaveFaceView";

// picture("2/1/yifu", 5) is "2/1/yifu5.png".
std::string picture(const std::string& prefix, int number) { return prefix + std::to_string(number) + ".png"; }

// These numbers are drawn as DragonBones skeletons, the others as still pictures. The two sets
// differ: 2 and 6 are skeletons only for the dress, 3 and 7 only for the hair. A number added here
// needs its skeleton and atlas files.
bool isSkeletalDress(int n) { return n == 2 || n == 4 || n == 6 || n == 10; }
bool isSkeletalHair(int n) { return n == 3 || n == 4 || n == 7 || n == 10; }

// The slot's centre in its own units, used as a child's position: 200 x 100 gives (100, 50).
Vec2 halfSize(const Node* slot) {
    const engine::Size s = slot->getContentSize();
    return {s.width / 2.f, s.height / 2.f};
}

/// The sibling of `slot` of that name (the dress's front layer, the hair's back layer).
Node* sibling(const Node* slot, const char* name) {
    Node* parent = slot->getParent();
    Node* found = parent ? parent->getChildByName(name) : nullptr;
    if (!found) FC_LOGE(kTag, "the layout has no slot \"%s\" beside \"%s\"", name, slot->getName().c_str());
    return found;
}

void addSkeletal(Node* slot, const std::string& kind, int number) {
    DragonBonesView* view = MoxiDragonBonesManager::getActionNodeFromDragonBones(
        SaveFaceView::skeletonFile(kind, number), SaveFaceView::atlasFile(kind, number), ALIGNTYPE_NONE,
        SCALETYPE_NONE, -1);
    // Without a view the slot stays empty: the callers have already cleared it, and no still
    // picture takes its place.
    if (!view) return;
    view->setPosition(halfSize(slot));
    slot->addChild(view);
}

// A landing passes true; a plain redraw, such as the pet room's setup, passes false.
void sparkle(Node* slot, bool effect) {
    if (effect) MoxiEffectManager::getInstance().addDressUpPar(slot);
}

} // namespace

// Folder and file share one name: ("yifu", 2) gives "dragonbones/yifu2/yifu2_ske.json".
std::string SaveFaceView::skeletonFile(const std::string& kind, int number) {
    const std::string n = std::to_string(number);
    return "dragonbones/" + kind + n + "/" + kind + n + "_ske.json";
}

std::string SaveFaceView::atlasFile(const std::string& kind, int number) {
    const std::string n = std::to_string(number);
    return "dragonbones/" + kind + n + "/" + kind + n + "_tex.json";
}

// The girl sits in an outer node of the same name, so the name is looked up twice; the pet's slots
// hang directly under its node. A gap at any level ends in the log line and null, which drawOrFly
// takes as nothing to draw.
Node* SaveFaceView::getGirlSlot(const std::string& name) const {
    Node* ui = getUINode();
    Node* outer = ui ? ui->getChildByName(kGirlName) : nullptr;
    Node* girl = outer ? outer->getChildByName(kGirlName) : nullptr;
    Node* slot = girl ? girl->getChildByName(name) : nullptr;
    if (!slot) FC_LOGE(kTag, "the layout has no girl's slot \"%s\"; nothing is drawn", name.c_str());
    return slot;
}

Node* SaveFaceView::getPetSlot(const std::string& name) const {
    Node* ui = getUINode();
    Node* pet = ui ? ui->getChildByName(kPetName) : nullptr;
    Node* slot = pet ? pet->getChildByName(name) : nullptr;
    if (!slot) FC_LOGE(kTag, "the layout has no pet's slot \"%s\"; nothing is drawn", name.c_str());
    return slot;
}

// --- Drawing --------------------------------------------------------------------------------

void SaveFaceView::drawCentred(Node* slot, const std::string& prefix, int number, bool skipBelowOne, bool effect) {
    // Cleared before the number is checked, so with 0 stored drawXieZi and drawShouChi leave an
    // empty slot. The other kinds pass false for skipBelowOne and ask for a picture numbered 0
    // too, such as "2/1/wazi0.png".
    slot->removeAllChildren(true);
    if (skipBelowOne && number < 1) return;
    engine::Sprite* item = engine::Sprite::create(picture(prefix, number));
    slot->addChild(item);
    item->setPosition(halfSize(slot));
    sparkle(slot, effect);
}

// Both layers are cleared whatever the new dress is, or the front piece of dress 1 would stay with
// the next one. Only dress 1 has a front piece. Without the front slot the dress itself is still
// drawn.
void SaveFaceView::drawLianYiQun(Node* slot, bool effect) {
    Node* front = sibling(slot, "yifu_qian");
    slot->removeAllChildren(true);
    if (front) front->removeAllChildren(true);
    const int n = MoxiData::getInstance().getLianYiQun();
    if (n == 1 && front) front->addChild(engine::Sprite::create("2/1/yifu_qian1.png"));
    if (isSkeletalDress(n)) {
        addSkeletal(slot, "yifu", n);
    } else {
        slot->addChild(engine::Sprite::create(picture("2/1/yifu", n)));
    }
    sparkle(slot, effect);
}

// The back layer is a still picture for every number, also for skeletal hair: number 3 puts
// "2/1/toufa_hou3.png" in the back slot and a skeleton in the main one.
void SaveFaceView::drawTouFa(Node* slot, bool effect) {
    Node* back = sibling(slot, "toufa_hou");
    slot->removeAllChildren(true);
    if (back) back->removeAllChildren(true);
    const int n = MoxiData::getInstance().getTouFa();
    if (back) back->addChild(engine::Sprite::create(picture("2/1/toufa_hou", n)));
    if (isSkeletalHair(n)) {
        addSkeletal(slot, "toufa", n);
    } else {
        slot->addChild(engine::Sprite::create(picture("2/1/toufa", n)));
    }
    sparkle(slot, effect);
}

void SaveFaceView::drawXieZi(Node* slot, bool effect) {
    drawCentred(slot, "2/1/xie", MoxiData::getInstance().getShoe(), true, effect);
}
void SaveFaceView::drawShouChi(Node* slot, bool effect) {
    drawCentred(slot, "2/1/shouchi", MoxiData::getInstance().getShouChi(), true, effect);
}
void SaveFaceView::drawWaZi(Node* slot, bool effect) {
    drawCentred(slot, "2/1/wazi", MoxiData::getInstance().getWaZi(), false, effect);
}
void SaveFaceView::drawXiangLian(Node* slot, bool effect) {
    drawCentred(slot, "2/1/xianglian", MoxiData::getInstance().getXiangLian(), false, effect);
}
void SaveFaceView::drawErHuan(Node* slot, bool effect) {
    drawCentred(slot, "2/1/erhuan", MoxiData::getInstance().getErHuan(), false, effect);
}
void SaveFaceView::drawTouShi(Node* slot, bool effect) {
    drawCentred(slot, "2/1/toushi", MoxiData::getInstance().getTouShi(), false, effect);
}
void SaveFaceView::drawPetXie(Node* slot, bool effect) {
    drawCentred(slot, "7/1/xie", MoxiData::getInstance().getPetXie(), false, effect);
}
void SaveFaceView::drawPetJingQuan(Node* slot, bool effect) {
    drawCentred(slot, "7/1/jingquan", MoxiData::getInstance().getPetJingQuan(), false, effect);
}
void SaveFaceView::drawPetYiFu(Node* slot, bool effect) {
    drawCentred(slot, "7/1/yifu", MoxiData::getInstance().getPetYiFu(), false, effect);
}
void SaveFaceView::drawPetTouShi(Node* slot, bool effect) {
    drawCentred(slot, "7/1/toushi", MoxiData::getInstance().getPetTouShi(), false, effect);
}
void SaveFaceView::drawPetWeiBa(Node* slot, bool effect) {
    drawCentred(slot, "7/1/weiba", MoxiData::getInstance().getPetWeiBa(), false, effect);
}

// A flight leaves the old item in the slot until the copy lands. effect counts only without an
// icon, since the landing asks for the sparkle itself; x and y count only with one.
void SaveFaceView::drawOrFly(Node* slot, bool effect, MoxiListIconView* icon, float x, float y, const char* key,
                             void (SaveFaceView::*draw)(Node*, bool)) {
    if (!slot) return;
    if (icon) {
        addListIcon(slot, icon, x, y, key);
        return;
    }
    (this->*draw)(slot, effect);
}

void SaveFaceView::addDressUpLianYiQun(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("yifu"), effect, icon, x, y, "lianyiqun", &SaveFaceView::drawLianYiQun);
}
void SaveFaceView::addDressUpTouFa(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("toufa"), effect, icon, x, y, "toufa", &SaveFaceView::drawTouFa);
}
void SaveFaceView::addDressUpXieZi(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("xie"), effect, icon, x, y, "xiezi", &SaveFaceView::drawXieZi);
}
void SaveFaceView::addDressUpShouChi(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("shouchi"), effect, icon, x, y, "shouchi", &SaveFaceView::drawShouChi);
}
void SaveFaceView::addDressUpWaZi(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("wazi"), effect, icon, x, y, "wazi", &SaveFaceView::drawWaZi);
}
void SaveFaceView::addDressUpXiangLian(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("xianglian"), effect, icon, x, y, "xianglian", &SaveFaceView::drawXiangLian);
}
void SaveFaceView::addDressUpErHuan(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("erhuan"), effect, icon, x, y, "erhuan", &SaveFaceView::drawErHuan);
}
void SaveFaceView::addDressUpTouShi(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getGirlSlot("toushi"), effect, icon, x, y, "toushi", &SaveFaceView::drawTouShi);
}
void SaveFaceView::addPetDressXie(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getPetSlot("xie"), effect, icon, x, y, "petxie", &SaveFaceView::drawPetXie);
}
void SaveFaceView::addPetDressJingQuan(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getPetSlot("jingquan"), effect, icon, x, y, "jingquan", &SaveFaceView::drawPetJingQuan);
}
void SaveFaceView::addPetDressYiFu(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getPetSlot("yifu"), effect, icon, x, y, "petyifu", &SaveFaceView::drawPetYiFu);
}
void SaveFaceView::addPetDressTouShi(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getPetSlot("toushi"), effect, icon, x, y, "pettoushi", &SaveFaceView::drawPetTouShi);
}
void SaveFaceView::addPetDressWeiBa(bool effect, MoxiListIconView* icon, float x, float y) {
    drawOrFly(getPetSlot("weiba"), effect, icon, x, y, "petweiba", &SaveFaceView::drawPetWeiBa);
}

bool SaveFaceView::drawLanded(const std::string& key) {
    using Draw = void (SaveFaceView::*)(bool, MoxiListIconView*, float, float);
    struct Landing {
        const char* key;
        Draw draw;
    };
    // Girl and pet share this table, so their keys must stay distinct: "toushi" is the girl's,
    // "pettoushi" the pet's. Each key must equal the one its method passes to drawOrFly; with a
    // key not found here the flight would end with the old item still in the slot.
    static constexpr Landing kLandings[] = {
        {"lianyiqun", &SaveFaceView::addDressUpLianYiQun}, {"toufa", &SaveFaceView::addDressUpTouFa},
        {"xiezi", &SaveFaceView::addDressUpXieZi},         {"shouchi", &SaveFaceView::addDressUpShouChi},
        {"wazi", &SaveFaceView::addDressUpWaZi},           {"xianglian", &SaveFaceView::addDressUpXiangLian},
        {"erhuan", &SaveFaceView::addDressUpErHuan},       {"toushi", &SaveFaceView::addDressUpTouShi},
        {"petxie", &SaveFaceView::addPetDressXie},         {"jingquan", &SaveFaceView::addPetDressJingQuan},
        {"petyifu", &SaveFaceView::addPetDressYiFu},       {"pettoushi", &SaveFaceView::addPetDressTouShi},
        {"petweiba", &SaveFaceView::addPetDressWeiBa},
    };
    for (const Landing& landing : kLandings) {
        // The null icon makes the call below draw; passing one would start another flight.
        if (key == landing.key) {
            (this->*landing.draw)(true, nullptr, 0.f, 0.f);
            return true;
        }
    }
    return false;
}

// --- Fly-in ---------------------------------------------------------------------------------

void SaveFaceView::addListIcon(Node* slot, MoxiListIconView* icon, float x, float y, const std::string& key) {
    if (!slot || !icon) return;
    MoxiEffectLayer* layer = MoxiEffectLayer::getInstance();
    if (!layer) return;
    engine::Sprite* copy = engine::Sprite::create(icon->getFileName());
    layer->addChild(copy);
    copy->setPosition(layer->convertToNodeSpace(Vec2{x, y}));
    // The copy is a child of the effect layer and not of the scaled layout, so it gets the
    // screen's scale itself.
    copy->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));

    // Two full turns of two half turns each, run beside the move below. RotateTo aims at absolute
    // angles, so the reset to 0 gives the second round the same start as the first.
    copy->runAction(engine::Repeat::create(
        engine::Sequence::createWith(engine::RotateTo::create(kHalfTurnSeconds, 180.f),
                                     engine::RotateTo::create(kHalfTurnSeconds, 360.f),
                                     engine::CallFuncN::create([](Node* n) { n->setRotation(0.f); })),
        2));

    // The target is fixed now: the slot may move (a dragged girl) but the copy goes where it was.
    const Vec2 target = layer->convertToNodeSpace(MoxiScreenManager::getScreenNodePosition(slot));
    // The copy lives on the effect layer, which outlasts the view: it must not keep the view.
    engine::WeakPtr<SaveFaceView> self(this);
    // The new item is drawn before the copy is removed, so there is no gap between them. If the
    // view is gone the copy is still removed, as it belongs to the layer. If another item of the
    // same kind is stored during the flight, this landing draws that one.
    copy->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(kFlightSeconds, target), engine::CallFuncN::create([self, key](Node* landed) {
            if (SaveFaceView* view = self.get()) view->drawLanded(key);
            landed->removeFromParent(true);
        })));
}

// Each round takes 2.1 s: "biyan" is hidden for 2 s and shown for 0.1 s. The action does not end
// by itself, so call this once per view; a second call adds another loop that switches the same
// node. If a node is missing, the loop runs without effect.
void SaveFaceView::runGirlBlink() {
    Node* girl = getUINode() ? getUINode()->getChildByName(kGirlName) : nullptr;
    girl = girl ? girl->getChildByName(kGirlName) : nullptr;
    Node* face = girl ? girl->getChildByName("face") : nullptr;
    // Held weakly: the loop runs on the view and must not keep the node alive or use it once it is
    // gone.
    engine::WeakPtr<Node> eye(face ? face->getChildByName("biyan") : nullptr);
    runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        engine::CallFunc::create([eye] {
            if (Node* n = eye.get()) n->setVisible(false);
        }),
        engine::DelayTime::create(2.f), engine::CallFunc::create([eye] {
            if (Node* n = eye.get()) n->setVisible(true);
        }),
        engine::DelayTime::create(0.1f))));
}
