#pragma once

#include "engine/base/RefPtr.h"
#include "engine/event/EventListener.h"
#include "engine/event/KeyCode.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
class Touch;

/// True when the node or one of its ancestors is paused.
bool isNodeOrAncestorPaused(const Node* node);

/// Hands touches and keys to listeners.
///
/// Order of asking: fixed-priority listeners first (lower priority first, equal priorities in
/// the order registered), then scene-graph listeners, the node drawn in front first (several
/// listeners on one node in the order registered). A scene-graph listener is only asked while
/// its node is running and neither the node nor an ancestor is paused (visibility does not
/// matter: hit tests belong to the handlers); disabled listeners are skipped. Listeners added during a dispatch are not asked about the event being dispatched;
/// listeners removed during it are skipped. A listener and its node are kept alive for the whole
/// of each handler call.
///
/// Touches: began is offered in that order until a swallowing listener claims it; moved, ended
/// and cancelled go only to the listeners that claimed that touch id. Keys go to every eligible
/// keyboard listener.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Attaches `listener` to `node`; it lives until removed or the node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers `listener` ahead of every scene-graph listener, ordered by `priority`.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Unregisters `listener`; unknown or already removed listeners are ignored.
    void removeEventListener(EventListener* listener);
    /// Removes the listeners attached to `target` (and to its descendants when `recursive`).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    /// Number of registered listeners (including ones whose node is not running).
    size_t getListenerCount() const { return fixed_.size() + sceneGraph_.size(); }

    // --- Input from the platform (locations in window pixels, origin bottom left, y up) ---
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    /// Number of touches currently down.
    size_t getActiveTouchCount() const { return touches_.size(); }

    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    };
    enum class TouchPhase { Moved, Ended, Cancelled };

    bool accept(EventListener* listener, const char* what);
    void detach(EventListener* listener);
    bool isEligible(const EventListener* listener) const;
    void collect(EventListener::Type type, std::vector<RefPtr<EventListener>>& out);
    void appendSceneGraphOrder(EventListener::Type type, std::vector<RefPtr<EventListener>>& out);
    void deliver(int id, const Vec2& location, TouchPhase phase);
    void dispatchKey(KeyCode key, bool pressed);

    std::vector<RefPtr<EventListener>> fixed_;      // sorted by priority, then registration
    std::vector<RefPtr<EventListener>> sceneGraph_; // registration order
    std::unordered_map<int, ActiveTouch> touches_;
    uint64_t nextOrder_ = 1;

    // Scratch space for working out drawing order; only used while building a snapshot.
    std::unordered_map<const Node*, uint32_t> ranks_;
    std::vector<const Node*> roots_;
    std::vector<std::pair<EventListener*, uint32_t>> eligible_;
};

} // namespace engine
