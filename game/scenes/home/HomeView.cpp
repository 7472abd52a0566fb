/*
 * Builds the title screen and sets its parts moving with engine actions, then waits for a press on
 * one of two buttons. onRun loads the layout, shifts its parts and only then starts the entrances,
 * since these take the current positions as their resting places. The start button's scale is
 * remembered in startScale before anything animates it, and the reveal, the pulse and the press
 * all work from that value. A press on start plays a short bounce whose last step switches to the
 * map.
 */
#include "scenes/home/HomeView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiViewRegistry.h"
#include "platform/MoxiSDKManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionJump.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <new>

using engine::Vec2;

namespace {

constexpr const char* kTag = "HomeView";
constexpr float kRaise = 100.f;
constexpr float kTitleShift = 80.f;

/// A direct child of the layout root, or null; quiet, for the touch handlers.
engine::Node* childOf(const engine::Node* root, const char* name) {
    return root ? root->getChildByName(name) : nullptr;
}

engine::ActionInterval* backOutScale(float seconds, float scale) {
    return engine::EaseBackOut::create(engine::ScaleTo::create(seconds, scale));
}

} // namespace

HomeView* HomeView::create() { return finishCreate(new (std::nothrow) HomeView()); }

// Looks the node up anew on each call and returns null when it is missing, so callers test the
// result and the rest of the screen still works. Touch handlers use childOf instead, which would
// otherwise log on every touch.
engine::Node* HomeView::part(const char* name) const {
    engine::Node* root = getUINode();
    engine::Node* node = root ? root->getChildByName(name) : nullptr;
    if (!node) FC_LOGE(kTag, "layout %s has no node \"%s\"", kLayout, name);
    return node;
}

void HomeView::onRun() {
    engine::Node* background =
        MoxiReaderManager::getNodeFromStudio(kBackgroundLayout, ALIGNTYPE_CENTER, SCALETYPE_COVER, 680.f, 1024.f);
    setUIBgNode(background);
    addChild(background);

    engine::Node* root =
        MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(root);
    addChild(root);

    // Has to come before onTitleStart, which sets the button's scale to 0.
    if (engine::Node* start = part(kStartName)) startScale = start->getScale();
    // Raises the layout's children rather than its root, and before the entrances below, which
    // read each child's position as the place to come to rest.
    for (engine::Node* child : root->getChildren()) child->setPositionY(child->getPositionY() + kRaise);
    if (engine::Node* title = part(kTitleName)) title->setPositionX(title->getPositionX() + kTitleShift);

    onTitleStart();

    if (engine::Node* common = part(kCommonName)) common->setVisible(false);

    // The services' side buttons; each is missing until its part provides it.
    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    if (engine::Node* service = registry.createView(MoxiView::CustomerService)) {
        addChild(service);
        // Below a notch: the top inset is what the safe area leaves out above it.
        const engine::Director& director = engine::Director::getInstance();
        const engine::Rect safe = director.getSafeAreaRect();
        // With a window 1024 high and a safe area 900 high that starts at 34, the inset is 1024 -
        // 900 - 34 = 90, and the button moves down by 90. Without a notch it is 0.
        const float inset = director.getWinSize().height - safe.size.height - safe.origin.y;
        service->setPositionY(service->getPositionY() - inset);
    }
    for (MoxiView side : {MoxiView::MoreGamesPanel, MoxiView::PrivacyPolicyButton, MoxiView::RateUs}) {
        if (engine::Node* view = registry.createView(side)) addChild(view);
    }

    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    engine::Sprite* note = engine::Sprite::create(kNotePicture);
    note->setScale(0.35f * MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    // Anchored at the middle of its lower edge, so at y = 0 the picture stands on the bottom of
    // the screen whatever its scale.
    note->setAnchorPoint({0.5f, 0.f});
    note->setPosition(win.width / 2.f, 0.f);
    addChild(note);

    onRoleStart();
    onEye();

    MoxiSoundManager& sound = MoxiSoundManager::getInstance();
    // These are the two sounds DressView plays for the pet; loading them here spares a wait at
    // their first use.
    sound.onPreloadEffect("goujiao.mp3");
    sound.onPreloadEffect("maojiao.mp3");
}

void HomeView::onTitleStart() {
    if (engine::Node* title = part(kTitleName)) {
        // The resting place is read before the title is lifted 300 above it; the drop then ends
        // exactly there.
        const Vec2 rest = title->getPosition();
        title->setPosition(rest + Vec2{0.f, 300.f});
        title->setScale(1.2f);
        title->runAction(engine::Sequence::create({engine::EaseBackOut::create(engine::MoveTo::create(0.5f, rest)),
                                                   engine::ScaleTo::create(0.1f, 1.08f, 0.72f),
                                                   engine::ScaleTo::create(0.1f, 0.84f, 1.08f),
                                                   engine::ScaleTo::create(0.1f, 1.2f)}));
        // Runs beside the drop and waits for its end: 0.5 s of fall and three squash steps of 0.1
        // s make 0.8 s. An earlier hop would change the position while the drop is still moving
        // it. The hop has no net shift, so the title lands where it started each second.
        title->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.8f), engine::CallFuncN::create([](engine::Node* n) {
                n->runAction(engine::RepeatForever::create(engine::JumpBy::create(1.f, {0.f, 0.f}, 20.f, 1)));
            })));
    }

    engine::Node* start = part(kStartName);
    if (!start) return;
    // Added to the current position, so this method is meant to run once per screen; another call
    // would move the button again.
    start->setPosition(start->getPosition() + Vec2{13.f, 21.f + 13.f});
    start->setScale(0.f);
    const float s = startScale;
    start->runAction(engine::Sequence::create({engine::DelayTime::create(1.f),
                                               engine::CallFuncN::create([](engine::Node* n) { n->setScale(0.f); }),
                                               engine::DelayTime::create(0.8f), backOutScale(0.5f, s)}));
    // Started from the button itself, so a press (which stops the button's actions) cancels it.
    start->runAction(
        engine::Sequence::createWith(engine::DelayTime::create(1.f), engine::CallFunc::create([this] { Action(); })));
}

