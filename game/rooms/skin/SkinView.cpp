/*
 * Sets up the room and plays the parts of the treatment that happen outside the tray: flicking the
 * germs away and cutting the pattern. Both use the one drop node, so the name of the held node
 * decides how moves and releases are handled. The fifth removed germ calls back into the tray to
 * make the laser usable, and a scissors release with the fur fully wiped ends the room with the
 * dialogue. Steps that finish later run as actions whose callbacks hold weak pointers, because the
 * room can go away before they fire.
 */
#include "rooms/skin/SkinView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/skin/SkinListView.h"
#include "rooms/skin/SkinToolView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiDrawManager.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kTag = "SkinView";

constexpr float kGermPopIn = 0.2f;
constexpr float kGermStep = 1.f;
constexpr float kGermRest = 1.f;
constexpr int kGermRange = 50;

// Where a flicked germ flies, in window coordinates.
constexpr Vec2 kFlickLeft{-100.f, 497.45f};
constexpr Vec2 kFlickRight{794.f, 497.45f};
// Taken when the finger's y has fallen, so the flight carries on to y -100; kFlickDown is taken
// when y has risen and carries on to 1200.
constexpr Vec2 kFlickUp{315.53f, -100.f};
constexpr Vec2 kFlickDown{315.53f, 1200.f};

constexpr Vec2 kDetectorAway{1341.f, 388.87f};
constexpr float kDetectorLeave = 1.f;

constexpr float kScissorsChosenScale = 1.5f;
constexpr float kRockHalf = 0.5f;
constexpr float kRockAngle = 20.f;

constexpr Vec2 kDialogueShown{443.97f, 207.2f};
constexpr Vec2 kDialogueAway{1443.97f, 207.2f};
constexpr float kDialogueSlide = 0.5f;
constexpr float kDialogueRead = 1.f;

// The pattern must hold exactly one %d. numbered("ui/mao%d.png", 2) gives "ui/mao2.png"; a result
// longer than 63 characters would be cut off.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

} // namespace

SkinView* SkinView::create() { return finishCreate(new (std::nothrow) SkinView()); }

Vec2 SkinView::germHome(int tag) {
    static constexpr Vec2 homes[kGermCount] = {
        {323.62f, 340.24f}, {392.24f, 297.54f}, {390.74f, 404.53f}, {224.76f, 287.96f}, {237.86f, 406.94f}};
    if (tag < 1 || tag > kGermCount) return {};
    return homes[tag - 1];
}

void SkinView::addFurParticles(Sprite* copy) {
    if (!copy) return;
    auto* fur = engine::ParticleSystem::create(kFurParticles);
    // The tray finds the particles on the razor's copy by this name, while onCutMoved takes the
    // first child of the scissors' copy, so nothing else may be added to that copy ahead of them.
    fur->setName(kFurParticleName);
    fur->setTexture(
        engine::TextureCache::getInstance().addImage(numbered(kFurPicturePattern, MoxiData::getInstance().getPet())));
    fur->setVisible(false);
    copy->addChild(fur, -1);
    const engine::Size size = copy->getContentSize();
    fur->setPosition(size.width * 0.2f, size.height * 0.6f);
}

SkinListView* SkinView::getSkinList() const { return skinList.get(); }

Node* SkinView::uiChild(const char* name) const { return room::child(getUINode(), name); }

Node* SkinView::petLayer(const char* name) const { return room::child(getPetNode(), name); }

void SkinView::onRun() {
    room::addRoomLayouts(this, kBackgroundLayout, kLayout);

    if (SkinToolView* tray = SkinToolView::create()) {
        addChild(tray);
    } else {
        FC_LOGE(kTag, "the tool tray could not be made; the room cannot be played");
    }

    // Needs the UI node, so it follows addRoomLayouts. It also sets the pet node that the tray's
    // tools work on.
    addInItPet();

    // Stays empty and hidden until the scissors tool fills it.
    if (SkinListView* list = SkinListView::create()) {
        skinList = list;
        addChild(list);
        list->setVisible(false);
    } else {
        FC_LOGE(kTag, "the pattern list could not be made");
    }
}

void SkinView::onExit() {
    MoxiDropView::onExit();
    MoxiDrawManager::getInstance().onClearDrawImage(kWorkingPicture);
}

