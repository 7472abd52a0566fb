#pragma once

namespace engine {

class Node;

/// What a listener is told about besides the touch or key itself.
class Event {
public:
    enum class Type { Touch, Keyboard };

    Event(Type type, Node* currentTarget) : type_(type), target_(currentTarget) {}

    Type getType() const { return type_; }
    /// The node the asked listener is attached to; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return target_; }

private:
    Type type_;
    Node* target_;
};

} // namespace engine
