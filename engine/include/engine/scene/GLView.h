#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

#include <string>

namespace engine {

/// Stand-in for the drawing surface: a name and a frame size; nothing is drawn through it.
class GLView : public Ref {
public:
    /// Autoreleased view with that name and a zero frame size.
    static GLView* createWithName(const std::string& name);
    const std::string& getName() const { return name_; }
    void setFrameSize(const Size& size) { frameSize_ = size; }
    const Size& getFrameSize() const { return frameSize_; }

private:
    explicit GLView(std::string name) : name_(std::move(name)) {}
    std::string name_;
    Size frameSize_;
};

} // namespace engine
