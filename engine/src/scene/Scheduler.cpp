#include "engine/scene/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int MAX_FIRINGS_PER_UPDATE = 1000;

float sanitizeLength(float seconds, const char* what, const std::string& key) {
    if (std::isfinite(seconds) && seconds >= 0.f) return seconds;
    FC_LOGE("Scheduler", "timer '%s': bad %s %f, using 0", key.c_str(), what, static_cast<double>(seconds));
    return 0.f;
}
} // namespace

// Callbacks may hold the last reference to objects whose destructors come back here, so removed
// callbacks are moved into a Grave that dies after the containers are consistent again. While an
// update runs nothing is destroyed: the callback being called must stay intact.

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    auto targets = std::move(targets_);
    auto timers = std::move(timers_);
    auto updates = std::move(updates_);
    auto pending = std::move(pendingUpdates_);
    auto unarmed = std::move(unarmed_);
    targets_.clear();
    timers_.clear();
    updates_.clear();
    pendingUpdates_.clear();
}

Scheduler::TargetState& Scheduler::stateFor(Ref* target) { return targets_[target]; }

const Scheduler::TargetState* Scheduler::findState(const Ref* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

void Scheduler::retire(Callback& callback, Grave& grave) {
    // During an update the callback may be the one running right now; compact() frees it later.
    if (!updating_) {
        grave.push_back(std::move(callback));
        callback = nullptr;
    }
    needsCompact_ = true;
}

void Scheduler::retireAll(TargetState& state, Grave& grave) {
    for (auto& t : state.timers) {
        t->removed = true;
        retire(t->callback, grave);
    }
    if (state.update) {
        state.update->removed = true;
        retire(state.update->callback, grave);
    }
}

void Scheduler::removeTimer(Timer& timer, Grave& grave) {
    if (timer.removed) return;
    timer.removed = true;
    auto it = targets_.find(timer.target);
    if (it != targets_.end()) {
        auto& list = it->second.timers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::shared_ptr<Timer>& t) { return t.get() == &timer; }),
                   list.end());
    }
    retire(timer.callback, grave);
    dropTargetIfEmpty(timer.target);
}

void Scheduler::dropTargetIfEmpty(const Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.timers.empty() && !it->second.update) targets_.erase(it);
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) {
        FC_LOGE("Scheduler", "timer '%s': empty callback ignored", key.c_str());
        return;
    }
    Grave grave;
    interval = sanitizeLength(interval, "interval", key);
    delay = sanitizeLength(delay, "delay", key);
    {
        TargetState& state = stateFor(target);
        for (auto& t : state.timers) {
            if (t->key == key) {
                std::shared_ptr<Timer> old = t;
                removeTimer(*old, grave);
                break;
            }
        }
    }
    TargetState& state = stateFor(target); // removeTimer may have dropped the state
    state.paused = paused;
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->waitingDelay = delay > 0.f;
    timer->forever = repeat == REPEAT_FOREVER;
    timer->remaining = repeat;
    if (updating_ || inFrame_) {
        timer->armed = false;
        unarmed_.push_back(timer);
    }
    state.timers.push_back(timer);
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    Grave grave;
    for (auto& t : it->second.timers) {
        if (t->key == key) {
            std::shared_ptr<Timer> timer = t;
            removeTimer(*timer, grave);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    const TargetState* state = findState(target);
    if (!state) return false;
    return std::any_of(state->timers.begin(), state->timers.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t->key == key; });
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    Grave grave;
    TargetState state = std::move(it->second);
    targets_.erase(it);
    retireAll(state, grave);
}

void Scheduler::unscheduleAll() {
    Grave grave;
    auto targets = std::move(targets_);
    targets_.clear();
    for (auto& [target, state] : targets) retireAll(state, grave);
}

