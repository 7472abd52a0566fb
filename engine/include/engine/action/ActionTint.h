#pragma once

#include "engine/action/Action.h"
#include "engine/math/Color.h"

#include <cstdint>

namespace engine {

/// Changes the node's own colour from its colour when the action begins to `color`, channel by
/// channel; values in between are truncated, the end colour is exact.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B{r, g, b}); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), end_(color) {}
    Color3B end_;
    Color3B start_;
};

/// Adds signed amounts to the channels of the node's colour (taken when the action begins);
/// every channel stays within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;

private:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
        : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    int16_t dr_, dg_, db_;
    Color3B start_;
};

} // namespace engine
