/*
 * Shows short-lived effects and looping pointer hints above the game, and swallows touches while a
 * dragged copy is out. On entering, the layer schedules its tick, which adds stars while the star
 * flag is set, and registers a touch listener; leaving undoes both. The hints are child sprites
 * found again by name: adding one first removes its predecessor, so there is at most one of each
 * kind. Target nodes are measured through MoxiScreenManager when the hint is added, so a hint does
 * not follow a node that moves later.
 */
#include "framework/MoxiEffectLayer.h"

#include "framework/HintHand.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionJump.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/ActionScale.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"

#include <cstdlib>
#include <new>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MoxiEffectLayer";
constexpr const char* kTickKey = "MoxiEffectLayer::update";
constexpr const char* kStarPicture = "xingxing.png";
constexpr const char* kArrowPicture = "jiantou.png";
constexpr const char* kTapPicture1 = "tishi1_gongju.png";
constexpr const char* kTapPicture2 = "tishi2_gongju.png";
constexpr const char* kHandPicture = "head.png";

} // namespace

MoxiEffectLayer* MoxiEffectLayer::getInstance() {
    return MoxiNodeInstance<MoxiEffectLayer>::getInitialised("the effect layer");
}

void MoxiEffectLayer::onEnter() {
    schedule([this](float dt) { update(dt); }, kTickInterval, engine::Scheduler::REPEAT_FOREVER, 0.f, kTickKey);
    // Entering again without an exit in between would otherwise leave two listeners registered.
    if (touchListener) engine::Director::getInstance().getEventDispatcher()->removeEventListener(touchListener.get());
    // The layer lives for the whole run, so the handlers need not hold it.
    auto* listener = engine::EventListenerTouchOneByOne::createSwallowing(this);
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener, kTouchPriority);
    touchListener = listener;
    engine::Layer::onEnter();
}

// The listener was registered with a fixed priority and is taken out by hand; clearing the pointer
// lets the next onEnter skip its own removal.
void MoxiEffectLayer::onExit() {
    if (touchListener) {
        engine::Director::getInstance().getEventDispatcher()->removeEventListener(touchListener.get());
        touchListener = nullptr;
    }
    unschedule(kTickKey);
    engine::Layer::onExit();
}

void MoxiEffectLayer::update(float) {
    if (getIsScreenStar()) addScreenStar();
}

// Returning true claims the touch, and the swallowing listener then keeps it from listeners of
// lower priority. The name looked up must match the one MoxiDropView gives its copy, or touches
// would pass through during a drag.
bool MoxiEffectLayer::onTouchBegan(engine::Touch*, engine::Event*) { return getChildByName(kDropViewName) != nullptr; }
void MoxiEffectLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void MoxiEffectLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void MoxiEffectLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void MoxiEffectLayer::addScreenStar() {
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    const int w = static_cast<int>(win.width);
    const int h = static_cast<int>(win.height);
    // Also protects the remainders below: a window side under one unit truncates to 0, and rand()
    // % 0 is undefined.
    if (w <= 0 || h <= 0) return;
    const float big = MoxiScreenManager::getScreenBigScale(680.f, 1024.f);
    for (int i = 0; i < 5; ++i) {
        auto* star = engine::Sprite::create(kStarPicture);
        addChild(star);
        star->setScale(0.f);
        const int x = std::rand() % w;
        const int y = std::rand() % h;
        star->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The factor runs from 0.0 to 0.9 in tenths; a star that draws 0 never becomes visible.
        const float factor = static_cast<float>(std::rand() % 10) / 10.f;
        // The actions run one after another, so a star lives 0.3 + 0.5 + 0.3 = 1.1 seconds and
        // then removes itself; nothing else has to keep track of it.
        star->runAction(engine::Sequence::createWith(engine::ScaleTo::create(0.3f, factor * big),
                                                     engine::RotateTo::create(0.5f, 20.f),
                                                     engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()));
    }
}

// The world point is used as the layer position without conversion, which is right as long as the
// layer itself is neither moved nor scaled.
void MoxiEffectLayer::addParticle(const std::string& file, const Vec2& worldPoint) {
    auto* particle = engine::ParticleSystem::create(file);
    particle->setPosition(worldPoint);
    particle->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    addChild(particle);
}

void MoxiEffectLayer::addParticle(const std::string& file, Node* node) {
    if (!node) {
        FC_LOGE(kTag, "addParticle \"%s\": no node given", file.c_str());
        return;
    }
    addParticle(file, MoxiScreenManager::getScreenNodePosition(node));
}

