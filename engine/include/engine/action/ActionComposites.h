#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

/// Runs actions one after another. The time left over by a finished step goes into the next
/// one in the same frame; each step takes its start value when its turn comes, and a
/// zero-duration step completes in the frame its turn comes.
class Sequence : public ActionInterval {
public:
    /// Null entries are skipped; an empty list gives a sequence that completes at once.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* createWith(A*... actions) { return create({static_cast<FiniteTimeAction*>(actions)...}); }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    /// Drives the steps forward to progress t (for eases around a sequence). Steps before the one
    /// that t falls in complete; progress that goes back before the current step stays in it
    /// (as a progress below 0), so an overshooting ease never restarts a finished step.
    void update(float t) override;
    double getLeftover() const override { return leftover_; }
    Sequence* clone() const override;
    size_t size() const { return actions_.size(); }

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    void advance(double dt);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    double currentStart_ = 0.0; // sum of the durations before the current step
    double leftover_ = 0.0;
};

/// Runs actions side by side, all starting together; done when the longest is done. Each one
/// takes its start value as the spawn begins.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    void update(float t) override;
    double getLeftover() const override { return leftover_; }
    Spawn* clone() const override;
    size_t size() const { return actions_.size(); }

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    double leftover_ = 0.0;
};

/// Runs an action `times` times in a row, carrying leftover time from one run into the next, so
/// runs never drift against the frame clock. Each run restarts the action, which takes its start
/// value again. `times` 0 completes at once without running; a null action likewise.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    void update(float t) override;
    double getLeftover() const override { return leftover_; }
    Repeat* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    Repeat(FiniteTimeAction* action, unsigned int times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned int times_ = 1;
    unsigned int completed_ = 0;
    bool innerStarted_ = false;
    double leftover_ = 0.0;
};

/// Runs an action again and again, never done, carrying leftover time from one run into the
/// next. An inner action of (almost) zero duration runs once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float t) override {}
    RepeatForever* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    explicit RepeatForever(FiniteTimeAction* action);

    RefPtr<FiniteTimeAction> inner_;
    bool innerStarted_ = false;
};

} // namespace engine
