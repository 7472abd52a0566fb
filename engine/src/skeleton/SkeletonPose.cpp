/*
 * Works out the pose of an armature at a point of an animation. evaluate starts from the setup
 * pose and lays the timelines over it, filling a Values with local bone transforms, displays,
 * colours, mesh offsets and draw order; applyMix blends two of these. updateWorld then turns the
 * local transforms into world matrices, parents first, and runs the IK constraints on top.
 * slotDisplayWorld, slotDeform and meshVertices read the result, so they reflect the last apply,
 * applyMix or setToSetupPose.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

/// The key frame covering `frame` and how far through it we are, for any frame list.
template <typename Frame>
struct Sample {
    // Null when the frame list is empty; callers test it to leave the setup value alone.
    const Frame* from = nullptr;
    const Frame* to = nullptr; // null when `from` is the last frame
    float progress = 0.f;
};

// Walks along the list adding up durations. With durations 10, 5 and 0, frame 12 lies in the
// second entry, which starts at 10: progress is (12 - 10) / 5 = 0.4 and `to` is the third entry.
template <typename Frame>
Sample<Frame> sample(const std::vector<Frame>& frames, float frame) {
    Sample<Frame> s;
    if (frames.empty()) return s;
    float start = 0.f;
    for (size_t i = 0; i < frames.size(); ++i) {
        const float length = static_cast<float>(frames[i].duration);
        const bool last = i + 1 == frames.size();
        // The last entry takes whatever lies beyond the others, so a time past the end holds its
        // value. A time before 0 falls into the first entry, where the clamp gives progress 0.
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
    // 0 on the last key frame, where there is nothing to move towards; a lerp with it returns the
    // `from` value.
    return s.to ? s.from->tween.apply(s.progress) : 0.f;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

/// Turn from `a` to `b` in degrees, the way the key frame asks for.
float turn(float a, float b, int clockwise) {
    // fmod keeps the sign, so delta lies between -360 and 360. From 350 to 10 it is -340: with
    // clockwise 0 that becomes 20, the short way; 1 also gives 20, 2 gives 380 with a full extra
    // turn, and -1 keeps -340.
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

/// Angle of a transform's x axis, radians, increasing from +x towards +y.
float angleOf(const AffineTransform& m) { return std::atan2(m.b, m.a); }

/// An angle brought into (-pi, pi].
float wrapped(float a) {
    // A value that is not finite counts as no turn, which keeps a NaN angle from spreading into
    // the bone's matrix.
    if (!std::isfinite(a)) return 0.f;
    a = std::fmod(a, 2.f * kPi);
    if (a > kPi) a -= 2.f * kPi;
    if (a <= -kPi) a += 2.f * kPi;
    return a;
}

/// `m` turned by `radians` about its own origin.
AffineTransform turned(const AffineTransform& m, float radians) {
    // Only the axes are turned; tx and ty pass through, so a bone rotates in place around its
    // joint.
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * m.a - s * m.b, s * m.a + c * m.b, c * m.c - s * m.d, s * m.c + c * m.d, m.tx, m.ty};
}

AffineTransform linearPart(AffineTransform m) {
    m.tx = m.ty = 0.f;
    return m;
}

} // namespace

// Keeps pointers to the armature and the skin, so both must outlive the pose. A null skin selects
// the armature's default one, which may itself be null. The skin's index is found by address,
// because deform timelines refer to skins by index.
SkeletonPose::SkeletonPose(const ArmatureData& armature, const SkinData* skin)
    : armature_(&armature), skin_(skin ? skin : armature.defaultSkin()) {
    for (size_t i = 0; i < armature.skins.size(); ++i)
        if (&armature.skins[i] == skin_) skinIndex_ = static_cast<int>(i);
    setToSetupPose();
}

void SkeletonPose::setToSetupPose() {
    loadSetup(now_);
    updateWorld();
}

void SkeletonPose::loadSetup(Values& v) const {
    const ArmatureData& arm = *armature_;
    v.local.resize(arm.bones.size());
    for (size_t i = 0; i < arm.bones.size(); ++i) v.local[i] = arm.bones[i].transform;
    const size_t slots = arm.slots.size();
    v.displayIndex.resize(slots);
    v.color.resize(slots);
    v.drawOrder.resize(slots);
    // -1 marks the offsets as not in use. The `deform` vectors are not cleared and may hold values
    // from an earlier frame, so deformDisplay has to be checked before they are read.
    v.deformDisplay.assign(slots, -1);
    v.deform.resize(slots);
    for (size_t i = 0; i < slots; ++i) {
        v.displayIndex[i] = arm.slots[i].displayIndex;
        v.color[i] = arm.slots[i].color;
        v.drawOrder[i] = static_cast<int>(i);
    }
}

// Starts from the setup pose on each call, so the result depends only on the animation and frame
// and not on what `v` held before. A null animation leaves the setup pose. World matrices are not
// touched; the caller runs updateWorld.
void SkeletonPose::evaluate(const AnimationData* animation, float frame, Values& v) const {
    loadSetup(v);
    if (!animation) return;
    if (!std::isfinite(frame)) frame = 0.f;
    const ArmatureData& arm = *armature_;
    for (const BoneTimeline& tl : animation->bones) {
        if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= v.local.size()) continue;
        SkeletonTransform& t = v.local[static_cast<size_t>(tl.bone)];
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
                // The turn belongs to the key frame it starts from, so its `clockwise` decides the
                // way. Skew is blended as a plain number.
                rotate += turn(s.from->rotate, s.to->rotate, s.from->clockwise) * p;
                skew = lerp(s.from->skew, s.to->skew, p);
            }
            // Rotation goes into both skews and turns both axes; skew goes into skewX alone and
            // leans the y axis. A rotate of 30 with a skew of 10 adds 30 to skewY and 40 to skewX.
            t.skewY += rotate;
            t.skewX += rotate + skew;
        }
        if (auto s = sample(tl.scale, frame); s.from) {
            const float p = eased(s);
            t.scaleX *= lerp(s.from->x, s.to ? s.to->x : s.from->x, p);
            t.scaleY *= lerp(s.from->y, s.to ? s.to->y : s.from->y, p);
        }
    }
    for (const SlotTimeline& tl : animation->slots) {
        if (tl.slot < 0 || static_cast<size_t>(tl.slot) >= arm.slots.size()) continue;
        const size_t i = static_cast<size_t>(tl.slot);
        // The display switches at the key frame and is not blended, unlike the colour below.
        if (auto s = sample(tl.display, frame); s.from) v.displayIndex[i] = s.from->displayIndex;
        if (auto s = sample(tl.color, frame); s.from)
            v.color[i] = s.to ? mix(s.from->color, s.to->color, eased(s)) : s.from->color;
    }
    // Offsets belong to one mesh; they move it only while the slot shows it.
    for (const DeformTimeline& tl : animation->deforms) {
        if (tl.skin != skinIndex_ || !skin_ || tl.slot < 0 || static_cast<size_t>(tl.slot) >= arm.slots.size() ||
            static_cast<size_t>(tl.slot) >= skin_->slotDisplays.size())
            continue;
        const size_t i = static_cast<size_t>(tl.slot);
        // Needs the final displayIndex, so the deforms have to come after the slot timelines. A
        // negative display becomes a huge size_t and fails the second test.
        if (v.displayIndex[i] != tl.display || static_cast<size_t>(tl.display) >= skin_->slotDisplays[i].size()) continue;
        auto s = sample(tl.frames, frame);
        if (!s.from) continue;
        // Frames that move nothing keep no offsets: zeros.
        const size_t length = skin_->slotDisplays[i][static_cast<size_t>(tl.display)].mesh.deformLength();
        std::vector<float>& out = v.deform[i];
        // Offsets of any other length than the mesh expects count as zeros.
        if (s.from->offsets.size() == length) out = s.from->offsets;
        else out.assign(length, 0.f);
        if (s.to) {
            const float p = eased(s);
            if (s.to->offsets.size() == length) {
                for (size_t k = 0; k < length; ++k) out[k] = lerp(out[k], s.to->offsets[k], p);
            } else if (!s.from->offsets.empty()) {
                // The next frame moves nothing, so the offsets fade out: at p = 0.25 an offset of
                // 8 is down to 6. If this frame had none either, `out` is already zeros.
                for (float& x : out) x *= 1.f - p;
            }
        }
        v.deformDisplay[i] = tl.display;
    }
    // The order is taken as a whole and not blended. One that does not cover all slots is ignored
    // and the setup order stays.
    if (auto s = sample(animation->zOrder, frame); s.from && s.from->order.size() == arm.slots.size())
        v.drawOrder = s.from->order;
}

void SkeletonPose::apply(const AnimationData& animation, float frame) {
    // The world transforms are worked out once, after the animation.
    evaluate(&animation, frame, now_);
    updateWorld();
}

// Blends from `previous` to `animation`: weight 0 is all previous, 1 is all new. A null `previous`
// fades in from the setup pose. Displays and draw order come from the new animation at any weight,
// since they cannot be in between.
void SkeletonPose::applyMix(const AnimationData* previous, float previousFrame, const AnimationData& animation,
                            float frame, float weight) {
    // At full weight the previous animation has no effect, so its evaluation is skipped. A weight
    // that is not finite is treated the same way.
    if (!std::isfinite(weight) || weight >= 1.f) {
        apply(animation, frame);
        return;
    }
    weight = std::max(weight, 0.f);
    // The two results need separate storage: now_ is the blend's target and is overwritten in
    // place while mixScratch_ is read.
    evaluate(previous, previousFrame, mixScratch_);
    evaluate(&animation, frame, now_);
    const Values& from = mixScratch_;
    for (size_t i = 0; i < now_.local.size(); ++i) {
        SkeletonTransform& t = now_.local[i];
        const SkeletonTransform& f = from.local[i];
        t.x = lerp(f.x, t.x, weight);
        t.y = lerp(f.y, t.y, weight);
        t.skewX = lerp(f.skewX, t.skewX, weight);
        t.skewY = lerp(f.skewY, t.skewY, weight);
        t.scaleX = lerp(f.scaleX, t.scaleX, weight);
        t.scaleY = lerp(f.scaleY, t.scaleY, weight);
    }
    for (size_t i = 0; i < now_.color.size(); ++i) {
        now_.color[i] = mix(from.color[i], now_.color[i], weight);
        // Offsets of the mesh shown now: what each animation gives it, nothing where it gives none.
        const int shown = now_.displayIndex[i];
        // The previous offsets count only if they belong to the mesh shown now; those of another
        // mesh have different vertices.
        const bool had = from.deformDisplay[i] == shown && shown >= 0;
        const bool has = now_.deformDisplay[i] == shown && shown >= 0;
        if (!had && !has) continue;
        if (!has) {
            now_.deform[i] = from.deform[i];
            for (float& x : now_.deform[i]) x *= 1.f - weight;
            // Must be set along with the copied offsets, or slotDeform would take them for unused
            // and return null.
            now_.deformDisplay[i] = shown;
        } else if (!had) {
            // The previous animation leaves this mesh undeformed, so the offsets grow from zero:
            // at weight 0.25 an offset of 8 gives 2.
            for (float& x : now_.deform[i]) x *= weight;
        } else if (from.deform[i].size() == now_.deform[i].size()) {
            for (size_t k = 0; k < now_.deform[i].size(); ++k)
                now_.deform[i][k] = lerp(from.deform[i][k], now_.deform[i][k], weight);
        }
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
    // Times at or before the start, a useless frame rate and an empty animation all give frame 0,
    // which also keeps fmod from dividing by zero.
    if (!std::isfinite(seconds) || seconds <= 0.0 || !(frameRate > 0.f) || animation.duration <= 0) return 0.f;
    const double duration = animation.duration;
    const double frames = seconds * frameRate;
    // A finished animation rests on its end instead of wrapping round. With 24 frames at 24 per
    // second played twice, 1.5 seconds is 36 frames and gives frame 12, while 2 seconds gives 24
    // and not 0. A playTimes of 0 or less loops without end.
    if (playTimes > 0 && frames >= duration * playTimes) return static_cast<float>(duration);
    return static_cast<float>(std::fmod(frames, duration));
}

bool SkeletonPose::isFinishedAt(const AnimationData& animation, float frameRate, float seconds) {
    return isFinishedAt(animation, frameRate, static_cast<double>(seconds), animation.playTimes);
}

bool SkeletonPose::isFinishedAt(const AnimationData& animation, float frameRate, double seconds, int playTimes) {
    if (playTimes <= 0) return false;
    // An animation without length is over at once, but only if it has a play count: the endless
    // case was answered first.
    if (animation.duration <= 0 || !(frameRate > 0.f)) return true;
    return seconds * frameRate >= static_cast<double>(animation.duration) * playTimes;
}

// `slot` must be a valid slot index; it is not checked against the armature. When nothing is
// shown, or the skin has no such display, the result is the bone's own world matrix.
AffineTransform SkeletonPose::slotDisplayWorld(int slot, const SkinData& skin) const {
    const SlotData& data = armature_->slots[static_cast<size_t>(slot)];
    const AffineTransform& bone = world_[static_cast<size_t>(data.bone)];
    const int shown = now_.displayIndex[static_cast<size_t>(slot)];
    if (static_cast<size_t>(slot) >= skin.slotDisplays.size() || shown < 0) return bone;
    const auto& displays = skin.slotDisplays[static_cast<size_t>(slot)];
    if (static_cast<size_t>(shown) >= displays.size()) return bone;
    return displays[static_cast<size_t>(shown)].transform.toMatrix().then(bone);
}

// Null when the slot has no offsets for the mesh it shows now. A negative slot turns into a huge
// index and also gives null. The pointer leads into the current pose, whose contents change with
// the next apply.
const std::vector<float>* SkeletonPose::slotDeform(int slot) const {
    const size_t i = static_cast<size_t>(slot);
    if (i >= now_.deform.size() || now_.deformDisplay[i] < 0 || now_.deformDisplay[i] != now_.displayIndex[i])
        return nullptr;
    return &now_.deform[i];
}

// Writes the vertices in armature space. On false `out` is left empty: no such slot, nothing
// shown, or a display that is not a mesh.
bool SkeletonPose::meshVertices(int slot, const SkinData& skin, std::vector<Vec2>& out) const {
    out.clear();
    const size_t i = static_cast<size_t>(slot);
    if (i >= armature_->slots.size() || i >= skin.slotDisplays.size()) return false;
    const int shown = now_.displayIndex[i];
    if (shown < 0 || static_cast<size_t>(shown) >= skin.slotDisplays[i].size()) return false;
    const DisplayData& display = skin.slotDisplays[i][static_cast<size_t>(shown)];
    if (display.type != DisplayData::Type::Mesh) return false;
    const MeshData& mesh = display.mesh;
    // Offsets were evaluated for the pose's own skin, so for another skin object the mesh is drawn
    // undeformed.
    const std::vector<float>* offsets = &skin == skin_ ? slotDeform(slot) : nullptr;
    if (offsets && offsets->size() != mesh.deformLength()) offsets = nullptr;
    const size_t count = mesh.vertexCount();
    out.resize(count);
    if (!mesh.weighted) {
        const AffineTransform toArmature = slotDisplayWorld(slot, skin);
        for (size_t v = 0; v < count; ++v) {
            Vec2 p{mesh.vertices[2 * v], mesh.vertices[2 * v + 1]};
            if (offsets) p = {p.x + (*offsets)[2 * v], p.y + (*offsets)[2 * v + 1]};
            out[v] = toArmature.apply(p);
        }
        return true;
    }
    // Skinned: each influence is carried by its bone; the vertex is their weighted sum. Offsets
    // move the vertex in the mesh's own space, so each bone sees them through its bind pose.
    for (size_t v = 0; v < count; ++v) {
        Vec2 sum{0.f, 0.f};
        const Vec2 offset = offsets ? Vec2{(*offsets)[2 * v], (*offsets)[2 * v + 1]} : Vec2{0.f, 0.f};
        for (uint32_t k = mesh.influenceStart[v]; k < mesh.influenceStart[v + 1]; ++k) {
            const VertexInfluence& in = mesh.influences[k];
            Vec2 local{in.x, in.y};
            // Adds the offset along the mesh axes as the bone sees them. If alongX is {0, 1}, the
            // bone was bound a quarter turn away and an offset of (2, 0) shifts the local point by
            // (0, 2).
            if (offsets)
                local = {local.x + offset.x * in.alongX.x + offset.y * in.alongY.x,
                         local.y + offset.x * in.alongX.y + offset.y * in.alongY.y};
            const Vec2 p = world_[static_cast<size_t>(in.bone)].apply(local);
            sum = {sum.x + p.x * in.weight, sum.y + p.y * in.weight};
        }
        out[v] = sum;
    }
    return true;
}

// Reads the parent's matrix from world_, so that must be up to date before the call. The bone's
// own entry in world_ is neither read nor written.
AffineTransform SkeletonPose::boneWorldFrom(int bone) const {
    const ArmatureData& arm = *armature_;
    const size_t i = static_cast<size_t>(bone);
    const SkeletonTransform& t = now_.local[i];
    const AffineTransform local = t.toMatrix();
    const BoneData& data = arm.bones[i];
    if (data.parent < 0) return local;
    const AffineTransform& parent = world_[static_cast<size_t>(data.parent)];
    if (data.inheritTranslation && data.inheritRotation && data.inheritScale) return local.then(parent);

    // Position and axes are worked out apart, because each can be inherited without the other.
    // Without inheritTranslation, x and y are already armature coordinates.
    const Vec2 origin = data.inheritTranslation ? parent.apply({t.x, t.y}) : Vec2{t.x, t.y};
    const AffineTransform own = linearPart(local);
    const AffineTransform parentLinear = linearPart(parent);
    const float parentAngle = angleOf(parent);
    // Example for scale without rotation: under a parent at 90 degrees with scale 2 on its x axis,
    // the bone is stretched twofold along the armature's y and gets no turn.
    AffineTransform linear;
    if (data.inheritRotation && data.inheritScale) {
        linear = own.then(parentLinear);
    } else if (data.inheritScale) {
        // The parent's scale along its own axes, without its turn.
        linear = own.then(AffineTransform::rotation(-parentAngle)).then(parentLinear);
    } else if (data.inheritRotation) {
        // The parent's turn (and mirroring), without its scale. Mirrored, the bone's angle is
        // mirrored but its skew keeps its lean: it is reversed here so that the mirror gives it back.
        if (parent.determinant() < 0.f) {
            SkeletonTransform leaning = t;
            // Flips the lean around skewY: with skewY 30 and skewX 40 the lean is 10, and skewX
            // becomes 20, a lean of -10. The y mirror in the next step turns it into 10 again.
            leaning.skewX = 2.f * t.skewY - t.skewX;
            linear = linearPart(leaning.toMatrix())
                         .then(AffineTransform::scaling(1.f, -1.f))
                         .then(AffineTransform::rotation(parentAngle));
        } else {
            linear = own.then(AffineTransform::rotation(parentAngle));
        }
    } else {
        linear = own;
    }
    linear.tx = origin.x;
    linear.ty = origin.y;
    return linear;
}

void SkeletonPose::updateWorld() {
    world_.resize(now_.local.size());
    // Parents come first, so their world is ready.
    for (size_t i = 0; i < world_.size(); ++i) world_[i] = boneWorldFrom(static_cast<int>(i));
    // Constraints run in list order once all bones have their plain world matrices, so a later one
    // sees the bones as the earlier ones left them.
    for (const IkConstraintData& ik : armature_->ik) solveIk(ik);
}

// Rebuilds the bones below `bone` after its matrix was changed by hand; `bone` itself stays as it
// is. They are rebuilt from their local values, so a turn that an earlier constraint gave one of
// them is replaced, which makes the order of constraints matter.
void SkeletonPose::refreshBelow(int bone) {
    const ArmatureData& arm = *armature_;
    marks_.assign(world_.size(), 0);
    marks_[static_cast<size_t>(bone)] = 1;
    // Parents have lower indices than their children, so one pass upwards from the next index
    // finds all descendants, the marks spreading from parent to child.
    for (size_t j = static_cast<size_t>(bone) + 1; j < world_.size(); ++j) {
        const int parent = arm.bones[j].parent;
        if (parent >= 0 && marks_[static_cast<size_t>(parent)]) {
            world_[j] = boneWorldFrom(static_cast<int>(j));
            marks_[j] = 1;
        }
    }
}

void SkeletonPose::solveIk(const IkConstraintData& ik) {
    const ArmatureData& arm = *armature_;
    const size_t n = world_.size();
    if (ik.bone < 0 || ik.target < 0 || static_cast<size_t>(ik.bone) >= n || static_cast<size_t>(ik.target) >= n ||
        ik.weight <= 0.f)
        return;
    const float weight = std::min(ik.weight, 1.f);
    // Copied before any bone moves, so the goal stays fixed while the chain is solved.
    const Vec2 target{world_[static_cast<size_t>(ik.target)].tx, world_[static_cast<size_t>(ik.target)].ty};
    const int parent = arm.bones[static_cast<size_t>(ik.bone)].parent;
    // A reference into world_, so it shows the new matrix after refreshBelow. That works because
    // world_ is not resized during the solve.
    AffineTransform& child = world_[static_cast<size_t>(ik.bone)];
    // The bone's length as it appears in the armature: a length of 50 under a world scale of 2 on
    // the x axis reaches 100.
    const float length = arm.bones[static_cast<size_t>(ik.bone)].length * std::hypot(child.a, child.b);

    // One bone: its x axis turns to point at the target.
    auto aimChild = [&](float wanted) {
        // Reads the angle at the time of the call, so it is right even after the parent's turn has
        // carried the child along.
        const float now = angleOf(child);
        child = turned(child, wrapped(wanted - now));
        refreshBelow(ik.bone);
    };
    if (ik.chain == 0 || parent < 0) {
        const float was = angleOf(child);
        // The difference is wrapped before it is weighted, so the bone takes the short way: from
        // 170 to -170 degrees at weight 0.5 it turns by 10 and stops at 180.
        aimChild(was + weight * wrapped(std::atan2(target.y - child.ty, target.x - child.tx) - was));
        return;
    }

    // Two bones: the parent turns so that the child's tip can reach the target (law of cosines),
    // then the child points at it. Each bone's angle moves `weight` of the way to its solution.
    AffineTransform& root = world_[static_cast<size_t>(parent)];
    const Vec2 rootAt{root.tx, root.ty};
    const float l1 = std::hypot(child.tx - rootAt.x, child.ty - rootAt.y);
    const float dx = target.x - rootAt.x, dy = target.y - rootAt.y;
    const float d = std::hypot(dx, dy);
    const float childWas = angleOf(child);
    // With the joint or the target practically on the root's origin there is no triangle to solve
    // and the division below would fail, so only the child turns.
    if (l1 < 1e-4f || !(d > 1e-4f)) {
        aimChild(childWas + weight * wrapped(std::atan2(target.y - child.ty, target.x - child.tx) - childWas));
        return;
    }
    // With both bones 100 long and the target at 100, the cosine is 0.5 and the root bends 60
    // degrees off the line to the target. At a distance of 250 it would be 1.25; the clamp makes
    // it 1, an angle of 0, and the chain stretches straight towards the target.
    const float cosJoint = std::clamp((l1 * l1 + d * d - length * length) / (2.f * l1 * d), -1.f, 1.f);
    // A mirrored parent of the chain turns the picture over, and with it the side the joint is on.
    const int above = arm.bones[static_cast<size_t>(parent)].parent;
    const bool mirrored = above >= 0 && world_[static_cast<size_t>(above)].determinant() < 0.f;
    // The comparison works as an exclusive or: mirroring swaps the side that bendPositive asks
    // for.
    const float bend = std::acos(cosJoint) * (ik.bendPositive != mirrored ? -1.f : 1.f);
    const float rootDirection = std::atan2(dy, dx) + bend; // of the line from the root to the joint
    // Measured from the actual line between root and joint and not from the root's x axis, so a
    // child placed off that axis is still brought to the right spot.
    const float rootTurn = wrapped(rootDirection - std::atan2(child.ty - rootAt.y, child.tx - rootAt.x));

    root = turned(root, weight * rootTurn);
    // Moves the child's origin to the turned joint; `child` has to be read after this for the aim
    // below.
    refreshBelow(parent);
    // The child aims from where the weighted turn has put the joint (its origin now).
    const float childWanted = std::atan2(target.y - child.ty, target.x - child.tx);
    // The blend starts from the child's angle before the root turned, so the weight is measured
    // from the unsolved pose.
    aimChild(childWas + weight * wrapped(childWanted - childWas));
}

} // namespace engine
