/*
 * Runs actions on nodes, one Element per node with its entries in the order they were added. The
 * index finds a node's Element quickly, while update walks the Element list by position. Removal
 * therefore only marks entries during an update, and compaction erases them afterwards. Actions to
 * be stopped are gathered in a local list and told so once the containers are consistent.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// Every mutation edits the containers first and only then calls stop() and releases actions
// (the Grave vectors die last): an action's stop or destructor may release a node whose
// destructor comes back here.

ActionManager::ActionManager() = default;

// Empties the members into locals first, so a node destructor that calls back finds no actions
// here. The actions are released without stop(), and grave, declared last, dies before the
// elements.
ActionManager::~ActionManager() {
    std::vector<std::unique_ptr<Element>> elements;
    elements.swap(elements_);
    index_.clear();
    Grave grave;
    for (auto& e : elements) {
        for (auto& entry : e->entries) grave.push_back(std::move(entry.action));
        e->entries.clear();
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        FC_LOGE("ActionManager", "addAction: %s is null; ignored", action ? "target" : "action");
        return;
    }
    if (action->getTarget() && action->getTarget() != target) {
        FC_LOGE("ActionManager", "addAction: action already runs on another node; ignored");
        return;
    }
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        index_[target] = e;
    }
    // Entries marked as removed do not count, so an action taken off during an update can be added
    // again before compaction.
    for (const Entry& entry : e->entries) {
        if (!entry.removed && entry.action.get() == action) {
            FC_LOGE("ActionManager", "addAction: action already runs on this node; ignored");
            return;
        }
    }
    // The flag belongs to the whole node: adding with paused false also lets its earlier actions
    // run again.
    e->paused = paused;
    e->entries.push_back(Entry{RefPtr<Action>(action), false, false});
}

// Only marks the entry, so positions stay valid for a running update. An action that never started
// is not queued, because stop() is meant to pair with startWithTarget().
void ActionManager::removeEntry(Element& e, size_t index, Grave& stopped) {
    Entry& entry = e.entries[index];
    if (entry.removed) return;
    entry.removed = true;
    if (entry.started) stopped.push_back(entry.action);
    needsCompact_ = true;
}

// Moves the actions out to the caller's grave, so none is destroyed while the vector is being
// rearranged. An Element left without entries loses its target and index slot but stays allocated
// until compact(), so the caller's reference to it holds.
void ActionManager::dropRemovedEntries(Element& e, Grave& grave) {
    auto it = std::remove_if(e.entries.begin(), e.entries.end(), [&](Entry& entry) {
        if (!entry.removed) return false;
        grave.push_back(std::move(entry.action));
        return true;
    });
    e.entries.erase(it, e.entries.end());
    if (e.entries.empty() && e.target) {
        index_.erase(e.target);
        e.target = nullptr;
    }
}

void ActionManager::finishRemoval(Element& e) {
    if (updating_) return; // compacted at the end of the update
    Grave grave;
    dropRemovedEntries(e, grave);
    // grave dies here, after the containers are consistent again
}

// The index slot goes at once, even during an update. If the same node gets a new action in that
// update, addAction builds a fresh Element and the old one waits for compaction.
void ActionManager::dropElement(Element& e, bool callStop, Grave& stopped) {
    for (size_t i = 0; i < e.entries.size(); ++i) {
        Entry& entry = e.entries[i];
        if (entry.removed) continue;
        entry.removed = true;
        if (callStop && entry.started) stopped.push_back(entry.action);
    }
    if (e.target) index_.erase(e.target);
    e.target = nullptr;
    needsCompact_ = true;
    finishRemoval(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    Grave stopped;
    dropElement(*e, true, stopped);
    // The stopped list holds references, so the actions outlive their entries until stop() has
    // returned.
    for (auto& a : stopped) a->stop();
}

// Unlike removeAllActionsFromTarget, this releases the actions without calling stop(), so they get
// no last chance to touch the node.
void ActionManager::forgetTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    Grave none;
    dropElement(*e, false, none);
}

void ActionManager::removeAllActions() {
    Grave stopped;
    for (auto& e : elements_) {
        // This empties Elements but does not erase them from elements_, and the stop() calls wait
        // until the loop is over.
        if (e->target) dropElement(*e, true, stopped);
    }
    for (auto& a : stopped) a->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* found = nullptr;
    size_t at = 0;
    auto search = [&](Element* e) {
        for (size_t i = 0; e && i < e->entries.size(); ++i) {
            if (!e->entries[i].removed && e->entries[i].action.get() == action) {
                found = e;
                at = i;
                return true;
            }
        }
        return false;
    };
    // Tries the node the action was given to first, then falls back to a scan of the Elements that
    // still have a target.
    if (!search(find(action->getOriginalTarget()))) {
        for (auto& e : elements_) {
            if (e->target && search(e.get())) break;
        }
    }
    if (!found) return;
    Grave stopped;
    removeEntry(*found, at, stopped);
    finishRemoval(*found);
    for (auto& a : stopped) a->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    Grave stopped;
    for (size_t i = 0; i < e->entries.size(); ++i) {
        if (!e->entries[i].removed && e->entries[i].action->getTag() == tag) {
            // Only the first live match, the one added earliest, is removed.
            removeEntry(*e, i, stopped);
            break;
        }
    }
    finishRemoval(*e);
    for (auto& a : stopped) a->stop();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    Grave stopped;
    for (size_t i = 0; i < e->entries.size(); ++i) {
        if (!e->entries[i].removed && e->entries[i].action->getTag() == tag) removeEntry(*e, i, stopped);
    }
    finishRemoval(*e);
    for (auto& a : stopped) a->stop();
}

// Returns a borrowed pointer; a caller that needs it beyond the action's run must retain it.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (const Entry& entry : e->entries) {
        if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->entries.begin(), e->entries.end(), [](const Entry& x) { return !x.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    // Counting through the index leaves out Elements that were dropped and still await compaction.
    for (const auto& [target, e] : index_) n += getNumberOfRunningActionsInTarget(target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without actions has no Element, so pausing it leaves no mark; its first addAction
    // decides the flag.
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::compact() {
    // Cleared first, because actions dying with grave at the end may cause new removals that set
    // it again.
    needsCompact_ = false;
    Grave grave;
    for (auto& e : elements_) {
        dropRemovedEntries(*e, grave);
        if (!e->target) {
            for (auto& entry : e->entries) grave.push_back(std::move(entry.action));
            e->entries.clear();
        }
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const std::unique_ptr<Element>& e) { return e->target == nullptr; }),
                    elements_.end());
}

// Steps the actions of unpaused nodes, starting new ones on the way. An action starts and takes
// its first step with the same dt in one frame.
void ActionManager::update(float dt) {
    if (needsCompact_) compact();
    updating_ = true;
    // Elements and entries added during this update are beyond these counts: they wait a frame.
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        // Elements sit behind unique_ptr, so this pointer survives elements_ growing when an
        // action adds one for another node.
        Element* e = elements_[i].get();
        if (!e->target || e->paused) continue;
        RefPtr<Node> keep(e->target); // alive for its actions' whole step, even if they remove it
        const size_t entries = e->entries.size();
        for (size_t j = 0; j < entries; ++j) {
            // Checked again for every entry, since the previous action may have dropped or paused
            // this node.
            if (!e->target || e->paused) break;
            if (e->entries[j].removed) continue;
            // A reference of its own, and entries[j] is looked up anew below, because an action
            // that adds another to this node can reallocate the vector.
            RefPtr<Action> action = e->entries[j].action;
            if (!e->entries[j].started) {
                // Set before the call, so a removal from inside startWithTarget() still queues the
                // action for stop().
                e->entries[j].started = true;
                action->startWithTarget(e->target);
                if (e->entries[j].removed) continue;
            }
            action->step(dt);
            if (!e->entries[j].removed && action->isDone()) {
                // Marked before stop(), so a removal made from inside it finds nothing left to
                // stop twice.
                e->entries[j].removed = true;
                needsCompact_ = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    if (needsCompact_) compact();
}

} // namespace engine
