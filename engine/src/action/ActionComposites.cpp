/*
 * Runs child actions one after another, side by side or repeatedly on a single target. A composite
 * is driven in one of two ways: step() takes frame time and hands what a finished child leaves
 * over to the next, while update() takes a fraction, as an ease passes it, and works out where
 * each child stands. Both rely on the progress fields that startWithTarget() resets, so it must
 * run first. A child's callback may stop the composite or drop its last reference; hence the self
 * references and the comparisons of the target after child calls.
 */
#include "engine/action/ActionComposites.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Keeps the given order and drops nulls, so the loops below can use every child unchecked: {a,
// null, b} becomes two children. The RefPtrs hold the children for as long as the composite lives.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions,
                                              const char* owner) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            FC_LOGW("action", "%s: skipping a null action", owner);
            continue;
        }
        out.emplace_back(a);
    }
    return out;
}

// Copies each child, so the clone shares no running state with the original. Nothing here holds
// the raw copies; hand them straight to create(), whose constructor wraps them in RefPtrs.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) copies.push_back(a->clone());
    return copies;
}

// Starts `a` on the target when its turn comes, once per run.
void startRun(FiniteTimeAction* a, Node* target, bool& started) {
    if (started) return;
    a->startWithTarget(target);
    started = true;
}

// One frame of a run that carries leftover time: steps `a` by `dt` (starting it if its turn has
// just come). True when the run ended in this step: `a` is stopped and `dt` holds the time it
// left over for what comes next. False while it runs on, or when the step took the owner off
// its target.
bool stepRun(const Action& owner, FiniteTimeAction* a, Node* target, bool& started, double& dt) {
    startRun(a, target, started);
    a->step(static_cast<float>(dt));
    if (owner.getTarget() != target) return false; // stopped from inside the step
    if (!a->isDone()) return false;
    dt = a->getLeftover();
    a->stop();
    // Cleared so that the next child, or the same inner action in a repeat, gets a fresh
    // startWithTarget() on the next call.
    started = false;
    return true;
}

} // namespace

// --- Sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence(actions);
    s->autorelease();
    return s;
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : actions_(collect(actions, "Sequence")) {
    double total = 0.0;
    for (const auto& a : actions_) total += a->getDuration();
    // Durations of 0.5 and 1 give 1.5. The sum is rounded to float, so it serves to map fractions
    // to time in update(), not to decide when the sequence is done.
    setDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    return create(cloneAll(actions_));
}

// Only rewinds; no child starts here. Each starts when its turn comes, so it reads the state its
// predecessor left: a second FadeTo begins from the opacity where the first one ended.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    currentStart_ = 0.0;
    leftover_ = 0.0;
}

void Sequence::stop() {
    // At most the current child is running. After a full run current_ equals the size, so the
    // bound must be tested before indexing.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Counts finished children instead of comparing times, so a closing instant action still gets its
// turn. An empty sequence is done at once.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

void Sequence::step(float frameDt) {
    RefPtr<Sequence> self(this); // a step may remove the node, and with it this action
    const double dt = timing::sanitizeStep(frameDt);
    setElapsed(getElapsedExact() + dt);
    advance(dt);
}

// Closes as many children as the time covers. With durations 0.5 and 1, a step of 0.7 ends the
// first with 0.2 left; currentStart_ becomes 0.5 and the second child is started and stepped by
// 0.2 in the same frame.
void Sequence::advance(double dt) {
    Node* target = getTarget();
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!stepRun(*this, a, target, currentStarted_, dt)) return;
        currentStart_ += a->getDuration();
        ++current_;
    }
    leftover_ = dt;
}

// Maps t to a time within the sequence and closes the children passed on the way. With durations 1
// and 3, t = 0.5 is time 2: the first child gets 1 and is stopped, the second gets (2 - 1) / 3,
// about 0.33.
void Sequence::update(float t) {
    RefPtr<Sequence> self(this);
    Node* target = getTarget();
    const double time = static_cast<double>(t) * getDuration();
    const size_t n = actions_.size();
    while (current_ < n) {
        FiniteTimeAction* a = actions_[current_].get();
        startRun(a, target, currentStarted_);
        const double d = a->getDuration();
        if (d <= 0.0) {
            // An instant action marks itself done in step(), not in update(), so it has to be
            // stepped for isDone() to turn true.
            a->step(0.f);
            if (getTarget() != target || !a->isDone()) return;
        } else if (current_ + 1 < n && (t >= 1.f || time >= currentStart_ + d)) {
            // A child that is jumped over still gets its exact end, so its final state is in place
            // before the next child starts.
            a->update(1.f);
            if (getTarget() != target) return;
        } else {
            // The last timed step is never closed here: an overshooting ease may come back.
            // At the very end it gets exactly 1, whatever the float sums of the durations say.
            a->update(t == 1.f ? 1.f : static_cast<float>((time - currentStart_) / d));
            // current_ only grows, so an ease that swings back never reopens a closed child; the
            // current one gets a fraction below 0 instead.
            return;
        }
        a->stop();
        currentStart_ += d;
        currentStarted_ = false;
        ++current_;
    }
}

// --- Spawn -------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn(actions);
    s->autorelease();
    return s;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : actions_(collect(actions, "Spawn")) {
    float longest = 0.f;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    // Children of 1 and 4 seconds give 4; with no children it is 0.
    setDuration(longest);
}

