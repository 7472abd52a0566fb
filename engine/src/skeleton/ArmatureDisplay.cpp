#include "engine/skeleton/ArmatureDisplay.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "skeletal";
// Rounds of one animation looked at in one step; a longer step skips the events of the rest.
constexpr double kMaxRoundsPerStep = 1000.0;
// Frame positions reached by summing float steps are compared with this slack.
constexpr double kFrameSlack = 1e-4;

// The file counts y downwards, the scene upwards.
const AffineTransform kFlipY = AffineTransform::scaling(1.f, -1.f);

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

/// Start of every frame of a timeline, in frames from the animation's start.
template <typename Frame, typename Visit>
void forEachFrameStart(const std::vector<Frame>& frames, Visit visit) {
    long long at = 0;
    for (const Frame& f : frames) {
        visit(f, at);
        at += f.duration;
    }
}

} // namespace

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                                 const SkinData* skin, std::vector<std::vector<ArmaturePart>> parts)
    : data_(std::move(data)), armature_(&armature), skin_(skin), parts_(std::move(parts)), pose_(armature, skin) {
    parts_.resize(armature.slots.size());
    shown_.assign(armature.slots.size(), -2);
    for (auto& slotParts : parts_)
        for (ArmaturePart& part : slotParts)
            if (part.armature) part.armature->listener_ = [this](const ArmatureEvent& e) { deliver(e); };
    startShownArmatures();
}

ArmatureDisplay::~ArmatureDisplay() {
    // A nested armature kept elsewhere must not pass events to a holder that is gone.
    for (auto& slotParts : parts_)
        for (ArmaturePart& part : slotParts)
            if (part.armature) part.armature->listener_ = nullptr;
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
    return startAnimation(animation, times);
}

bool ArmatureDisplay::startAnimation(const AnimationData* animation, int times) {
    // What was shown fades out, held where it was, while the new animation fades in.
    if (animation->fadeInTime > 0.f) {
        fadeFrom_ = animation_;
        fadeFromTime_ = time_;
        fadeFromTimes_ = times_;
        fadeDuration_ = animation->fadeInTime;
        fadeElapsed_ = 0.f;
    } else {
        fadeFrom_ = nullptr;
        fadeDuration_ = 0.f;
    }
    ++generation_;
    animation_ = animation;
    times_ = std::max(times, 0);
    time_ = 0.0;
    played_ = -1.0;
    playing_ = true;
    finished_ = false;
    applyPose();
    startShownArmatures();
    return true;
}

void ArmatureDisplay::stop() { playing_ = false; }

const std::string& ArmatureDisplay::getCurrentAnimationName() const {
    static const std::string kNone;
    return animation_ ? animation_->name : kNone;
}

ArmatureDisplay* ArmatureDisplay::getSlotArmature(const std::string& slotName) const {
    const int slot = armature_->slotIndex(slotName);
    if (slot < 0) return nullptr;
    const int shown = pose_.slotDisplayIndex(slot);
    const auto& slotParts = parts_[static_cast<size_t>(slot)];
    if (shown < 0 || static_cast<size_t>(shown) >= slotParts.size()) return nullptr;
    return slotParts[static_cast<size_t>(shown)].armature.get();
}

void ArmatureDisplay::advanceTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) return;
    // A listener may remove this display; it stays alive until the step is over.
    RefPtr<ArmatureDisplay> keep(this);
    pending_.clear();
    slotActions_.clear();
    if (animation_) {
        // The fade runs to its end whatever the animation does: one that ends or is stopped
        // first still takes over, and holds its last pose at full weight.
        const bool fading = fadeDuration_ > 0.f && fadeElapsed_ < fadeDuration_;
        if (fading) fadeElapsed_ += seconds;
        const bool moving = playing_;
        if (moving) {
            time_ += seconds;
            const double rate = armature_->frameRate;
            double to = time_ * rate;
            if (times_ > 0) to = std::min(to, static_cast<double>(animation_->duration) * times_);
            collectCrossed(played_, to);
            played_ = to;
        }
        if (moving || fading) applyPose();
    }
    startShownArmatures();
    for (const auto& [slot, actions] : slotActions_) {
        const int shown = pose_.slotDisplayIndex(slot);
        auto& slotParts = parts_[static_cast<size_t>(slot)];
        if (shown >= 0 && static_cast<size_t>(shown) < slotParts.size() && slotParts[static_cast<size_t>(shown)].armature)
            runActions(*slotParts[static_cast<size_t>(shown)].armature, *actions);
    }
    for (size_t slot = 0; slot < parts_.size(); ++slot) {
        const int shown = pose_.slotDisplayIndex(static_cast<int>(slot));
        if (shown >= 0 && static_cast<size_t>(shown) < parts_[slot].size() && parts_[slot][static_cast<size_t>(shown)].armature)
            parts_[slot][static_cast<size_t>(shown)].armature->advanceTime(seconds);
    }
    if (pending_.empty()) return;
    // Delivered after the pose is in place; a play from the listener ends the older ones.
    const std::vector<Pending> reached = std::move(pending_);
    pending_.clear();
    const AnimationData* animation = animation_;
    const unsigned generation = generation_;
    for (const Pending& p : reached) {
        if (generation_ != generation) break;
        if (p.actions) {
            runActions(*this, *p.actions);
            continue;
        }
        if (p.event->type == EventData::Type::Sound && !p.event->name.empty())
            AudioEngine::getInstance().playEffect(p.event->name);
        ArmatureEvent event;
        event.type = p.event->type;
        event.data = p.event;
        event.armature = armature_->name;
        event.animation = animation->name;
        event.frame = p.frame;
        deliver(event);
    }
}

