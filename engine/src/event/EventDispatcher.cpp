#include "engine/event/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* kTag = "EventDispatcher";
} // namespace

bool isNodeOrAncestorPaused(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n->isPaused()) return true;
    }
    return false;
}

Node* EventListener::getAssociatedNode() const { return node_.get(); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

bool EventDispatcher::accept(EventListener* listener, const char* what) {
    if (!listener) {
        FC_LOGE(kTag, "%s: null listener ignored", what);
        return false;
    }
    if (listener->isRegistered()) {
        FC_LOGE(kTag, "%s: listener is already registered; ignored", what);
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!accept(listener, "addEventListenerWithSceneGraphPriority")) return;
    if (!node) {
        FC_LOGE(kTag, "addEventListenerWithSceneGraphPriority: null node; listener ignored");
        return;
    }
    listener->dispatcher_ = this;
    listener->sceneGraph_ = true;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listener->node_ = node;
    sceneGraph_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!accept(listener, "addEventListenerWithFixedPriority")) return;
    listener->dispatcher_ = this;
    listener->sceneGraph_ = false;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listener->node_.reset();
    // After every listener of the same priority, so equal priorities keep registration order.
    auto at = std::upper_bound(fixed_.begin(), fixed_.end(), priority,
                               [](int p, const RefPtr<EventListener>& l) { return p < l->fixedPriority_; });
    fixed_.emplace(at, listener);
}

