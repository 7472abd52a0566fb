#pragma once

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

/// A flip-book: pictures shown one after another on a sprite, a fixed time each, a number of
/// loops, and whether the sprite gets its earlier picture back at the end.
///
/// A picture file that cannot be loaded is logged and left out, so an animation of missing
/// pictures just has fewer (or no) frames.
class Animation : public Ref {
public:
    /// A new, autoreleased animation without frames: 0 s per frame, 1 loop, no restore.
    static Animation* create();

    /// Appends the whole picture of a file found through the search paths.
    void addSpriteFrameWithFile(const std::string& fileName);
    void addSpriteFrameWithTexture(Texture2D* texture);
    size_t getFrameCount() const { return frames_.size(); }
    Texture2D* getFrame(size_t index) const { return index < frames_.size() ? frames_[index].get() : nullptr; }

    /// Seconds per frame; negative values become 0.
    void setDelayPerUnit(float seconds) { delay_ = seconds > 0.f ? seconds : 0.f; }
    float getDelayPerUnit() const { return delay_; }
    /// Times the frames run through; 0 counts as 1.
    void setLoops(unsigned int loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    /// Frame count x delay x loops.
    float getDuration() const;

private:
    Animation() = default;

    std::vector<RefPtr<Texture2D>> frames_;
    float delay_ = 0.f;
    unsigned int loops_ = 1;
    bool restore_ = false;
};

/// Plays an Animation on a sprite over the animation's whole duration. On a target that is not
/// a sprite it only takes time. With restore on, the sprite's picture from before the start
/// comes back when the action ends or is stopped.
class Animate : public ActionInterval {
public:
    /// Null gives an animation of no frames (logged).
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

private:
    explicit Animate(Animation* animation);

    RefPtr<Animation> animation_;
    RefPtr<Texture2D> originalTexture_;
    Rect originalRect_;
    bool hadOriginal_ = false;
    long shown_ = -1;
};

} // namespace engine
