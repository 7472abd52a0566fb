/*
 * Stateless helpers that the rooms call to build their layouts, find nodes, animate characters and
 * close a treatment. Lookups pass null through, so their results can go straight into the other
 * helpers, which then do nothing or log the missing node. What has to be remembered between calls
 * lives on the nodes themselves, as an opacity, a visibility or an action tag, so a repeated call
 * can read it back from there. The end of a treatment goes through two singletons, the button bar
 * and the view registry.
 */
#include "rooms/common/RoomConventions.h"

#include "framework/DragonBonesView.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiDragonBonesManager.h"
#include "framework/MoxiDropView.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace room {

namespace {
constexpr const char* kTag = "rooms";
constexpr float kEyesOpen = 2.f;
constexpr float kEyesShut = 0.1f;
constexpr float kPulseHalf = 0.5f;
constexpr float kPulseScale = 1.2f;
// Marks a node's pulse, so that a node pulses once however often it is asked to.
constexpr int kPulseTag = 0x70756c; // "pul"

// Used only in the warning text; the award hook is called without a number.
constexpr int kTreatmentTrophy = 2;
constexpr const char* kToolAppears = "daojuchuxian.mp3";
constexpr float kVeilFade = 0.5f;
constexpr float kVeilCover = 10000.f;
} // namespace

// The mask makes the wrap explicit in both directions: 251 + 5 gives 0, and 1 - 5 gives 252. A
// layer that starts at 1 and rises by 5 passes 246 and 251 but never equals 255, so a caller has
// to set the final value itself.
uint8_t stepOpacity(uint8_t opacity, int target) {
    const int step = target == kDone ? kOpacityStep : -kOpacityStep;
    return static_cast<uint8_t>((opacity + step) & 0xff);
}

engine::Node* child(engine::Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

engine::Node* childByTag(engine::Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }

// Looks at direct children only; a grandchild gives false.
bool isOwnChild(const engine::Node* parent, const engine::Node* handle) {
    if (!parent || !handle) return false;
    for (const engine::Node* c : parent->getChildren())
        if (c == handle) return true;
    return false;
}

void addRoomLayouts(MoxiBaseView* view, const char* background, const char* layout) {
    engine::Node* bg = MoxiReaderManager::getNodeFromStudio680_1024(background, ALIGNTYPE_CENTER, SCALETYPE_COVER);
    view->setUIBgNode(bg);
    view->addChild(bg);
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(layout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT);
    view->setUINode(ui);
    view->addChild(ui);
}

// The chosen node is set to 255 but not made visible here, so it keeps the visibility it had.
// `setUp` runs inside the walk, possibly before later siblings are hidden, and must not be an
// empty function: calling one throws.
void showChosenPet(engine::Node* pets, int pet, const std::function<void(engine::Node*)>& setUp) {
    if (!pets) return;
    for (engine::Node* node : pets->getChildren()) {
        if (node->getTag() != pet) {
            node->setOpacity(kPresent);
            node->setVisible(false);
            continue;
        }
        node->setOpacity(kDone);
        setUp(node);
    }
}

void addLoopAtCentre(engine::Node* anchor, const char* skeleton, const char* atlas) {
    if (!anchor) return;
    DragonBonesView* loop =
        MoxiDragonBonesManager::getActionNodeFromDragonBones(skeleton, atlas, ALIGNTYPE_NONE, SCALETYPE_NONE, -1);
    if (!loop) return;
    anchor->addChild(loop);
    // The position is in the anchor's own space, so half its content size is the centre: an anchor
    // of 200 x 100 puts the loop at (100, 50).
    const engine::Size size = anchor->getContentSize();
    loop->setPosition(size.width / 2.f, size.height / 2.f);
}

void raiseVeil(engine::Node* veil) {
    if (!veil) return;
    veil->runAction(engine::FadeTo::create(kVeilFade, kDone));
    // The scale jumps to its full value at once and only the opacity is animated. Lowering the
    // veil leaves this scale in place.
    veil->setScale(kVeilCover, kVeilCover);
}

void lowerVeil(engine::Node* veil) {
    if (veil) veil->runAction(engine::FadeTo::create(kVeilFade, kPresent));
}

// An empty list of names returns `root` itself.
engine::Node* path(engine::Node* root, std::initializer_list<const char*> names) {
    engine::Node* node = root;
    for (const char* name : names) {
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

bool hasOpacity(const engine::Node* node, uint8_t opacity) { return node && node->getOpacity() == opacity; }

namespace {
void runBlink(engine::Node* runner, engine::Node* eyesShut, engine::Node* eyesOpen) {
    // The eyes belong to the runner's tree; weak handles keep a blink that outlives them harmless.
    engine::WeakPtr<engine::Node> shutEyes(eyesShut);
    engine::WeakPtr<engine::Node> openEyes(eyesOpen);
    // Builds a fresh instant action for each half of the blink. With no separate open-eyes picture
    // that handle is empty and only the overlay is switched.
    auto setShut = [shutEyes, openEyes](bool shut) {
        return engine::CallFunc::create([shutEyes, openEyes, shut] {
            if (engine::Node* o = openEyes.get()) o->setVisible(!shut);
            if (engine::Node* e = shutEyes.get()) e->setVisible(shut);
        });
    };
    // The first step opens the eyes, so the blink begins from a known state whatever the layout
    // showed. One full cycle takes 2.1 s.
    runner->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        setShut(false), engine::DelayTime::create(kEyesOpen), setShut(true), engine::DelayTime::create(kEyesShut))));
}
} // namespace