void Scheduler::insertUpdate(std::shared_ptr<UpdateEntry> entry) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(Callback callback, Ref* target, int priority, bool paused) {
    if (!callback) {
        FC_LOGE("Scheduler", "scheduleUpdate: empty callback ignored");
        return;
    }
    Grave grave;
    TargetState& state = stateFor(target);
    state.paused = paused;
    if (state.update) {
        state.update->removed = true;
        retire(state.update->callback, grave);
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    state.update = entry;
    if (updating_ || inFrame_) pendingUpdates_.push_back(std::move(entry));
    else insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    Grave grave;
    std::shared_ptr<UpdateEntry> entry = std::move(it->second.update);
    it->second.update = nullptr;
    entry->removed = true;
    retire(entry->callback, grave);
    dropTargetIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->update && !state->update->removed;
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [target, state] : targets_) n += state.timers.size();
    return n;
}

void Scheduler::fire(Ref* target, const Callback& callback, float dt) {
    if (target) target->retain();
    callback(dt);
    if (target) target->release();
}

void Scheduler::runTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    Grave grave; // stays empty while updating
    for (int firings = 0; !timer.removed; ++firings) {
        if (firings == MAX_FIRINGS_PER_UPDATE) {
            FC_LOGW("Scheduler", "timer '%s' fell %d firings behind; dropping the backlog", timer.key.c_str(), firings);
            timer.elapsed = 0.0;
            return;
        }
        const double wait = timer.waitingDelay ? timer.delay : timer.interval;
        if (!timing::reached(timer.elapsed, wait)) return;
        const float passed = static_cast<float>(wait > 0.0 ? wait : dt);
        timer.elapsed = wait > 0.0 ? timing::leftover(timer.elapsed, wait) : 0.0;
        timer.waitingDelay = false;
        const bool last = !timer.forever && timer.remaining == 0;
        if (!timer.forever && timer.remaining > 0) --timer.remaining;
        // A one-shot is gone before its callback runs, so the callback may schedule the same key.
        if (last) removeTimer(timer, grave);
        fire(timer.target, timer.callback, passed);
        if (timer.interval <= 0.0) return; // every-frame timers fire once a frame
    }
}

void Scheduler::update(float dt) {
    if (needsCompact_) compact();
    const double step = timing::sanitizeStep(dt);
    const float stepF = static_cast<float>(step);
    updating_ = true;
    // Additions during this update land beyond these counts (or in pendingUpdates_).
    const size_t updates = updates_.size();
    for (size_t i = 0; i < updates; ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->removed) continue;
        const TargetState* state = findState(u->target);
        if (!state || state->paused) continue;
        fire(u->target, u->callback, stepF);
    }
    const size_t timers = timers_.size();
    for (size_t i = 0; i < timers; ++i) {
        Timer* t = timers_[i].get();
        if (t->removed || !t->armed) continue;
        const TargetState* state = findState(t->target);
        if (!state || state->paused) continue;
        runTimer(*t, step);
    }
    updating_ = false;
    inFrame_ = false;
    for (auto& entry : pendingUpdates_) {
        if (!entry->removed) insertUpdate(std::move(entry));
    }
    pendingUpdates_.clear();
    for (auto& t : unarmed_) t->armed = true;
    unarmed_.clear();
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    needsCompact_ = false;
    // Moving the dropped entries out first: their callbacks die after both vectors are settled.
    std::vector<std::shared_ptr<Timer>> deadTimers;
    std::vector<std::shared_ptr<UpdateEntry>> deadUpdates;
    auto t = std::stable_partition(timers_.begin(), timers_.end(),
                                   [](const std::shared_ptr<Timer>& x) { return !x->removed; });
    std::move(t, timers_.end(), std::back_inserter(deadTimers));
    timers_.erase(t, timers_.end());
    auto u = std::stable_partition(updates_.begin(), updates_.end(),
                                   [](const std::shared_ptr<UpdateEntry>& x) { return !x->removed; });
    std::move(u, updates_.end(), std::back_inserter(deadUpdates));
    updates_.erase(u, updates_.end());
}

} // namespace engine
