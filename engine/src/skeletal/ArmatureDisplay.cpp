#include "engine/skeletal/ArmatureDisplay.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "skeletal";

// The file counts y downwards, the scene upwards.
const AffineTransform kFlipY = AffineTransform::scaling(1.f, -1.f);

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                                 const SkinData* skin, std::vector<std::vector<ArmaturePart>> parts)
    : data_(std::move(data)), armature_(&armature), skin_(skin), parts_(std::move(parts)), pose_(armature) {
    parts_.resize(armature.slots.size());
}

ArmatureDisplay* ArmatureDisplay::create(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                                         const SkinData* skin, std::vector<std::vector<ArmaturePart>> parts) {
    auto* display = new ArmatureDisplay(std::move(data), armature, skin, std::move(parts));
    display->init();
    display->setName(armature.name);
    display->autorelease();
    return display;
}

std::vector<std::string> ArmatureDisplay::getAnimationNames() const {
    std::vector<std::string> names;
    names.reserve(armature_->animations.size());
    for (const AnimationData& a : armature_->animations) names.push_back(a.name);
    return names;
}

bool ArmatureDisplay::play(const std::string& name, int times) {
    const AnimationData* animation = armature_->animation(name);
    if (!animation) {
        FC_LOGE(kTag, "armature \"%s\" has no animation \"%s\"", armature_->name.c_str(), name.c_str());
        return false;
    }
    animation_ = animation;
    times_ = std::max(times, 0);
    time_ = 0.0;
    playing_ = true;
    finished_ = false;
    applyPose();
    return true;
}

void ArmatureDisplay::stop() { playing_ = false; }

const std::string& ArmatureDisplay::getCurrentAnimationName() const {
    static const std::string kNone;
    return animation_ ? animation_->name : kNone;
}

void ArmatureDisplay::advanceTime(float seconds) {
    if (!playing_ || !std::isfinite(seconds) || seconds <= 0.f) return;
    time_ += seconds;
    applyPose();
}

void ArmatureDisplay::applyPose() {
    if (!animation_) return;
    const float rate = armature_->frameRate;
    if (SkeletonPose::isFinishedAt(*animation_, rate, time_, times_)) {
        finished_ = true;
        playing_ = false;
    }
    pose_.apply(*animation_, SkeletonPose::frameAt(*animation_, rate, time_, times_));
}

void ArmatureDisplay::update(float dt) { advanceTime(dt); }

void ArmatureDisplay::onEnter() {
    Node::onEnter();
    // Re-arm on every entry: a clean-up on the way out drops the update.
    scheduleUpdate();
}

void ArmatureDisplay::draw(Renderer& renderer, const AffineTransform& world) {
    if (!skin_) return;
    const AffineTransform toWorld = kFlipY.then(world);
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B colour = getDisplayedColor();
    for (size_t slot = 0; slot < armature_->slots.size(); ++slot) {
        const int shown = pose_.slotDisplayIndex(static_cast<int>(slot));
        if (shown < 0 || static_cast<size_t>(shown) >= parts_[slot].size()) continue;
        const ArmaturePart& part = parts_[slot][static_cast<size_t>(shown)];
        if (!part.texture || part.texture->empty() || part.rect.empty()) continue;
        const SkeletonColor& c = pose_.slotColor(static_cast<int>(slot));
        QuadStyle style;
        // Colour offsets have no counterpart in a multiplying tint; only alpha keeps its offset.
        style.opacity = roundToByte(opacity * finiteOr(c.alphaMultiplier, 1.f) + finiteOr(c.alphaOffset, 0.f));
        if (style.opacity == 0) continue;
        style.tint = {roundToByte(colour.r * finiteOr(c.redMultiplier, 1.f)), roundToByte(colour.g * finiteOr(c.greenMultiplier, 1.f)),
                      roundToByte(colour.b * finiteOr(c.blueMultiplier, 1.f))};
        const AffineTransform m =
            part.toDisplay.then(pose_.slotDisplayWorld(static_cast<int>(slot), *skin_)).then(toWorld);
        renderer.drawTexture(*part.texture, &part.rect, m, style);
    }
}

} // namespace engine