Spawn* Spawn::clone() const {
    return create(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Set before any child starts, because a child's start may already stop the spawn, and stop()
    // goes by these flags.
    finished_.assign(actions_.size(), false);
    leftover_ = 0.0;
    for (const auto& a : actions_) {
        a->startWithTarget(target);
        if (getTarget() != target) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // The size test covers a spawn stopped before it was ever started, when finished_ is still
        // empty. The flag is set before the call, so a nested stop() does not stop the child
        // twice.
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

bool Spawn::isDone() const {
    return std::all_of(finished_.begin(), finished_.end(), [](bool f) { return f; });
}

void Spawn::step(float frameDt) {
    RefPtr<Spawn> self(this);
    const double dt = timing::sanitizeStep(frameDt);
    setElapsed(getElapsedExact() + dt);
    Node* target = getTarget();
    // Only children that end in this frame lower this. If two end now with 0.25 and 0.125 left,
    // the spawn leaves 0.125.
    double leftover = dt;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        a->step(static_cast<float>(dt));
        if (getTarget() != target) return;
        if (a->isDone()) {
            // The one that finishes last (smallest leftover) decides what the spawn leaves over.
            leftover = std::min(leftover, a->getLeftover());
            a->stop();
            finished_[i] = true;
        }
    }
    if (isDone()) leftover_ = leftover;
}

// Scales t for each child by its own length. With children of 1 and 4, t = 0.125 is time 0.5, so
// the short one gets 0.5; at t = 0.5 it gets 1 and is closed.
void Spawn::update(float t) {
    RefPtr<Spawn> self(this);
    Node* target = getTarget();
    const double total = getDuration();
    const double time = static_cast<double>(t) * total;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        if (d <= 0.0) {
            a->step(0.f);
            if (getTarget() != target) return;
            if (!a->isDone()) continue;
        } else if (d >= total) {
            a->update(t); // the longest follows t as it is, overshoot included
            if (getTarget() != target) return;
            // The longest child is not marked finished here, even at t = 1; it stays open until
            // stop().
            continue;
        } else if (time >= d) {
            a->update(1.f);
            if (getTarget() != target) return;
        } else {
            a->update(static_cast<float>(time / d));
            if (getTarget() != target) return;
            continue;
        }
        a->stop();
        finished_[i] = true;
    }
}

// --- Repeat ------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* r = new Repeat(action, times);
    r->autorelease();
    return r;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times) : inner_(action), times_(times) {
    if (!action) FC_LOGE("action", "Repeat: null action, nothing to repeat");
    const double d = action ? static_cast<double>(action->getDuration()) * times : 0.0;
    setDuration(static_cast<float>(d));
}

Repeat* Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A null inner action counts as all runs completed, so the loop in step() never touches it.
    completed_ = inner_ ? 0 : times_;
    innerStarted_ = false;
    leftover_ = 0.0;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const { return completed_ >= times_; }

void Repeat::step(float frameDt) {
    RefPtr<Repeat> self(this);
    const double dt = timing::sanitizeStep(frameDt);
    setElapsed(getElapsedExact() + dt);
    Node* target = getTarget();
    double left = dt;
    // One frame may hold several runs: with an inner action of 0.1, a step of 0.25 completes two
    // and puts about 0.05 into the third.
    while (completed_ < times_) {
        if (!stepRun(*this, inner_.get(), target, innerStarted_, left)) return;
        ++completed_;
    }
    leftover_ = left;
}

// For an inner action of 2 repeated 3 times, t = 0.5 is time 3: the first run is closed with 1 and
// the second gets (3 - 2) / 2 = 0.5. The last timed run is left open, as in Sequence.
void Repeat::update(float t) {
    if (!inner_) return;
    RefPtr<Repeat> self(this);
    Node* target = getTarget();
    const double d = inner_->getDuration();
    const double time = static_cast<double>(t) * getDuration();
    while (completed_ < times_) {
        startRun(inner_.get(), target, innerStarted_);
        if (d <= 0.0) {
            inner_->step(0.f);
            if (getTarget() != target || !inner_->isDone()) return;
        } else if (completed_ + 1 < times_ && (t >= 1.f || time >= (completed_ + 1) * d)) {
            inner_->update(1.f);
            if (getTarget() != target) return;
        } else {
            inner_->update(t == 1.f ? 1.f : static_cast<float>((time - completed_ * d) / d));
            return;
        }
        // Stopped and started again for each run, so the inner action takes its start values anew
        // from the target.
        inner_->stop();
        innerStarted_ = false;
        ++completed_;
    }
}

// --- RepeatForever -----------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
    if (!action) FC_LOGE("action", "RepeatForever: null action, nothing to repeat");
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerStarted_ = false;
}

void RepeatForever::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void RepeatForever::step(float frameDt) {
    if (!inner_) return;
    RefPtr<RepeatForever> self(this);
    const double dt = timing::sanitizeStep(frameDt);
    setElapsed(getElapsedExact() + dt);
    Node* target = getTarget();
    double left = dt;
    for (;;) {
        if (!stepRun(*this, inner_.get(), target, innerStarted_, left)) return;
        // A run that takes no time would loop for ever within one frame.
        if (inner_->getDuration() <= TOLERANCE) return;
    }
}

} // namespace engine
