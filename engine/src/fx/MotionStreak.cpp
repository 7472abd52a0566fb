/*
 * Draws a fading band along the path a node has taken. Each update ages the recorded points, drops
 * the faded ones and may record the node's current position; draw then turns each pair of
 * neighbouring points into one quad. Points are kept in the parent's space, as getPosition gives
 * them, so visit saves the parent's transform for draw to use. initWithFade has to run before the
 * first update, which divides by the fade time.
 */
#include "engine/fx/MotionStreak.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Far more points than any frame rate records within a sensible fade time.
constexpr size_t kMaxPoints = 4096;

// Guards a later divisor: zero, negative, NaN and infinite input all give the fallback.
float positiveOr(float v, float fallback) { return std::isfinite(v) && v > 0.f ? v : fallback; }

} // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float width, const Color3B& colour,
                                   const std::string& pictureFile) {
    // An empty name asks for a plain band, so only a named picture that fails to load is logged.
    Texture2D* texture = pictureFile.empty() ? nullptr : TextureCache::getInstance().addImage(pictureFile);
    if (!texture && !pictureFile.empty())
        FC_LOGE("fx", "motion streak picture %s missing; drawing a plain band", pictureFile.c_str());
    return create(fadeTime, minSegment, width, colour, texture);
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float width, const Color3B& colour,
                                   Texture2D* texture) {
    auto* streak = new MotionStreak();
    streak->init();
    streak->initWithFade(fadeTime, minSegment, width, colour, texture);
    streak->autorelease();
    return streak;
}

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float width, const Color3B& colour,
                                Texture2D* texture) {
    if (!(std::isfinite(fadeTime) && fadeTime > 0.f) || !std::isfinite(minSegment) || !std::isfinite(width) ||
        width < 0.f)
        FC_LOGW("fx", "motion streak with fade %g, segment %g, width %g: out-of-range values replaced",
                static_cast<double>(fadeTime), static_cast<double>(minSegment), static_cast<double>(width));
    // From here on the fade time is above zero and the other two are finite and not negative. A
    // segment of 0 makes update record a point on every call with a finite position, even at rest.
    fadeTime_ = positiveOr(fadeTime, 1.f);
    minSegment_ = std::isfinite(minSegment) ? std::max(minSegment, 0.f) : 0.f;
    width_ = std::isfinite(width) ? std::max(width, 0.f) : 1.f;
    texture_ = texture;
    setColor(colour);
    scheduleUpdate();
    return true;
}

void MotionStreak::reset() { points_.clear(); }

void MotionStreak::update(float dt) {
    // A bad step counts as no time: a NaN would spread to every alpha, and no point would then
    // compare as dead.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    // With a fade time of 2, a step of 0.5 takes 0.25 off each point, so a new point is dropped on
    // its fourth ageing.
    const float fade = dt / fadeTime_;
    size_t dead = 0;
    for (Point& p : points_) {
        p.alpha -= fade;
        if (p.alpha <= 0.f) ++dead;
    }
    // Points fade in the order they were recorded, so the dead ones lead the list.
    if (dead > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(dead));

    const Vec2 here = getPosition();
    if (!here.isFinite()) return;
    // The distance runs from the last recorded point, not from the last frame's position, so slow
    // movement adds up until it reaches the minimum.
    if (points_.empty() || points_.back().pos.distance(here) >= minSegment_) {
        // At the cap the oldest point makes way before it has faded, which shortens the tail.
        if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
        points_.push_back({here, 1.f});
    }
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // Saved before the base visit, so that a draw made from there uses this frame's parent
    // transform.
    parentWorld_ = parentWorld;
    Node::visit(renderer, parentWorld);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&) {
    if (points_.size() < 2 || width_ <= 0.f) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Color3B colour = getDisplayedColor();
    const bool textured = texture_ && !texture_->empty();
    // Size of the quad's content: the picture's pixels, or the 1 by 1 rectangle of the plain band.
    // Dividing by it below scales either one to the band's width and the segment's length.
    const float tw = textured ? static_cast<float>(texture_->getPixelsWide()) : 1.f;
    const float th = textured ? static_cast<float>(texture_->getPixelsHigh()) : 1.f;
    QuadStyle style;
    style.tint = colour;
    style.blend = blend_.mode();

    for (size_t i = 1; i < points_.size(); ++i) {
        const Point& from = points_[i - 1];
        const Point& to = points_[i];
        const Vec2 along = to.pos - from.pos;
        const float length = along.length();
        // Equal neighbours have no direction and would divide by zero. The negated test skips a
        // NaN length as well.
        if (!(length > 0.f)) continue;
        const Vec2 dir = along / length;
        // For a segment going right, dir is (1, 0) and normal (0, 1). The quad starts half a width
        // back along the normal, which centres the band on the path.
        const Vec2 normal{-dir.y, dir.x};
        // Each quad has a single opacity, the mean of its two ends: alphas 1 and 0.5 at a node
        // opacity of 200 give 150.
        const float alpha = std::clamp((from.alpha + to.alpha) * 0.5f, 0.f, 1.f);
        const auto segmentOpacity = static_cast<uint8_t>(std::lround(alpha * static_cast<float>(opacity)));
        if (segmentOpacity == 0) continue;
        // Content x runs across the band, content y along the segment.
        const AffineTransform toParent{normal.x * width_ / tw, normal.y * width_ / tw, dir.x * length / th,
                                       dir.y * length / th, from.pos.x - normal.x * width_ * 0.5f,
                                       from.pos.y - normal.y * width_ * 0.5f};
        const AffineTransform toWorld = toParent.then(parentWorld_);
        if (textured) {
            style.opacity = segmentOpacity;
            renderer.drawTexture(*texture_, nullptr, toWorld, style);
        } else {
            renderer.fillRect(Size{1.f, 1.f}, toWorld, Color4B{colour, segmentOpacity}, style.blend);
        }
    }
}

} // namespace engine
