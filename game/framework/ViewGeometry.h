#pragma once

#include "engine/scene/Node.h"

// Small screen measures the view bases need: whether a node's ancestors are all shown, and
// the design-size scale factors for the window.
namespace viewgeom {

/// True when every ancestor of `node` is visible (the node itself is not looked at).
inline bool ancestorsVisible(const engine::Node* node) {
    for (const engine::Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

} // namespace viewgeom
