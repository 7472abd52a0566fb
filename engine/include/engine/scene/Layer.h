#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Plain node sized to the window, anchor ignored for placement; groups a screen's parts.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

} // namespace engine