void SkinView::addInItPet() {
    // A visit cuts the default pattern until a pattern is chosen in it, whatever an earlier visit
    // chose.
    MoxiData::getInstance().setHuaWen(kDefaultPattern);
    const int pet = MoxiData::getInstance().getPet();
    if (Node* pets = uiChild("pet")) {
        room::showChosenPet(pets, pet, [this](Node* node) {
            // "ban" is not in this list: the spots keep the opacity the layout gives them, and the
            // laser steps down from there.
            for (const char* layer : {"yaogao", "hong", "pi", "mao"}) {
                if (Node* n = room::child(node, layer)) n->setOpacity(room::kPresent);
            }
            room::startEyeBlink(this, room::path(node, {"tou", "biyan"}));
        });
    } else {
        FC_LOGE(kTag, "the layout has no \"pet\"");
    }

    if (Node* germs = uiChild(kGermName)) {
        for (Node* germ : germs->getChildren()) germ->setScale(0.f);
    }
    if (Node* n = uiChild("hui")) n->setOpacity(room::kPresent);
    if (Node* n = uiChild("jindutiao")) n->setScale(0.f);
    // This opacity is what the tray tests to let the detector work once.
    if (Node* n = uiChild("yiqi")) n->setOpacity(room::kPresent);
    if (Node* n = uiChild(kScissorsName)) n->setScale(0.f);
    if (Node* n = uiChild("hui_")) n->setOpacity(room::kPresent);
    if (Node* n = uiChild("xin")) n->setVisible(false);

    // Set only here, so the callback above has to use the node it is handed and cannot go through
    // petLayer.
    petNode = room::childByTag(uiChild("pet"), pet);
    if (!petNode) FC_LOGE(kTag, "\"pet\" has no node for pet %d", pet);
}

void SkinView::AddXiJun() {
    Node* germs = uiChild(kGermName);
    if (!germs) {
        FC_LOGE(kTag, "the layout has no germs \"xijun\"");
        return;
    }
    // Each child of the group pops in, but only those tagged 1 to 5 have a home and start to
    // wander.
    for (Node* germ : germs->getChildren()) germ->runAction(engine::ScaleTo::create(kGermPopIn, 1.f));
    for (int tag = 1; tag <= kGermCount; ++tag) {
        if (Node* germ = germs->getChildByTag(tag)) startWandering(germ, tag);
    }
}

// A round lasts 2 s. The walk is a separate action on the germ and the callback that starts it
// ends at once, so the first delay covers the 1 s walk and the second is the rest. Offsets run
// from 0 to 49 and are added to the fixed home, so a germ never drifts off: tag 1 stays within x
// 323.62 to 372.62 and y 340.24 to 389.24 while wandering.
void SkinView::startWandering(Node* germ, int tag) {
    const Vec2 home = germHome(tag);
    engine::WeakPtr<Node> weak(germ);
    // Each step draws a new place near home (x first), so the step is built when its turn comes.
    auto step = engine::CallFunc::create([weak, home] {
        Node* g = weak.get();
        if (!g) return;
        const float dx = float(std::rand() % kGermRange);
        const float dy = float(std::rand() % kGermRange);
        g->runAction(engine::MoveTo::create(kGermStep, Vec2{home.x + dx, home.y + dy}));
    });
    germ->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        step, engine::DelayTime::create(kGermStep), engine::DelayTime::create(kGermRest))));
}

void SkinView::addRemoveYiQi() {
    ++removedGerms;
    // Calls one to four stop here. Testing for equality lets only the fifth go on, so the detector
    // leaves and the laser is handed over once.
    if (removedGerms != kGermCount) return;
    if (Node* detector = uiChild("yiqi")) {
        detector->runAction(engine::EaseBackIn::create(engine::MoveTo::create(kDetectorLeave, kDetectorAway)));
    }
    // The tray is this room's child for the room's whole life; the handle is read only if it is.
    SkinToolView* tray = room::isOwnChild(this, SkinToolViewInstance) ? SkinToolViewInstance : nullptr;
    if (!tray) {
        FC_LOGE(kTag, "the room has no tray to hand the laser over");
        return;
    }
    // These are the tray's tools; the "yiqi" sent away above is the room's own node of that name.
    ToolTrayView::handOver(tray->tool("yiqi"), tray->tool("jiguang"));
}

