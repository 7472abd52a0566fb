/*
 * Plays a list of script commands against the caller's clock. Each update first lets continueBusy
 * carry on with a command that is still taking time, then hands further commands to start until
 * one needs time, one fails or the list ends. A wait, tap or drag keeps its progress in busy_ and
 * the fields beside it, so one of them at most is under way. Touches, node lookups, host events
 * and file output go out through actions_; the first failure is kept in error_ and ends the run.
 */
#include "desktop/ScriptPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace desktop {

namespace {
// Frame times are sums of 1/60; the tolerance keeps "wait 1" at exactly 60 frames.
constexpr double kEpsilon = 1e-6;
} // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptActions& actions, int width, int height)
    : commands_(std::move(commands)), actions_(actions), width_(width), height_(height) {}

void ScriptPlayer::fail(const ScriptCommand& c, const std::string& message) {
    error_ = "line " + std::to_string(c.line) + ": " + message;
    busy_ = Busy::None;
    // With next_ at the end of the list, no later command can start.
    next_ = commands_.size();
}

// Turns a target into a window point, or fails the script and returns false. The upper bounds are
// exclusive: in a window 480 wide, x 479.9 passes and 480 does not.
bool ScriptPlayer::resolve(const ScriptCommand& c, const ScriptTarget& target, WindowPoint& out) {
    if (target.isPoint) {
        out = {target.x, target.y};
    } else {
        std::string error;
        auto at = actions_.resolveNode(target.path, error);
        if (!at) {
            fail(c, error.empty() ? "no visible node matches \"" + target.text + "\"" : error);
            return false;
        }
        out = *at;
    }
    // No finger reaches beyond the window, so no touch may arrive from there.
    if (out.x >= 0.f && out.x < float(width_) && out.y >= 0.f && out.y < float(height_)) return true;
    // The buffer takes only the numbers; the target's text is joined on afterwards, so a long one
    // is not cut.
    char where[96];
    std::snprintf(where, sizeof where, " is at (%.1f, %.1f), outside the %d x %d window", out.x, out.y, width_, height_);
    fail(c, "\"" + target.text + "\"" + where);
    return false;
}

bool ScriptPlayer::continueBusy(double now) {
    switch (busy_) {
    case Busy::None: break;
    case Busy::Wait:
        if (now + kEpsilon < resumeAt_) return false;
        break;
    // The finger lifts where it went down, even if the node has moved since the tap began.
    case Busy::TapUp: actions_.finger(FingerPhase::Up, from_); break;
    case Busy::Drag: {
        double f = dragSeconds_ <= 0.0 ? 1.0 : std::clamp((now - dragStart_) / dragSeconds_, 0.0, 1.0);
        // Dragging from x 100 to 200 over 0.5 s, an update 0.25 s after the start has f = 0.5 and
        // moves to x 150.
        WindowPoint p{float(from_.x + (to_.x - from_.x) * f), float(from_.y + (to_.y - from_.y) * f)};
        if (now + kEpsilon < dragStart_ + dragSeconds_) {
            actions_.finger(FingerPhase::Move, p);
            return false;
        }
        // The frame that ends the drag may come late, so the last move and the lift use to_
        // itself.
        actions_.finger(FingerPhase::Move, to_);
        actions_.finger(FingerPhase::Up, to_);
        break;
    }
    }
    busy_ = Busy::None;
    return true;
}

void ScriptPlayer::update(double now) {
    if (failed()) return;
    if (busy_ != Busy::None && !continueBusy(now)) return;
    while (next_ < commands_.size() && !failed()) {
        // next_ moves on before the command runs, so one that takes time is not started again by
        // the next update.
        const ScriptCommand& c = commands_[next_++];
        if (!start(c, now)) return; // needs time, or failed
    }
}

bool ScriptPlayer::start(const ScriptCommand& c, double now) {
    std::string error;
    switch (c.op) {
    case ScriptOp::Wait:
        if (c.seconds <= 0.0) return true;
        busy_ = Busy::Wait;
        resumeAt_ = now + c.seconds;
        return false;
    case ScriptOp::Tap:
        if (!resolve(c, c.target, from_)) return false;
        actions_.finger(FingerPhase::Down, from_);
        busy_ = Busy::TapUp;
        return false;
    case ScriptOp::Drag:
        // Both ends are resolved before the finger goes down, so a bad end point leaves no touch
        // open.
        if (!resolve(c, c.target, from_) || !resolve(c, c.to, to_)) return false;
        actions_.finger(FingerPhase::Down, from_);
        busy_ = Busy::Drag;
        dragStart_ = now;
        dragSeconds_ = c.seconds > 0.0 ? c.seconds : kDefaultDragSeconds;
        return false;
    case ScriptOp::Down:
    case ScriptOp::Move:
    case ScriptOp::Up: {
        WindowPoint at;
        if (!resolve(c, c.target, at)) return false;
        const FingerPhase phase =
            c.op == ScriptOp::Down ? FingerPhase::Down : c.op == ScriptOp::Move ? FingerPhase::Move : FingerPhase::Up;
        actions_.finger(phase, at);
        return true;
    }
    case ScriptOp::Cancel: actions_.finger(FingerPhase::Cancel, {}); return true;
    case ScriptOp::KeyBack: actions_.keyBack(); return true;
    case ScriptOp::Host: actions_.hostEvent(c.event, c.arg); return true;
    case ScriptOp::Shot:
        if (!actions_.shot(c.file, error)) {
            fail(c, error);
            return false;
        }
        return true;
    case ScriptOp::State:
        if (!actions_.state(c.file, error)) {
            fail(c, error);
            return false;
        }
        return true;
    case ScriptOp::Seed: std::srand(c.seed); return true;
    case ScriptOp::ExpectScene: {
        int scene = actions_.currentScene();
        if (scene != c.scene) {
            fail(c, "expected scene " + std::to_string(c.scene) + ", the current scene is " + std::to_string(scene));
            return false;
        }
        return true;
    }
    }
    return true;
}

} // namespace desktop
