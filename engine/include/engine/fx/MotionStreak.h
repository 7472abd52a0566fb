#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

/// A trail left behind as the node moves: move the node (set its position, run move actions)
/// and the streak draws a band through the places it has been, fading out behind it.
///
/// Once a frame the node's position (in its parent's space) is recorded when it lies at least
/// the minimum segment length from the last recorded one. Each recorded point fades from full
/// to nothing over the fade time and is then dropped. The band is `width` wide; each segment
/// between two points shows the whole picture stretched over it (across the band, then along
/// the segment), tinted by the node's colour, or a plain band of that colour without a picture.
/// The band lies in the parent's space: the node's own position, scale and rotation do not move it.
class MotionStreak : public Node {
public:
    struct Point {
        Vec2 pos;    ///< in the parent's space
        float alpha; ///< 1 when recorded, falling to 0 over the fade time
    };

    /// A missing picture file is logged and gives a plain band.
    static MotionStreak* create(float fadeTime, float minSegment, float width, const Color3B& colour,
                                const std::string& pictureFile);
    static MotionStreak* create(float fadeTime, float minSegment, float width, const Color3B& colour,
                                Texture2D* texture);

    /// Forgets every recorded point.
    void reset();
    const std::vector<Point>& getPoints() const { return points_; }

    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    float getFadeTime() const { return fadeTime_; }
    float getMinSegment() const { return minSegment_; }
    float getStrokeWidth() const { return width_; }
    /// Same as setColor: the band's colour.
    void tintWithColor(const Color3B& colour) { setColor(colour); }

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    MotionStreak() = default;
    bool initWithFade(float fadeTime, float minSegment, float width, const Color3B& colour, Texture2D* texture);

private:
    std::vector<Point> points_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    float fadeTime_ = 1.f;
    float minSegment_ = 0.f;
    float width_ = 1.f;
    AffineTransform parentWorld_;
};

} // namespace engine
