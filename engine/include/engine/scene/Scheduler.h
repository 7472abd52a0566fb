#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Timing.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Runs per-frame updates and timers for targets, with exact timing at frame boundaries.
///
/// Timing rule (engine/scene/Timing.h): each timer keeps the time since its last firing in a
/// double. The frame's dt is added first; the timer is due when that time reaches its interval
/// (or delay, for the first firing) less 1e-6 s. On firing the interval is subtracted and the
/// leftover kept, a leftover under 1e-6 s counting as zero, so at 60 frames a second a 0.05 s
/// timer fires on every 3rd frame for ever. A long frame may fire a timer several times (at
/// most 1000; the rest of such a backlog is dropped). A timer or update scheduled during a frame
/// (from `beginFrame` to the end of `update`) first counts time in the next frame.
///
/// Targets are not retained while scheduled (a node unschedules itself when destroyed) but are
/// retained around every callback, so a callback may remove its own node. A timer unscheduled
/// during an update never fires again, not even later in the same update.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX;
    static constexpr double TOLERANCE = timing::TOLERANCE;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules (or replaces) the timer `key` of `target`. It fires first after `delay`, then
    /// every `interval` (0: every frame), `repeat` more times or for ever; with no delay the
    /// first firing comes after one interval. The callback receives the wait it completes
    /// (delay or interval), or the frame's dt for a timer that fires every frame.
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
    bool isUpdateScheduled(const Ref* target) const;

    /// Only targets with timers or an update keep a paused state; schedule sets it for new ones.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// Marks the start of a frame: what is scheduled from now on waits for the next update.
    void beginFrame() { inFrame_ = true; }
    /// Runs the per-frame updates, then the due timers in the order they were scheduled; ends
    /// the frame.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer {
        Callback callback;
        Ref* target = nullptr;
        std::string key;
        double interval = 0.0;
        double delay = 0.0;
        bool waitingDelay = false;
        bool forever = true;
        unsigned int remaining = 0;
        double elapsed = 0.0;
        bool removed = false;
        bool armed = true; // false until the frame it was scheduled in is over
    };
    struct UpdateEntry {
        Callback callback;
        Ref* target = nullptr;
        int priority = 0;
        bool removed = false;
    };
    struct TargetState {
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
        std::shared_ptr<UpdateEntry> update;
    };
    using Grave = std::vector<Callback>;

    TargetState& stateFor(Ref* target);
    const TargetState* findState(const Ref* target) const;
    void runTimer(Timer& timer, double dt);
    void fire(Ref* target, const Callback& callback, float dt);
    void removeTimer(Timer& timer, Grave& grave);
    void retire(Callback& callback, Grave& grave);
    // Marks every timer and the update of a target taken out of targets_ removed and retires them.
    void retireAll(TargetState& state, Grave& grave);
    void insertUpdate(std::shared_ptr<UpdateEntry> entry);
    void compact();
    void dropTargetIfEmpty(const Ref* target);

    std::unordered_map<const Ref*, TargetState> targets_;
    // Every timer in the order scheduled; removed ones are dropped by compact().
    std::vector<std::shared_ptr<Timer>> timers_;
    // Sorted by priority, then order scheduled.
    std::vector<std::shared_ptr<UpdateEntry>> updates_;
    std::vector<std::shared_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::shared_ptr<Timer>> unarmed_;
    bool inFrame_ = false;
    bool updating_ = false;
    bool needsCompact_ = false;
};

} // namespace engine
