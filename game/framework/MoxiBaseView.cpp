#include "framework/MoxiBaseView.h"

#include "framework/HintHand.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionJump.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <new>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MoxiBaseView";

/// The node's box in its parent's space and the point brought there; false when the node
/// cannot be hit at all.
bool prepareHit(const Node* node, const Vec2& worldPoint, engine::Rect& box, Vec2& local) {
    if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
    // Scaled to nothing, it is not on the screen (a node waiting to pop in).
    if (node->getScaleX() == 0.f || node->getScaleY() == 0.f) return false;
    if (!MoxiScreenManager::getScreenNodeVisible(node)) return false;
    const Node* parent = node->getParent();
    local = parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
    box = node->getBoundingBox();
    return true;
}

void fadeGrayLayer(Node* owner) {
    if (!owner) return;
    if (Node* sheet = owner->getChildByName(MoxiBaseView::kGrayLayerName))
        sheet->runAction(engine::FadeTo::create(0.5f, 0));
}

} // namespace

// --- MoxiBaseView ---------------------------------------------------------------------------

MoxiBaseView* MoxiBaseView::create() { return finishCreate(new (std::nothrow) MoxiBaseView()); }

MoxiBaseView::~MoxiBaseView() = default;

bool MoxiBaseView::init() {
    onRun();
    return true;
}

void MoxiBaseView::onEnter() {
    // A view that left and comes back keeps its first listener (the engine only paused it);
    // one removed with clean-up gets a new one.
    if (!baseListener_ || !baseListener_->isRegistered()) {
        auto* listener = createTouchListener();
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        baseListener_ = listener;
    }
    schedule([this](float dt) { updateEffect(dt); }, kEffectTickInterval, engine::Scheduler::REPEAT_FOREVER, 0.f,
             kEffectTickKey);
    Node::onEnter();
}

void MoxiBaseView::onExit() {
    unschedule(kEffectTickKey);
    MoxiSoundManager& sound = MoxiSoundManager::getInstance();
    for (engine::EffectId channel : ownLoops_) sound.stopLoopChannel(channel);
    ownLoops_.clear();
    Node::onExit();
}

void MoxiBaseView::updateEffect(float) { ++effectTick_; }

void MoxiBaseView::playLoopEffect(const std::string& file) {
    MoxiSoundManager& sound = MoxiSoundManager::getInstance();
    std::erase_if(ownLoops_, [&sound](engine::EffectId c) { return !sound.isLoopListed(c); });
    const size_t before = sound.getLoopEffects().size();
    sound.onPlayLoopEffect(file);
    if (sound.getLoopEffects().size() > before) ownLoops_.push_back(sound.getLoopEffects().back().channel);
}

void MoxiBaseView::onRun() {}

bool MoxiBaseView::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void MoxiBaseView::onTouchMoved(engine::Touch*, engine::Event*) {}
void MoxiBaseView::onTouchEnded(engine::Touch*, engine::Event*) {}
void MoxiBaseView::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void MoxiBaseView::onPlayEffect(const std::string& file) {
    if (effectTick_ < kEffectTicksPerSound) return;
    effectTick_ = 0;
    MoxiSoundManager::getInstance().onPlayEffect(file);
}

bool MoxiBaseView::getIsClickNode(Node* node, const Vec2& worldPoint) const {
    engine::Rect box;
    Vec2 p;
    if (!prepareHit(node, worldPoint, box, p)) return false;
    // A box without area (a node at scale 0, waiting to pop in) shows nothing to touch; edges
    // count as inside, so without this a touch exactly on its place would hit it.
    if (box.size.width <= 0.f || box.size.height <= 0.f) return false;
    return box.containsPoint(p);
}

bool MoxiBaseView::getIsClickNodeRect(Node* node, const Vec2& worldPoint, float side) const {
    engine::Rect box;
    Vec2 p;
    if (!prepareHit(node, worldPoint, box, p)) return false;
    const engine::Rect square{p.x - side / 2.f, p.y - side / 2.f, side, side};
    return box.intersectsRect(square);
}

