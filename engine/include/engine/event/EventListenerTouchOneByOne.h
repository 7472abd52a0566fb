#pragma once

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

#include <functional>

namespace engine {

/// Receives single touches. A began handler that answers true claims the touch: its moved,
/// ended and cancelled events then come to this listener. With swallowing on, a claimed touch
/// is not offered to any listener after this one.
///
/// The dispatcher holds the listener (and so whatever its handlers capture) for the whole of a
/// handler call, and the node of a scene-graph listener too. A fixed-priority listener whose
/// handler may remove its own view should capture that view with a RefPtr, dropped on exit.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    /// A new, autoreleased listener with no handlers and swallowing off.
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    /// An empty began handler claims nothing.
    BeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = false;
};

} // namespace engine
