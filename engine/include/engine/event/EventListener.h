#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>

namespace engine {

class EventDispatcher;
class Node;

/// Base of every listener: its kind, an enabled flag, and where the dispatcher filed it.
///
/// A disabled listener is skipped as if it were not registered, but keeps its place.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// True while some dispatcher holds this listener.
    bool isRegistered() const { return dispatcher_ != nullptr; }
    /// The node the listener is attached to (null for fixed priority or once the node is gone).
    Node* getAssociatedNode() const;
    /// True when registered with a fixed priority.
    bool isFixedPriority() const { return isRegistered() && !sceneGraph_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    EventDispatcher* dispatcher_ = nullptr;
    bool sceneGraph_ = false;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
    WeakPtr<Node> node_;
};

} // namespace engine
