#pragma once

#include "engine/action/Action.h"

namespace engine {

/// Turns the node to `degrees` (positive is clockwise on screen).
///
/// Direction rule: it always turns the short way round, by at most half a turn, from the
/// rotation it has when the action begins; exactly half a turn goes clockwise (increasing
/// angle). It lands exactly on `degrees` as given, even when the path went past a full turn
/// (from 350 to 10 it passes 360 and ends at 10).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float end_;
    float start_ = 0.f;
    float turn_ = 0.f;
};

/// Turns the node by `degrees` (any amount, several turns allowed; positive is clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), turn_(degrees) {}
    float turn_;
    float start_ = 0.f;
};

namespace detail {
/// The signed turn from `from` to `to` the short way round, in (-180, 180].
float shortestTurn(float from, float to);
} // namespace detail

} // namespace engine
