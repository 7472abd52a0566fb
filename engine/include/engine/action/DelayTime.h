#pragma once

#include "engine/action/Action.h"

namespace engine {

/// Waits `seconds` (0 allowed: done with its first step) and changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;

private:
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

} // namespace engine
