#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

/// A progress bar: a picture of which only the first `percent` of its width is drawn.
///
/// The content size is the whole picture's size. Direction Left fills from the left edge to the
/// right; Right fills from the right edge to the left. The drawn width is the picture's width
/// times percent / 100, rounded to whole pixels.
class LoadingBar : public Node {
public:
    enum class Direction { Left, Right };

    /// An empty bar (no picture, nothing drawn).
    static LoadingBar* create();
    /// A bar showing a picture file found through the search paths; a missing file is logged
    /// and leaves the bar without a picture.
    static LoadingBar* create(const std::string& fileName, float percent = 100.f);
    static LoadingBar* createWithTexture(Texture2D* texture, float percent = 100.f);

    void loadTexture(const std::string& fileName);
    void loadTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    /// Clamped to 0..100; a value that is not a number is logged and becomes 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    /// Width in pixels of the part of the picture that is drawn now.
    int getDrawnWidth() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    LoadingBar();

private:
    RefPtr<Texture2D> texture_;
    float percent_ = 100.f;
    Direction direction_ = Direction::Left;
};

} // namespace engine
