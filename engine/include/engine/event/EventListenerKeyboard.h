#pragma once

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/KeyCode.h"

#include <functional>

namespace engine {

/// Receives key presses and releases. Every eligible keyboard listener hears every key.
class EventListenerKeyboard : public EventListener {
public:
    using KeyCallback = std::function<void(KeyCode, Event*)>;

    /// A new, autoreleased listener with no handlers.
    static EventListenerKeyboard* create();

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

} // namespace engine