// The offset is where a loop of the arrow starts, not the way it travels: HEAD_MOVE_DOWN begins 30
// units below the resting point and slides up to it. An unlisted value gives no offset, so the
// arrow stands still.
Vec2 MoxiEffectLayer::headMoveOffset(int move) {
    switch (move) {
    case HEAD_MOVE_DOWN: return {0.f, -30.f};
    case HEAD_MOVE_UP: return {0.f, 30.f};
    case HEAD_MOVE_RIGHT_DOWN: return {30.f, -30.f};
    case HEAD_MOVE_RIGHT_UP: return {30.f, 30.f};
    case HEAD_MOVE_LEFT_DOWN: return {-30.f, -30.f};
    case HEAD_MOVE_LEFT_UP: return {-30.f, 30.f};
    default: return {0.f, 0.f};
    }
}

// The old arrow goes before the node is checked, so a call with a null node still clears the hint.
// The half sizes are measured from the node's screen position, which gives its true corners when
// that position is its centre.
void MoxiEffectLayer::addInstructHead(Node* node, int position, int move, bool outside) {
    removeInstructHead();
    if (!node) {
        FC_LOGE(kTag, "addInstructHead: no node given");
        return;
    }
    auto* arrow = engine::Sprite::create(kArrowPicture);
    arrow->setName(kInstructHeadName);
    arrow->setScale(0.5f * MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    addChild(arrow, kHintZ);

    const float sx = MoxiScreenManager::getScreenNodeScaleX(node);
    const float sy = MoxiScreenManager::getScreenNodeScaleY(node);
    const float w = node->getContentSize().width;
    const float h = node->getContentSize().height;
    const Vec2 p = MoxiScreenManager::getScreenNodePosition(node);
    switch (position) {
    case HEAD_TOP_LEFT: {
        arrow->setRotation(-40.f);
        Vec2 at{p.x - sx * w / 2.f, p.y + sy * h / 2.f};
        // Moves the arrow out by half its own scaled size, so that its box meets the corner
        // instead of being centred on it. For a 100 x 60 node at (200, 300) with scale 1 the
        // corner is (150, 330); an arrow measuring 20 x 10 after scaling goes to (140, 335). The
        // other positions do not read this flag.
        if (outside) {
            const float aw = arrow->getContentSize().width * arrow->getScaleX();
            const float ah = arrow->getContentSize().height * arrow->getScaleY();
            at.x -= aw / 2.f;
            at.y += ah / 2.f;
        }
        arrow->setPosition(at);
        break;
    }
    case HEAD_BOTTOM_LEFT:
        arrow->setRotation(-140.f);
        arrow->setPosition(p.x - sx * w / 2.f, p.y - sy * h / 2.f);
        break;
    case HEAD_TOP_RIGHT:
        arrow->setRotation(40.f);
        arrow->setPosition(p.x + sx * w / 2.f, p.y + sy * h / 2.f);
        break;
    case HEAD_BOTTOM_RIGHT:
        arrow->setRotation(140.f);
        arrow->setPosition(p.x + sx * w / 2.f, p.y - sy * h / 2.f);
        break;
    case HEAD_CENTER: arrow->setPosition(p); break;
    case HEAD_ABOVE:
        // Anchored at its bottom middle, the arrow stands on the node's top edge instead of
        // overlapping it.
        arrow->setAnchorPoint({0.5f, 0.f});
        arrow->setPosition(p.x, p.y + sy * h / 2.f);
        break;
    case HEAD_BELOW:
        arrow->setRotation(180.f);
        arrow->setPosition(p.x, p.y - sy * h / 2.f);
        break;
    default: break; // not placed: stays at the layer's origin
    }

    // Read after the switch, because the loop is built around the final resting point. At rest
    // (150, 330) with HEAD_MOVE_LEFT_UP, the arrow jumps to (120, 360), slides back in one second
    // and starts over.
    const Vec2 a = arrow->getPosition();
    const Vec2 d = headMoveOffset(move);
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::Place::create({a.x + d.x, a.y + d.y}), engine::MoveTo::create(1.f, a))));
}

