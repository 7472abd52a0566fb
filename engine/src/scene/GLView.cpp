#include "engine/scene/GLView.h"

namespace engine {

GLView* GLView::createWithName(const std::string& name) {
    auto* view = new GLView(name);
    view->autorelease();
    return view;
}

} // namespace engine
