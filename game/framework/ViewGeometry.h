#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

// Screen measures the view bases and the effect layer need (window size in pixels against the
// 680 x 1024 design).
namespace viewgeom {

constexpr float kDesignWidth = 680.f;
constexpr float kDesignHeight = 1024.f;

/// True when every ancestor of `node` is visible (the node itself is not looked at).
inline bool ancestorsVisible(const engine::Node* node) {
    for (const engine::Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

/// The scale at which the design fits inside the window (the UI unit).
inline float smallScale() {
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    return std::min(win.width / kDesignWidth, win.height / kDesignHeight);
}

/// The scale at which the design covers the window.
inline float bigScale() {
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    return std::max(win.width / kDesignWidth, win.height / kDesignHeight);
}

/// The node's scale on the screen: its own times every ancestor's.
inline float screenScaleX(const engine::Node* node) {
    float s = 1.f;
    for (const engine::Node* n = node; n; n = n->getParent()) s *= n->getScaleX();
    return s;
}
inline float screenScaleY(const engine::Node* node) {
    float s = 1.f;
    for (const engine::Node* n = node; n; n = n->getParent()) s *= n->getScaleY();
    return s;
}

} // namespace viewgeom