void SkinView::AddHuaWen() {
    Node* scissors = uiChild(kScissorsName);
    if (!scissors) return;
    // Ends the growth started by the tray and the rocking from an earlier choice, so choosing
    // several patterns does not stack endless actions.
    scissors->stopAllActions();
    scissors->setScale(kScissorsChosenScale);
    scissors->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        engine::RotateTo::create(kRockHalf, kRockAngle), engine::RotateTo::create(kRockHalf, -kRockAngle))));
}

void SkinView::onAddList(int type) {
    currentList = type;
    if (SkinListView* list = getSkinList()) list->onAddList(type);
}

bool SkinView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touch->getLocation();
    touchStart = p;
    // A germ or the scissors in hand, or a flicked germ not yet gone.
    if (getDropNode()) return false;

    if (Node* germs = uiChild(kGermName)) {
        for (Node* germ : germs->getChildren()) {
            if (!getIsClickNode(germ, p)) continue;
            setDropNode(germ);
            onDropBegin(touch, "", false, false);
            // Reset for each germ picked up, because the release reads it to choose between
            // removing the germ and an ordinary drop end.
            isFlicked = false;
            return true;
        }
    }

    Node* scissors = uiChild(kScissorsName);
    if (!getIsClickNode(scissors, p)) return false;
    setDropNode(scissors);
    onDropBegin(touch, "", false, false);
    if (Sprite* copy = getDropingView()) {
        // Set before bladeTip is called below, which multiplies its offset by the copy's scale.
        copy->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * kScissorsCopyScale);
        addFurParticles(copy);
    }
    // The stroke starts where the blade is, not where the finger took the scissors.
    MoxiDrawManager::getInstance().onDrawBegan(bladeTip(p));
    return true;
}

// Takes the copy to be centred on the finger and scales the offset with it. For a 200 by 160 copy
// at scale 1.5 and a finger at (400, 500), the tip is at x 400 - 90 * 1.5 = 265 and y 500 - 50 *
// 1.5 = 425.
Vec2 SkinView::bladeTip(const Vec2& finger) const {
    Sprite* copy = getDropingView();
    if (!copy) return finger;
    const engine::Size size = copy->getContentSize();
    return {finger.x - (size.width * 0.5f - 10.f) * copy->getScaleX(),
            finger.y - (size.height * 0.5f - 30.f) * copy->getScaleY()};
}

void SkinView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    if (held->getName() == kGermName) {
        onFlickMoved(touch->getLocation());
        return; // the copy does not follow the finger
    }
    if (held->getName() == kScissorsName) onCutMoved(touch);
}

// The x axis is tested first, so it wins on a diagonal: from (300, 400) to (311, 340) the germ
// flies right although y changed more. A distance of exactly 10 does not flick. Once set,
// isFlicked stays true even if the finger returns to its start.
void SkinView::onFlickMoved(const Vec2& finger) {
    Sprite* copy = getDropingView();
    const Vec2 start = touchStart;
    Vec2 target;
    bool horizontal = true;
    if (start.x - finger.x > kFlickDistance) {
        target = kFlickLeft;
    } else if (finger.x - start.x > kFlickDistance) {
        target = kFlickRight;
    } else if (start.y - finger.y > kFlickDistance) {
        target = kFlickUp;
        horizontal = false;
    } else if (finger.y - start.y > kFlickDistance) {
        target = kFlickDown;
        horizontal = false;
    } else {
        return;
    }
    isFlicked = true;
    onPlayEffect(kGermSound);
    // Without a copy the flick still counts, since isFlicked is already set and the release will
    // remove the germ.
    if (!copy) return;
    if (horizontal) {
        copy->setScaleX(kFlickStretch);
    } else {
        copy->setScaleY(kFlickStretch);
    }
    // Each move that still flicks adds a flight from where the copy is now; they run together.
    copy->runAction(engine::MoveTo::create(kFlickFlight, copy->getParent()->convertToNodeSpace(target)));
}