void EventDispatcher::detach(EventListener* listener) {
    listener->dispatcher_ = nullptr;
    listener->node_.reset();
    if (listener->getType() == EventListener::Type::TouchOneByOne) {
        for (auto& [id, active] : touches_) {
            auto& c = active.claimers;
            c.erase(std::remove_if(c.begin(), c.end(),
                                   [listener](const RefPtr<EventListenerTouchOneByOne>& l) { return l.get() == listener; }),
                    c.end());
        }
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || listener->dispatcher_ != this) return;
    RefPtr<EventListener> keep(listener); // the vectors may hold the last reference
    auto& list = listener->sceneGraph_ ? sceneGraph_ : fixed_;
    auto it = std::find_if(list.begin(), list.end(), [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    detach(listener);
    if (it != list.end()) list.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target || sceneGraph_.empty()) return;
    std::vector<RefPtr<EventListener>> gone;
    auto matches = [target, recursive](EventListener* l) {
        Node* n = l->node_.get();
        if (!n) return false;
        if (!recursive) return n == target;
        for (; n; n = n->getParent()) {
            if (n == target) return true;
        }
        return false;
    };
    // Runs for every node that is cleaned up or destroyed; most have no listener at all.
    if (std::none_of(sceneGraph_.begin(), sceneGraph_.end(), [&](const RefPtr<EventListener>& l) { return matches(l.get()); }))
        return;
    auto keepEnd = std::stable_partition(sceneGraph_.begin(), sceneGraph_.end(),
                                         [&](const RefPtr<EventListener>& l) { return !matches(l.get()); });
    gone.assign(keepEnd, sceneGraph_.end());
    sceneGraph_.erase(keepEnd, sceneGraph_.end());
    for (auto& l : gone) detach(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> gone;
    gone.swap(fixed_);
    gone.insert(gone.end(), sceneGraph_.begin(), sceneGraph_.end());
    sceneGraph_.clear();
    for (auto& l : gone) detach(l.get());
    touches_.clear();
}

bool EventDispatcher::isEligible(const EventListener* listener) const {
    if (listener->dispatcher_ != this || !listener->isEnabled()) return false;
    if (!listener->sceneGraph_) return true;
    const Node* node = listener->node_.get();
    return node && node->isRunning() && !isNodeOrAncestorPaused(node);
}

void EventDispatcher::appendSceneGraphOrder(EventListener::Type type, std::vector<RefPtr<EventListener>>& out) {
    ranks_.clear();
    roots_.clear();
    eligible_.clear();
    for (const auto& l : sceneGraph_) {
        if (l->getType() != type || !isEligible(l.get())) continue;
        const Node* node = l->node_.get();
        eligible_.emplace_back(l.get(), 0u);
        if (ranks_.emplace(node, 0u).second) {
            const Node* root = node;
            while (root->getParent()) root = root->getParent();
            if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
        }
    }
    if (eligible_.empty()) return;

    // Rank listener nodes by drawing order: children with z < 0, the node, the other children.
    // The front-most node is the one drawn last.
    struct Frame {
        const Node* node;
        size_t next;
        bool selfDone;
    };
    std::vector<Frame> stack;
    uint32_t rank = 0;
    size_t found = 0;
    for (const Node* root : roots_) {
        stack.push_back({root, 0, false});
        while (!stack.empty() && found < ranks_.size()) {
            Frame& f = stack.back();
            const auto& children = f.node->getChildren();
            if (!f.selfDone && (f.next >= children.size() || children[f.next]->getLocalZOrder() >= 0)) {
                f.selfDone = true;
                auto it = ranks_.find(f.node);
                if (it != ranks_.end()) {
                    it->second = ++rank;
                    ++found;
                }
                continue;
            }
            if (f.next < children.size()) {
                const Node* child = children[f.next++];
                stack.push_back({child, 0, false});
                continue;
            }
            stack.pop_back();
        }
        stack.clear();
    }
    for (auto& [l, r] : eligible_) r = ranks_[l->node_.get()];
    // Stable, so listeners on one node keep their registration order.
    std::stable_sort(eligible_.begin(), eligible_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& entry : eligible_) out.emplace_back(entry.first);
    eligible_.clear();
}

void EventDispatcher::collect(EventListener::Type type, std::vector<RefPtr<EventListener>>& out) {
    out.clear();
    out.reserve(fixed_.size() + sceneGraph_.size());
    for (const auto& l : fixed_) {
        if (l->getType() == type && isEligible(l.get())) out.push_back(l);
    }
    appendSceneGraphOrder(type, out);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (touches_.count(id)) {
        FC_LOGW(kTag, "touch %d began again while down; cancelling the earlier one", id);
        deliver(id, touches_[id].touch->getLocation(), TouchPhase::Cancelled);
    }
    RefPtr<Touch> touch = makeRef<Touch>(id, location);
    touches_[id].touch = touch;

    std::vector<RefPtr<EventListener>> asked;
    collect(EventListener::Type::TouchOneByOne, asked);
    for (const auto& base : asked) {
        if (!isEligible(base.get())) continue; // removed, disabled or paused by an earlier handler
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!listener->onTouchBegan) continue;
        RefPtr<Node> node = listener->node_.lock();
        Event event(Event::Type::Touch, node.get());
        if (!listener->onTouchBegan(touch.get(), &event)) continue;
        auto it = touches_.find(id);
        if (it == touches_.end() || it->second.touch != touch) break; // the touch was ended meanwhile
        // A listener that removed itself while claiming still swallows, but gets no more events.
        if (listener->dispatcher_ == this) it->second.claimers.emplace_back(listener);
        if (listener->isSwallowTouches()) break;
    }
}

void EventDispatcher::deliver(int id, const Vec2& location, TouchPhase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        FC_LOGW(kTag, "touch %d is not down; event ignored", id);
        return;
    }
    RefPtr<Touch> touch = it->second.touch;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers = it->second.claimers;
    if (phase != TouchPhase::Moved) touches_.erase(it);
    touch->moveTo(location);

    for (const auto& listener : claimers) {
        if (!isEligible(listener.get())) continue;
        auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                        : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                     : listener->onTouchCancelled;
        if (!handler) continue;
        RefPtr<Node> node = listener->node_.lock();
        Event event(Event::Type::Touch, node.get());
        handler(touch.get(), &event);
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) { deliver(id, location, TouchPhase::Moved); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { deliver(id, location, TouchPhase::Ended); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) { deliver(id, location, TouchPhase::Cancelled); }

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    std::vector<RefPtr<EventListener>> asked;
    collect(EventListener::Type::Keyboard, asked);
    for (const auto& base : asked) {
        if (!isEligible(base.get())) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> node = listener->node_.lock();
        Event event(Event::Type::Keyboard, node.get());
        handler(key, &event);
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }
void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }

} // namespace engine
