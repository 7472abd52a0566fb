#pragma once

#include "engine/base/Ref.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Runs per-frame updates and timers for targets, with exact timing at frame boundaries.
///
/// Timing rule: each timer keeps the time since its last firing in a double. The frame's dt is
/// added first; the timer is due when that time >= its interval (or delay, for the first
/// firing) minus a tolerance of 1e-6 s. On firing the interval is subtracted and the leftover
/// kept; a negative leftover (fired within the tolerance) is set to zero, so at 60 frames a
/// second a 0.05 s timer fires on every 3rd frame for ever. A long frame may fire a timer
/// several times. A timer scheduled during an update first counts time in the next update.
///
/// Targets are not retained while scheduled (a node unschedules itself when destroyed) but are
/// retained around every callback, so a callback may remove its own node.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX;
    static constexpr double TOLERANCE = 1e-6;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules (or replaces) the timer `key` of `target`. It fires first after `delay`, then
    /// every `interval` (0: every frame), `repeat` more times or for ever. The callback receives
    /// the time since the previous firing (since scheduling for the first).
    void schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    /// Timers and the per-frame update of `target`; also forgets its paused state.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    /// Per-frame callback of `target`, run before the timers; lower priority first, equal
    /// priorities in the order scheduled. Replaces an earlier one of the same target.
    void scheduleUpdate(Callback callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// Runs the per-frame updates, then the due timers in the order they were scheduled.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetState {
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
        std::shared_ptr<UpdateEntry> update;
    };

    TargetState& stateFor(Ref* target);
    void runTimer(Timer& timer, double dt);
    void compact();
    void dropTargetIfEmpty(Ref* target);

    std::unordered_map<const Ref*, TargetState> targets_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<UpdateEntry>> updates_;
    bool updating_ = false;
    bool needsCompact_ = false;
    uint64_t sequence_ = 0;
};

} // namespace engine