// Both targets are absolute scales, so the pulse cannot drift: with a startScale of 0.8 it grows
// to 0.88 and returns to 0.8, one round a second.
void HomeView::Action() {
    engine::Node* start = part(kStartName);
    if (!start) return;
    start->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(backOutScale(0.5f, 1.1f * startScale), backOutScale(0.5f, startScale))));
}

void HomeView::onRoleStart() {
    // Keeps the present position as the goal, puts the node at the given start and lets it spring
    // back after 0.3 s. A girl resting at x = 400 starts at 900; a pet resting at x = 150 starts
    // at -150.
    auto slideIn = [](engine::Node* node, const Vec2& from) {
        const Vec2 rest = node->getPosition();
        node->setPosition(from);
        node->runAction(engine::Sequence::createWith(
            engine::DelayTime::create(0.3f), engine::EaseElasticOut::create(engine::MoveTo::create(3.f, rest), 0.6f)));
    };
    if (engine::Node* girl = part(kGirlName)) slideIn(girl, girl->getPosition() + Vec2{500.f, 0.f});
    // The pet comes from the mirror image of its place, left of the layout.
    if (engine::Node* pet = part(kPetName)) slideIn(pet, {-pet->getPositionX(), pet->getPositionY()});
}

void HomeView::onEye() {
    engine::Node* eyes[kEyeCount] = {};
    for (int k = 0; k < kEyeCount; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, kEyePattern, k + 1);
        eyes[k] = part(name);
    }
    // The array is captured by value because the local one is gone when the action runs. Missing
    // overlays stay in it as null, so a pick may land on null; show then skips that blink.
    auto pick = engine::CallFunc::create([this, eyes] {
        eyeNode = eyes[std::rand() % kEyeCount];
        for (engine::Node* eye : eyes)
            if (eye) eye->setVisible(false);
    });
    auto show = engine::CallFunc::create([this] {
        if (eyeNode) eyeNode->setVisible(true);
    });
    // One round hides all overlays, waits 2.1 - 0.1 = 2 s, shows the picked one and holds it for
    // 0.1 s. The pick at the head of the next round closes the blink by hiding it again.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {pick, engine::DelayTime::create(kBlinkPeriod - 0.1f), show, engine::DelayTime::create(0.1f)})));
}

bool HomeView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* start = childOf(getUINode(), kStartName);
    // Tested before the click node is cleared: a chosen start button stays chosen, which is what
    // locks the screen while the scene changes. "moregame" is cleared by the next touch and can be
    // pressed again.
    if (start && getClickNode() == start) return false;
    setClickNode(nullptr);
    const Vec2 point = touch->getLocation();
    for (const char* name : {kStartName, kMoreGameName}) {
        engine::Node* node = childOf(getUINode(), name);
        if (node && getIsClickNode(node, point)) {
            setClickNode(node);
            return true;
        }
    }
    return false;
}

void HomeView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    if (!clicked) return;
    if (clicked->getName() == kStartName) {
        onStart();
    } else if (clicked->getName() == kMoreGameName) {
        MoxiSDKManager::onMore();
    }
}

void HomeView::onStart() {
    engine::Node* start = part(kStartName);
    if (!start) return;
    MoxiSoundManager::getInstance().onPlayEffect(kStartSound);
    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->addParticle(kStartParticle, start);
    // Ends the pulse, or the reveal and the pulse still waiting to start, which would otherwise
    // work against the bounce. The button may be stopped at any size, so its scale is then set
    // outright.
    start->stopAllActions();
    start->setScale(startScale);
    // The switch is the last step of the sequence, so it comes after both bounce steps, 0.1 + 0.1
    // = 0.2 s after the press.
    start->runAction(engine::Sequence::create(
        {backOutScale(0.1f, 1.1f * startScale), backOutScale(0.1f, startScale),
         engine::CallFunc::create([] { MoxiScreenManager::getInstance().changeScene(SCENE_MAP, true); })}));
}