void MoxiEffectLayer::addClickHead(Node* node, int position) {
    removeClickHead();
    if (!node) {
        FC_LOGE(kTag, "addClickHead: no node given");
        return;
    }
    auto* hand = engine::Sprite::create(kTapPicture1);
    hand->setName(kClickHeadName);
    addChild(hand, kHintZ);
    hand->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    // Makes the point a quarter across and seven tenths up the picture the one that lands on the
    // target.
    hand->setAnchorPoint({0.25f, 0.7f});

    Vec2 at = convertToNodeSpace(MoxiScreenManager::getScreenNodePosition(node));
    const float w = node->getContentSize().width;
    const float h = node->getContentSize().height;
    const Vec2 anchor = node->getAnchorPoint();
    const float sx = MoxiScreenManager::getScreenNodeScaleX(node);
    const float sy = MoxiScreenManager::getScreenNodeScaleY(node);
    if (position == HEAD_CENTER) {
        // Steps from the node's anchor point to its middle: a 100 x 60 node anchored at (0, 0)
        // with scale 2 shifts the hand by (100, 60), and one anchored in its middle by nothing.
        // HEAD_RIGHT goes to the right edge but keeps the anchor's height; other positions stay on
        // the anchor point.
        at.x += (w / 2.f - w * anchor.x) * sx;
        at.y += (h / 2.f - h * anchor.y) * sy;
    } else if (position == HEAD_RIGHT) {
        at.x += (w - w * anchor.x) * sx;
    }
    hand->setPosition(at);

    // Two pictures at 0.3 seconds apiece make a tapping cycle of 0.6 seconds.
    auto* animation = engine::Animation::create();
    animation->addSpriteFrameWithFile(kTapPicture1);
    animation->addSpriteFrameWithFile(kTapPicture2);
    animation->setDelayPerUnit(0.3f);
    hand->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

void MoxiEffectLayer::addCricleHead(Node* node) {
    removeCricleHead();
    if (!node) {
        FC_LOGE(kTag, "addCricleHead: no node given");
        return;
    }
    const Vec2 p = MoxiScreenManager::getScreenNodePosition(node);
    auto* hand = engine::Sprite::create(kHandPicture);
    hand->setName(kCircleHeadName);
    hand->setAnchorPoint({0.2f, 1.f});
    hand->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    // The start equals the end of the second jump below, so the one-second loop closes without a
    // visible skip.
    hand->setPosition(p.x + 50.f, p.y);
    // An arc above going left, an arc below coming back.
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::JumpTo::create(0.5f, {p.x - 50.f, p.y}, 50.f, 1),
                                     engine::JumpTo::create(0.5f, {p.x + 50.f, p.y}, -50.f, 1))));
    addChild(hand);
}

// The other overloads end here, so replacing the old hand is done in this one place.
void MoxiEffectLayer::addMoveHead(const Vec2& from, const Vec2& to) {
    removeMoveHead();
    addChild(hinthand::makeSlidingHand(kHandPicture, kMoveHeadName, from, to), kHintZ);
}

// A null node returns before the removal, so unlike addInstructHead a failed call leaves the
// earlier hand on screen. The other node overloads do the same.
void MoxiEffectLayer::addMoveHead(Node* from, const Vec2& to) {
    if (!from) {
        FC_LOGE(kTag, "addMoveHead: no start node given");
        return;
    }
    addMoveHead(MoxiScreenManager::getScreenNodePosition(from), to);
}

void MoxiEffectLayer::addMoveHead(Node* from, Node* to) {
    if (!from || !to) {
        FC_LOGE(kTag, "addMoveHead: a node is missing");
        return;
    }
    addMoveHead(MoxiScreenManager::getScreenNodePosition(from), MoxiScreenManager::getScreenNodePosition(to));
}

void MoxiEffectLayer::addMoveHead(Node* from) {
    if (!from) {
        FC_LOGE(kTag, "addMoveHead: no start node given");
        return;
    }
    const Vec2 a = MoxiScreenManager::getScreenNodePosition(from);
    // With no end point given the hand slides right by a third of the window width: 320 units in a
    // window 960 wide.
    const float third = engine::Director::getInstance().getWinSize().width / 3.f;
    addMoveHead(a, Vec2{a.x + third, a.y});
}

// The add methods call these before a hint of that kind exists, so removing a name that is not
// there has to stay harmless.
void MoxiEffectLayer::removeInstructHead() { removeChildByName(kInstructHeadName); }
void MoxiEffectLayer::removeClickHead() { removeChildByName(kClickHeadName); }
void MoxiEffectLayer::removeCricleHead() { removeChildByName(kCircleHeadName); }
void MoxiEffectLayer::removeMoveHead() { removeChildByName(kMoveHeadName); }