void ArmatureDisplay::collectCrossed(double from, double to) {
    const AnimationData& a = *animation_;
    const bool hasSlotActions = std::any_of(a.slots.begin(), a.slots.end(), [](const SlotTimeline& tl) {
        return std::any_of(tl.display.begin(), tl.display.end(), [](const DisplayFrame& f) { return !f.actions.empty(); });
    });
    if (a.events.empty() && !hasSlotActions) return;
    const double length = a.duration;
    // Rounds whose frames may lie in (from, to].
    double first = 0.0, last = 0.0;
    if (length > 0.0) {
        first = std::max(0.0, std::floor((from - kFrameSlack) / length));
        last = std::floor((to + kFrameSlack) / length);
        if (times_ > 0) last = std::min(last, static_cast<double>(times_ - 1));
        first = std::max(first, last - kMaxRoundsPerStep);
    } else if (from >= 0.0) {
        return; // a one-frame animation reaches its frames once
    }
    auto crossed = [&](double at) { return at > from + kFrameSlack && at <= to + kFrameSlack; };
    std::vector<std::pair<double, std::pair<int, const std::vector<ArmatureAction>*>>> slotActions;
    for (double round = first; round <= last; ++round) {
        const double base = round * length;
        forEachFrameStart(a.events, [&](const EventFrame& f, long long at) {
            if (!crossed(base + static_cast<double>(at))) return;
            for (const EventData& e : f.events) pending_.push_back({&e, nullptr, static_cast<int>(at)});
            if (!f.actions.empty()) pending_.push_back({nullptr, &f.actions, static_cast<int>(at)});
        });
        for (const SlotTimeline& tl : a.slots)
            forEachFrameStart(tl.display, [&](const DisplayFrame& f, long long at) {
                if (!f.actions.empty() && crossed(base + static_cast<double>(at)))
                    slotActions.push_back({base + static_cast<double>(at), {tl.slot, &f.actions}});
            });
    }
    std::stable_sort(slotActions.begin(), slotActions.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& s : slotActions) slotActions_.push_back(s.second);
}

void ArmatureDisplay::runActions(ArmatureDisplay& target, const std::vector<ArmatureAction>& actions) {
    for (const ArmatureAction& action : actions) {
        const std::string& name = action.animation.empty() ? target.armature_->defaultAnimation : action.animation;
        const AnimationData* animation = target.armature_->animation(name);
        if (!animation) {
            FC_LOGW(kTag, "armature \"%s\" is asked to play \"%s\", which it lacks", target.armature_->name.c_str(),
                    name.c_str());
            continue;
        }
        target.startAnimation(animation, animation->playTimes);
        if (action.kind == ArmatureAction::Kind::Stop) target.stop();
    }
}

void ArmatureDisplay::startShownArmatures() {
    if (!skin_) return;
    for (size_t slot = 0; slot < parts_.size(); ++slot) {
        const int shown = pose_.slotDisplayIndex(static_cast<int>(slot));
        if (shown == shown_[slot]) continue;
        shown_[slot] = shown;
        if (shown < 0 || static_cast<size_t>(shown) >= parts_[slot].size()) continue;
        ArmatureDisplay* child = parts_[slot][static_cast<size_t>(shown)].armature.get();
        if (!child) continue;
        const DisplayData& display = skin_->slotDisplays[slot][static_cast<size_t>(shown)];
        if (!display.actions.empty()) {
            runActions(*child, display.actions);
        } else if (const AnimationData* a = child->armature_->animation(child->armature_->defaultAnimation)) {
            child->startAnimation(a, a->playTimes);
        }
    }
}

