#pragma once

#include "engine/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Steps the running actions of every node, once per frame.
///
/// Actions are retained while they run; targets are not (a node removes its actions when it is
/// destroyed) but are retained around each step, so an action may remove its own node. Actions
/// of one node are stepped in the order they were added; an action added during an update gets
/// its first step in the next update; removal during an update is safe. A paused target's
/// actions wait (this is how actions of a node outside the running scene wait for it).
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains `action`; it is started on `target` (startWithTarget) right before its first
    /// step, which comes with the next update. `paused` sets the target's paused state.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and drops every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    /// Drops the actions of a target that is being destroyed, without calling their stop (it
    /// would touch a half-destroyed node).
    void forgetTarget(const Node* target);
    void removeAllActions();
    void removeAction(Action* action);
    /// The first running action of `target` with that tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    /// Actions added and not yet finished or removed (also those still waiting for their start).
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    /// Only targets with actions keep a paused state; addAction sets it for new ones.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        bool started = false;
        bool removed = false;
    };
    struct Element {
        Node* target = nullptr; // null once the element is dropped
        bool paused = false;
        std::vector<Entry> entries;
    };
    using Grave = std::vector<RefPtr<Action>>;

    Element* find(const Node* target) const;
    void dropElement(Element& element, bool callStop, Grave& stopped);
    void removeEntry(Element& element, size_t index, Grave& stopped);
    // Moves the removed entries of `element` into `grave`; an element left empty leaves the index.
    void dropRemovedEntries(Element& element, Grave& grave);
    void finishRemoval(Element& element);
    void compact();

    // Elements in the order their targets first got an action; index_ finds live ones.
    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

} // namespace engine
