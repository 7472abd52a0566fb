/*
 * An action that adds nothing to its base but a checked duration, so it fills time.
 */
#include "engine/action/DelayTime.h"

#include "ActionArgs.h"

namespace engine {

DelayTime* DelayTime::create(float seconds) {
    auto* d = new DelayTime(detail::checkedDuration(seconds, "DelayTime"));
    d->autorelease();
    return d;
}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

} // namespace engine