void MoxiBaseView::addGrayLayer() {
    auto* sheet = engine::Sprite::create(kGrayPicture);
    sheet->setName(kGrayLayerName);
    addChild(sheet);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    sheet->setPosition(win.width * 0.5f, win.height * 0.5f);
    const engine::Size pic = sheet->getContentSize();
    if (pic.width > 0.f && pic.height > 0.f) {
        sheet->setScale(win.width / pic.width, win.height / pic.height);
    } else {
        FC_LOGE(kTag, "grey sheet \"%s\" has no picture; it is left unscaled", kGrayPicture);
    }
}

void MoxiBaseView::addSUINode(MoxiBaseView* popup, int type) {
    if (!popup) {
        FC_LOGE(kTag, "addSUINode: no popup given");
        return;
    }
    addChild(popup, 100);
    if (type != ADD_UI_SCALE && type != ADD_UI_CHILDREN) return;
    Node* ui = popup->getUINode();
    if (!ui) {
        FC_LOGE(kTag, "addSUINode: popup has no UI node; shown without animation");
        return;
    }
    if (type == ADD_UI_SCALE) {
        const float s = ui->getScale();
        ui->setScale(0.f);
        ui->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, s)));
        return;
    }
    // The children come in one after another, the first at once.
    const std::vector<Node*> children = ui->getChildren();
    for (size_t k = 0; k < children.size(); ++k) {
        Node* child = children[k];
        const float s = child->getScale();
        child->setScale(0.f);
        if (k == 0) {
            child->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, s)));
        } else {
            const float wait = 0.5f + static_cast<float>(k - 1) * 0.15f;
            child->runAction(engine::Sequence::createWith(
                engine::DelayTime::create(wait), engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, s))));
        }
    }
}

void MoxiBaseView::removeSUINode(MoxiBaseView* popup, int type, std::function<void()> done) {
    if (!popup) {
        FC_LOGE(kTag, "removeSUINode: no popup given");
        return;
    }
    if (popup->getIsClose()) return;
    popup->setIsClose(true);

    // The popup may be gone (or removed by `done` itself) by the time the step runs.
    engine::WeakPtr<MoxiBaseView> weak(popup);
    auto finish = [weak, done = std::move(done)]() {
        if (done) done();
        if (engine::RefPtr<MoxiBaseView> p = weak.lock()) p->removeFromParent(true);
    };

    Node* ui = popup->getUINode();
    if (type == ADD_UI_SCALE) {
        if (ui) {
            ui->runAction(engine::Sequence::createWith(engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.f)),
                                                       engine::CallFunc::create(finish)));
        } else {
            FC_LOGE(kTag, "removeSUINode: popup has no UI node; removed after the same 0.5 s");
            popup->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.5f), engine::CallFunc::create(finish)));
        }
    } else if (type == ADD_UI_CHILDREN) {
        const std::vector<Node*> children = ui ? ui->getChildren() : std::vector<Node*>{};
        if (!ui) FC_LOGE(kTag, "removeSUINode: popup has no UI node; nothing to shrink");
        const int n = static_cast<int>(children.size());
        // The children leave from the last to the first.
        for (int k = 0; k < n; ++k) {
            Node* child = children[static_cast<size_t>(k)];
            if (k == n - 1) {
                child->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.f)));
            } else if (k > 0) {
                const float wait = static_cast<float>(n - 1 - k) * 0.15f;
                child->runAction(engine::Sequence::createWith(
                    engine::DelayTime::create(wait), engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.f))));
            } else {
                const float wait = static_cast<float>(n - 2) * 0.15f + 0.3f;
                child->runAction(engine::Sequence::createWith(
                    engine::DelayTime::create(wait), engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.f))));
            }
        }
        const float total = static_cast<float>(n - 2) * 0.15f + 0.8f;
        popup->runAction(engine::Sequence::createWith(engine::DelayTime::create(total), engine::CallFunc::create(finish)));
    }

    fadeGrayLayer(this);
    fadeGrayLayer(popup);
}

engine::Animation* MoxiBaseView::createAnimation() {
    auto* animation = engine::Animation::create();
    char name[64];
    for (int i = 1; i <= 2; ++i) {
        std::snprintf(name, sizeof name, kTapHandPattern, i);
        animation->addSpriteFrameWithFile(name);
    }
    animation->setDelayPerUnit(0.2f);
    animation->setLoops(3);
    animation->setRestoreOriginalFrame(true);
    return animation;
}

