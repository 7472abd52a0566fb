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
    /// A new, autoreleased swallowing listener whose four handlers call the handler's own
    /// onTouchBegan, onTouchMoved, onTouchEnded and onTouchCancelled. The handler is held by a
    /// plain pointer: it must outlive the registration (a scene-graph one ends with its node).
    template <class Handler>
    static EventListenerTouchOneByOne* createSwallowing(Handler* handler) {
        auto* listener = create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [handler](Touch* t, Event* e) { return handler->onTouchBegan(t, e); };
        listener->onTouchMoved = [handler](Touch* t, Event* e) { handler->onTouchMoved(t, e); };
        listener->onTouchEnded = [handler](Touch* t, Event* e) { handler->onTouchEnded(t, e); };
        listener->onTouchCancelled = [handler](Touch* t, Event* e) { handler->onTouchCancelled(t, e); };
        return listener;
    }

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