void startEyeBlink(engine::Node* runner, engine::Node* eyesShut) {
    if (!runner || !eyesShut) {
        FC_LOGE(kTag, "eye blink: no %s", runner ? "closed-eye overlay \"biyan\"" : "node to run it");
        return;
    }
    runBlink(runner, eyesShut, nullptr);
}

void startEyeBlink(engine::Node* runner, engine::Node* eyesShut, engine::Node* eyesOpen) {
    if (!eyesOpen) {
        FC_LOGE(kTag, "eye blink: no open eyes \"eye\"");
        return;
    }
    if (!runner || !eyesShut) {
        FC_LOGE(kTag, "eye blink: no %s", runner ? "closed-eye overlay \"biyan\"" : "node to run it");
        return;
    }
    runBlink(runner, eyesShut, eyesOpen);
}

// Stops everything on `runner`, not just the blink, so a movement or pulse running on the same
// node ends too.
void closeEyes(engine::Node* runner, engine::Node* eyesShut) {
    if (runner) runner->stopAllActions();
    if (eyesShut) eyesShut->setVisible(true);
}

void startPulse(engine::Node* node) {
    if (!node || node->getActionByTag(kPulseTag)) return;
    // Both targets are absolute scales: the node comes back to 1, not to a different scale it may
    // have had before.
    engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::createWith(
        engine::ScaleTo::create(kPulseHalf, kPulseScale), engine::ScaleTo::create(kPulseHalf, 1.f)));
    // Without this tag the check at the top would not find the running pulse, and a second call
    // would add another.
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}

bool isNextShown() {
    MoxiButtonLayer* bar = MoxiButtonLayer::getInstance();
    return bar && bar->getNextBtn() && bar->getNextBtn()->isVisible();
}

// Does not ask `isNextShown` itself. A room whose end can be reached twice must ask first, and
// before this call, since the call is what shows the button. A missing award hook only logs;
// "next" is shown regardless.
void announceTreatmentDone() {
    if (MoxiButtonLayer* bar = MoxiButtonLayer::getInstance()) bar->onNextVisible(true);
    if (!MoxiViewRegistry::getInstance().callHook(MoxiHook::TreatmentTrophy))
        FC_LOGW(kTag, "no trophy award registered; trophy %d not awarded", kTreatmentTrophy);
}

void playToolAppears() { MoxiSoundManager::getInstance().onPlayEffect(kToolAppears); }

void takeDropCopy(MoxiDropView* view) {
    if (!view) return;
    // The copy has to be fetched and removed while the view still holds it; once the view's
    // pointer is cleared there is nothing left to find it by.
    if (engine::Sprite* copy = view->getDropingView()) copy->removeFromParent(true);
    view->setDropingView(nullptr);
    view->setDropNode(nullptr);
}

} // namespace room