// --- Older hints ---------------------------------------------------------------------------

namespace {

/// A point of the node's content (x, y as fractions of its size) in `space`'s coordinates.
Vec2 pointOfNodeIn(const Node* node, float fx, float fy, const Node* space) {
    const engine::Size size = node->getContentSize();
    return space->convertToNodeSpace(node->convertToWorldSpace({size.width * fx, size.height * fy}));
}

} // namespace

void MoxiBaseView::ClickHint(Node* node) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(255);
    node->stopAllActions();
    node->runAction(engine::RepeatForever::create(engine::Animate::create(createAnimation())));
}

void MoxiBaseView::MoveHint(Node* from, Node* to) {
    if (!from || !to) {
        FC_LOGE(kTag, "MoveHint: a node is missing");
        return;
    }
    DeleMoveHint();
    addChild(hinthand::makeSlidingHand(kMoveHintPicture, kMoveHintName, pointOfNodeIn(from, 0.5f, 0.5f, this),
                                       pointOfNodeIn(to, 0.5f, 0.5f, this)),
             kHintZ);
}

void MoxiBaseView::DeleMoveHint() { removeChildByName(kMoveHintName); }

void MoxiBaseView::JumpHint(Node* node) {
    if (!node) {
        FC_LOGE(kTag, "JumpHint: no node given");
        return;
    }
    DeleHint();
    auto* arrow = engine::Sprite::create(kJumpHintPicture);
    arrow->setName(kJumpHintName);
    // Standing on the edge, tip down, hopping 30 px up and back every 0.5 s.
    arrow->setAnchorPoint({0.5f, 0.f});
    arrow->setScale(0.5f * MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    arrow->setPosition(pointOfNodeIn(node, 0.5f, 1.f, this));
    arrow->runAction(engine::RepeatForever::create(engine::JumpBy::create(0.5f, {0.f, 0.f}, 30.f, 1)));
    addChild(arrow, kHintZ);
}

void MoxiBaseView::DeleHint() { removeChildByName(kJumpHintName); }

void MoxiBaseView::changeGRAYNodeToWhite(Node* node) {
    if (!node) return;
    node->setColor(engine::Color3B::white());
    for (Node* child : node->getChildren()) changeGRAYNodeToWhite(child);
}

// --- Listener helpers -----------------------------------------------------------------------

engine::EventListenerTouchOneByOne* MoxiBaseView::createTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The dispatcher keeps a scene-graph listener's node alive during a call but not a fixed
    // one's, so each call holds the view itself; between calls the listener does not own it.
    engine::WeakPtr<MoxiBaseView> weak(this);
    listener->onTouchBegan = [weak](engine::Touch* t, engine::Event* e) {
        engine::RefPtr<MoxiBaseView> self = weak.lock();
        return self && self->onTouchBegan(t, e);
    };
    listener->onTouchMoved = [weak](engine::Touch* t, engine::Event* e) {
        if (engine::RefPtr<MoxiBaseView> self = weak.lock()) self->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [weak](engine::Touch* t, engine::Event* e) {
        if (engine::RefPtr<MoxiBaseView> self = weak.lock()) self->onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [weak](engine::Touch* t, engine::Event* e) {
        if (engine::RefPtr<MoxiBaseView> self = weak.lock()) self->onTouchCancelled(t, e);
    };
    return listener;
}

void MoxiBaseView::enterWithFixedPriority(engine::RefPtr<engine::EventListenerTouchOneByOne>& slot, int priority) {
    removeTouchListener(slot);
    auto* listener = createTouchListener();
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
    slot = listener;
    engine::Node::onEnter();
}

void MoxiBaseView::removeTouchListener(engine::RefPtr<engine::EventListenerTouchOneByOne>& listener) {
    if (!listener) return;
    engine::RefPtr<engine::EventListenerTouchOneByOne> held = std::move(listener);
    listener = nullptr;
    engine::Director::getInstance().getEventDispatcher()->removeEventListener(held.get());
}