void ArmatureDisplay::deliver(const ArmatureEvent& event) {
    if (listener_) {
        // The listener may replace itself; the call runs on a copy.
        EventListener listener = listener_;
        listener(event);
    }
}

void ArmatureDisplay::applyPose() {
    if (!animation_) return;
    const float rate = armature_->frameRate;
    if (SkeletonPose::isFinishedAt(*animation_, rate, time_, times_)) {
        finished_ = true;
        playing_ = false;
    }
    const float frame = SkeletonPose::frameAt(*animation_, rate, time_, times_);
    if (fadeDuration_ > 0.f && fadeElapsed_ < fadeDuration_) {
        const float from = fadeFrom_ ? SkeletonPose::frameAt(*fadeFrom_, rate, fadeFromTime_, fadeFromTimes_) : 0.f;
        pose_.applyMix(fadeFrom_, from, *animation_, frame, fadeElapsed_ / fadeDuration_);
    } else {
        fadeFrom_ = nullptr;
        fadeDuration_ = 0.f;
        pose_.apply(*animation_, frame);
    }
}

void ArmatureDisplay::update(float dt) { advanceTime(dt); }

void ArmatureDisplay::onEnter() {
    Node::onEnter();
    // Re-arm on every entry: a clean-up on the way out drops the update.
    scheduleUpdate();
}

void ArmatureDisplay::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3B colour = getDisplayedColor();
    drawSlots(renderer, kFlipY.then(world), {float(colour.r), float(colour.g), float(colour.b), float(getDisplayedOpacity())},
              BlendMode::Normal);
}

void ArmatureDisplay::drawSlots(Renderer& renderer, const AffineTransform& toWorld, const Tint& tint,
                                BlendMode inherited) {
    if (!skin_) return;
    for (int slot : pose_.drawOrder()) {
        const size_t s = static_cast<size_t>(slot);
        const int shown = pose_.slotDisplayIndex(slot);
        if (shown < 0 || static_cast<size_t>(shown) >= parts_[s].size()) continue;
        const ArmaturePart& part = parts_[s][static_cast<size_t>(shown)];
        const SkeletonColor& c = pose_.slotColor(slot);
        // Colour offsets have no counterpart in a multiplying tint; only alpha keeps its offset.
        Tint mine{tint.r * finiteOr(c.redMultiplier, 1.f), tint.g * finiteOr(c.greenMultiplier, 1.f),
                  tint.b * finiteOr(c.blueMultiplier, 1.f), tint.a * finiteOr(c.alphaMultiplier, 1.f) + finiteOr(c.alphaOffset, 0.f)};
        mine.a = std::clamp(mine.a, 0.f, 255.f);
        if (mine.a < 0.5f) continue;
        const BlendMode own = armature_->slots[s].blendMode;
        const BlendMode blend = own != BlendMode::Normal ? own : inherited;
        if (part.armature) {
            part.armature->drawSlots(renderer, pose_.slotDisplayWorld(slot, *skin_).then(toWorld), mine, blend);
            continue;
        }
        if (!part.texture || part.texture->empty() || part.rect.empty()) continue;
        QuadStyle style;
        style.opacity = roundToByte(mine.a);
        style.tint = {roundToByte(mine.r), roundToByte(mine.g), roundToByte(mine.b)};
        style.blend = blend;
        if (!part.texCoords.empty()) {
            if (!pose_.meshVertices(slot, *skin_, vertexScratch_) || vertexScratch_.size() != part.texCoords.size())
                continue;
            const MeshData& mesh = skin_->slotDisplays[s][static_cast<size_t>(shown)].mesh;
            meshScratch_.resize(vertexScratch_.size());
            for (size_t v = 0; v < vertexScratch_.size(); ++v) meshScratch_[v] = {vertexScratch_[v], part.texCoords[v]};
            renderer.drawTriangles(*part.texture, part.rect, meshScratch_, mesh.triangles, toWorld, style);
            continue;
        }
        const AffineTransform m = part.toDisplay.then(pose_.slotDisplayWorld(slot, *skin_)).then(toWorld);
        renderer.drawTexture(*part.texture, &part.rect, m, style);
    }
}

} // namespace engine
