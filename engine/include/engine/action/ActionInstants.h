#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Puts the node at `position` when its turn comes.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    explicit Place(const Vec2& position) : position_(position) {}
    Vec2 position_;
};

/// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;

private:
    Show() = default;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;

private:
    Hide() = default;
};

/// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;

private:
    ToggleVisibility() = default;
};

/// Removes the node from its parent (with clean-up by default, which stops its actions, timers
/// and listeners: nothing after it in a sequence runs then). Safe: the node lives until the
/// frame's action step is over.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

} // namespace engine
