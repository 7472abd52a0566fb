#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Root of a screen: sized to the window, anchor ignored for placement.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

} // namespace engine
