#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The key frame covering `frame` and how far through it we are, for any frame list.
template <typename Frame>
struct Sample {
    const Frame* from = nullptr;
    const Frame* to = nullptr; // null when `from` is the last frame
    float progress = 0.f;
};

template <typename Frame>
Sample<Frame> sample(const std::vector<Frame>& frames, float frame) {
    Sample<Frame> s;
    if (frames.empty()) return s;
    float start = 0.f;
    for (size_t i = 0; i < frames.size(); ++i) {
        const float length = static_cast<float>(frames[i].duration);
        const bool last = i + 1 == frames.size();
        if (last || frame < start + length) {
            s.from = &frames[i];
            s.to = last ? nullptr : &frames[i + 1];
            s.progress = length > 0.f ? std::clamp((frame - start) / length, 0.f, 1.f) : 0.f;
            return s;
        }
        start += length;
    }
    return s;
}

template <typename Frame>
float eased(const Sample<Frame>& s) {
    return s.to ? s.from->tween.apply(s.progress) : 0.f;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

/// Turn from `a` to `b` in degrees, the way the key frame asks for.
float turn(float a, float b, int clockwise) {
    float delta = std::fmod(b - a, 360.f);
    if (clockwise == 0) {
        if (delta > 180.f) delta -= 360.f;
        if (delta < -180.f) delta += 360.f;
    } else if (clockwise > 0) {
        if (delta < 0.f) delta += 360.f;
        delta += 360.f * static_cast<float>(clockwise - 1);
    } else {
        if (delta > 0.f) delta -= 360.f;
        delta -= 360.f * static_cast<float>(-clockwise - 1);
    }
    return delta;
}

SkeletonColor mix(const SkeletonColor& a, const SkeletonColor& b, float t) {
    return {lerp(a.alphaMultiplier, b.alphaMultiplier, t), lerp(a.redMultiplier, b.redMultiplier, t),
            lerp(a.greenMultiplier, b.greenMultiplier, t), lerp(a.blueMultiplier, b.blueMultiplier, t),
            lerp(a.alphaOffset, b.alphaOffset, t),         lerp(a.redOffset, b.redOffset, t),
            lerp(a.greenOffset, b.greenOffset, t),         lerp(a.blueOffset, b.blueOffset, t)};
}

} // namespace

SkeletonPose::SkeletonPose(const ArmatureData& armature) : armature_(&armature) { setToSetupPose(); }

void SkeletonPose::setToSetupPose() {
    loadSetupValues();
    updateWorld();
}

void SkeletonPose::loadSetupValues() {
    const ArmatureData& arm = *armature_;
    local_.resize(arm.bones.size());
    for (size_t i = 0; i < arm.bones.size(); ++i) local_[i] = arm.bones[i].transform;
    displayIndex_.resize(arm.slots.size());
    color_.resize(arm.slots.size());
    for (size_t i = 0; i < arm.slots.size(); ++i) {
        displayIndex_[i] = arm.slots[i].displayIndex;
        color_[i] = arm.slots[i].color;
    }
}

void SkeletonPose::apply(const AnimationData& animation, float frame) {
    // The world transforms are worked out once, after the animation.
    loadSetupValues();
    if (!std::isfinite(frame)) frame = 0.f;
    const ArmatureData& arm = *armature_;
    for (const BoneTimeline& tl : animation.bones) {
        if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= local_.size()) continue;
        SkeletonTransform& t = local_[static_cast<size_t>(tl.bone)];
        // Animated values are offsets from the setup pose (scales are factors).
        if (auto s = sample(tl.translate, frame); s.from) {
            const float p = eased(s);
            t.x += lerp(s.from->x, s.to ? s.to->x : s.from->x, p);
            t.y += lerp(s.from->y, s.to ? s.to->y : s.from->y, p);
        }
        if (auto s = sample(tl.rotate, frame); s.from) {
            const float p = eased(s);
            float rotate = s.from->rotate;
            float skew = s.from->skew;
            if (s.to) {
                rotate += turn(s.from->rotate, s.to->rotate, s.from->clockwise) * p;
                skew = lerp(s.from->skew, s.to->skew, p);
            }
            t.skewY += rotate;
            t.skewX += rotate + skew;
        }
        if (auto s = sample(tl.scale, frame); s.from) {
            const float p = eased(s);
            t.scaleX *= lerp(s.from->x, s.to ? s.to->x : s.from->x, p);
            t.scaleY *= lerp(s.from->y, s.to ? s.to->y : s.from->y, p);
        }
    }
    for (const SlotTimeline& tl : animation.slots) {
        if (tl.slot < 0 || static_cast<size_t>(tl.slot) >= arm.slots.size()) continue;
        const size_t i = static_cast<size_t>(tl.slot);
        if (auto s = sample(tl.display, frame); s.from) displayIndex_[i] = s.from->displayIndex;
        if (auto s = sample(tl.color, frame); s.from)
            color_[i] = s.to ? mix(s.from->color, s.to->color, eased(s)) : s.from->color;
    }
    updateWorld();
}

void SkeletonPose::applyAtTime(const AnimationData& animation, float seconds) {
    apply(animation, frameAt(animation, armature_->frameRate, seconds));
}

float SkeletonPose::frameAt(const AnimationData& animation, float frameRate, float seconds) {
    return frameAt(animation, frameRate, static_cast<double>(seconds), animation.playTimes);
}

float SkeletonPose::frameAt(const AnimationData& animation, float frameRate, double seconds, int playTimes) {
    if (!std::isfinite(seconds) || seconds <= 0.0 || !(frameRate > 0.f) || animation.duration <= 0) return 0.f;
    const double duration = animation.duration;
    const double frames = seconds * frameRate;
    if (playTimes > 0 && frames >= duration * playTimes) return static_cast<float>(duration);
    return static_cast<float>(std::fmod(frames, duration));
}

bool SkeletonPose::isFinishedAt(const AnimationData& animation, float frameRate, float seconds) {
    return isFinishedAt(animation, frameRate, static_cast<double>(seconds), animation.playTimes);
}

bool SkeletonPose::isFinishedAt(const AnimationData& animation, float frameRate, double seconds, int playTimes) {
    if (playTimes <= 0) return false;
    if (animation.duration <= 0 || !(frameRate > 0.f)) return true;
    return seconds * frameRate >= static_cast<double>(animation.duration) * playTimes;
}

AffineTransform SkeletonPose::slotDisplayWorld(int slot, const SkinData& skin) const {
    const SlotData& data = armature_->slots[static_cast<size_t>(slot)];
    const AffineTransform& bone = world_[static_cast<size_t>(data.bone)];
    const int shown = displayIndex_[static_cast<size_t>(slot)];
    if (static_cast<size_t>(slot) >= skin.slotDisplays.size() || shown < 0) return bone;
    const auto& displays = skin.slotDisplays[static_cast<size_t>(slot)];
    if (static_cast<size_t>(shown) >= displays.size()) return bone;
    return displays[static_cast<size_t>(shown)].transform.toMatrix().then(bone);
}

void SkeletonPose::updateWorld() {
    const ArmatureData& arm = *armature_;
    world_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) {
        const AffineTransform local = local_[i].toMatrix();
        const int parent = arm.bones[i].parent;
        // Parents come first, so their world is ready.
        world_[i] = parent < 0 ? local : local.then(world_[static_cast<size_t>(parent)]);
    }
}

} // namespace engine