void SkinView::onCutMoved(engine::Touch* touch) {
    const Vec2 p = touch->getLocation();
    Sprite* copy = getDropingView();
    const Vec2 tip = bladeTip(p);

    // The pattern number is read at every move, so the last choice counts.
    auto* picture = dynamic_cast<Sprite*>(uiChild("huawen"));
    MoxiDrawManager::getInstance().onDrawImage(picture, tip, kWorkingPicture,
                                               numbered(kPatternPattern, MoxiData::getInstance().getHuaWen()),
                                               DRAWTYPE_CLEAR, kBrushRadius, true);

    Node* fur = petLayer("mao");
    // Progress goes by moves and not by painted area: each move with the blade tip on the fur
    // takes one step, until the opacity reaches kWiped.
    if (getIsClickNode(fur, tip) && fur->getOpacity() != room::kWiped)
        fur->setOpacity(room::stepOpacity(fur->getOpacity(), room::kWiped));

    // A new snip starts only when the copy has no action left, so the sound and the open picture
    // come at most once per 0.2 s however fast moves arrive.
    if (copy && copy->getNumberOfRunningActions() == 0) {
        MoxiSoundManager::getInstance().onPlayEffect(kSnipSound);
        engine::WeakPtr<Sprite> blades(copy);
        auto setPicture = [blades](const char* file) {
            return engine::CallFunc::create([blades, file] {
                if (Sprite* c = blades.get()) c->setTexture(engine::TextureCache::getInstance().addImage(file));
            });
        };
        copy->runAction(engine::Sequence::createWith(setPicture(kSnipOpen), engine::DelayTime::create(kSnipInterval),
                                                     setPicture(kSnipShut)));
    }

    // The first child is the fur emitter from addFurParticles. It is tested with the finger on
    // "huawen", whereas the cut above uses the blade tip on "mao".
    if (copy && !copy->getChildren().empty()) copy->getChildren()[0]->setVisible(getIsClickNode(uiChild("huawen"), p));

    onDropMove(touch);
}

void SkinView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* held = getDropNode();
    if (!held) return;
    if (held->getName() == kScissorsName) {
        onCutEnded(touch);
        return;
    }
    if (held->getName() != kGermName || !isFlicked) {
        onDropEnd(touch);
        return;
    }
    // The flicked germ stays hidden for good; its copy is taken off once it has flown away. Until
    // then the drop node stays set and the room takes no new touch.
    engine::WeakPtr<SkinView> self(this);
    // The last flight started at a move before this release and also takes 0.5 s, so this delay
    // gives the copy time to get there.
    if (Node* ui = getUINode()) {
        ui->runAction(
            engine::Sequence::createWith(engine::DelayTime::create(kGermRemoveDelay), engine::CallFunc::create([self] {
                                             SkinView* view = self.get();
                                             if (!view) return;
                                             view->addRemoveYiQi();
                                             room::takeDropCopy(view);
                                         })));
    } else {
        addRemoveYiQi();
        room::takeDropCopy(this);
    }
}

void SkinView::onCutEnded(engine::Touch* touch) {
    // The player can go on cutting after the end, with "mao" still at kWiped. The isNextShown test
    // keeps further releases from giving the trophy and playing the dialogue again.
    if (room::hasOpacity(petLayer("mao"), room::kWiped) && !room::isNextShown()) onRoomDone();
    if (Sprite* copy = getDropingView()) copy->removeAllChildren();
    onDropEnd(touch);
}

void SkinView::onRoomDone() {
    room::announceTreatmentDone();
    room::closeEyes(this, room::path(getPetNode(), {"tou", "biyan"}));
    addJuQing();
}

void SkinView::addJuQing() {
    SkinListView* list = getSkinList();
    if (list) list->onListVisible(false);
    Node* veil = uiChild("hui_");
    room::raiseVeil(veil);
    Node* box = uiChild("duihuakuang");
    if (!box) {
        FC_LOGE(kTag, "the layout has no dialogue box \"duihuakuang\"");
        return;
    }
    for (Node* child : box->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) label->setString(kThanks);
    }
    engine::WeakPtr<Node> heart(uiChild("xin"));
    engine::WeakPtr<Node> weakVeil(veil);
    engine::WeakPtr<SkinListView> weakList(list);
    // The heart, the veil and the list wait for the whole run: 0.5 s in, 1 s to read and 0.5 s
    // out, so 2 s in all.
    box->runAction(engine::Sequence::createWith(
        engine::EaseBackOut::create(engine::MoveTo::create(kDialogueSlide, kDialogueShown)),
        engine::DelayTime::create(kDialogueRead),
        engine::EaseBackIn::create(engine::MoveTo::create(kDialogueSlide, kDialogueAway)),
        engine::CallFunc::create([heart, weakVeil, weakList] {
            if (Node* h = heart.get()) h->setVisible(true);
            room::lowerVeil(weakVeil.get());
            if (SkinListView* l = weakList.get()) l->onListVisible(true);
        })));
}
