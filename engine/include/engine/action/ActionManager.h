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

    /// Retains `action` and starts it on `target`; its first step comes with the next update.
    /// `paused` sets the target's paused state.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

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
        Node* target = nullptr;
        bool paused = false;
        uint64_t order = 0;
        std::vector<Entry> entries;
    };

    Element* find(const Node* target) const;
    void removeEntry(Element& element, size_t index);
    void compact();

    std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
    std::vector<Element*> order_;
    uint64_t nextOrder_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
};

} // namespace engine
