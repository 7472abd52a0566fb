#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Timing.h"

namespace engine {

class Node;

/// Something that changes a node over time, stepped once per frame by the ActionManager.
///
/// Life of an action: startWithTarget when it begins, step(dt) every frame until isDone, then
/// stop. The manager retains it while it runs; the target is not retained by the action.
///
/// stop may arrive in the middle of the action's own step, when a callback it runs cleans up
/// its node. Composites therefore check `getTarget()` after every inner step and return at
/// once when it has become null; nothing more may run for a stopped action.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    /// Ends the action early or after completion; clears the target.
    virtual void stop();
    virtual bool isDone() const { return true; }
    /// Advances by `dt` seconds.
    virtual void step(float /*dt*/) {}
    /// Applies progress t in [0, 1].
    virtual void update(float /*t*/) {}
    /// A new autoreleased copy, not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

private:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

/// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration < 0.f ? 0.f : duration; }
    /// Time of the last step that the action did not need once it completed (0 while running).
    /// Sequences and repeats hand it to the next action so no time is lost between steps.
    virtual double getLeftover() const { return 0.0; }
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;

private:
    float duration_ = 0.f;
};

/// An action that takes no time: its first step calls update(1) and it is done.
/// The whole step is left over for whatever follows it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;
    double getLeftover() const override { return leftover_; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
    double leftover_ = 0.0;
};

/// An action that runs over its duration. step accumulates the elapsed time (double) and calls
/// update(progress) with progress clamped to [0, 1]; it is done once the elapsed time reaches the
/// duration under the rule of engine/scene/Timing.h (the same as timers), and then update(1) has
/// been called exactly at the end. getLeftover gives timing::leftover once done.
/// Subclasses take their start value in startWithTarget (call the base first) and apply it in
/// update(t).
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double TOLERANCE = timing::TOLERANCE;

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getLeftover() const override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    double getElapsedExact() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration) { setDuration(duration); }
    /// For composites that track time themselves.
    void setElapsed(double elapsed) { elapsed_ = elapsed; }

private:
    double elapsed_ = 0.0;
};

} // namespace engine
