/*
 * Plays the tracks of a parsed timeline on the nodes below a target. startWithTarget looks up each
 * track's node once; after that step, or update with a fraction, turns time into a frame number
 * and showFrame sets the bound nodes to their values at that frame. Values are worked out from the
 * frame alone, not added up, so frames can be shown in whatever order. The data is shared and
 * const, while the bindings belong to one instance.
 */
#include "engine/studio/Timeline.h"

#include "LayoutData.h"
#include "LayoutKinds.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Timing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "studio";

// Frame steps arrive as float, so k steps of 1/60 s land a hair off frame k; snap to it so key
// frames that switch (visibility, pictures) switch on their own frame.
double snapFrame(double frame) {
    // 59.9996 is 0.0004 away from 60 and becomes 60; 59.99 stays. The second part of the tolerance
    // grows with the frame number, as float error does: about 0.02 at frame 216000.
    double nearest = std::round(frame);
    double tolerance = 1e-3 + std::abs(frame) * 1e-7;
    return std::abs(frame - nearest) < tolerance ? nearest : frame;
}

Node* resolve(Node* root, const std::vector<std::string>& segments) {
    Node* node = root;
    for (const std::string& name : segments) {
        node = node->getChildByName(name);
        if (!node) return nullptr;
    }
    return node;
}

} // namespace

Timeline* Timeline::create(std::shared_ptr<const studio::TimelineData> data, bool loop) {
    auto* t = new Timeline(std::move(data), loop);
    t->autorelease();
    return t;
}

// data_ is never null after this, which the other methods rely on. The duration can only be worked
// out once data_ is set.
Timeline::Timeline(std::shared_ptr<const studio::TimelineData> data, bool loop)
    : data_(data ? std::move(data) : std::make_shared<const studio::TimelineData>()), loop_(loop) {
    setDuration(static_cast<float>(lengthSeconds()));
}

int Timeline::getDurationInFrames() const { return data_->duration; }

size_t Timeline::getTrackCount() const { return data_->tracks.size(); }

double Timeline::lengthSeconds() const { return data_->duration / static_cast<double>(FRAMES_PER_SECOND); }

void Timeline::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    frame_ = 0.0;
    bound_.clear();
    bound_.resize(data_->tracks.size());
    for (size_t i = 0; i < data_->tracks.size(); ++i) {
        const studio::Track& track = data_->tracks[i];
        Node* node = target ? resolve(target, track.segments) : nullptr;
        // bound_ matches the tracks by index, so a track without a node keeps an empty slot
        // instead of being left out.
        if (!node) {
            FC_LOGW(kTag, "timeline track for \"%s\" finds no such node; skipped", track.path.c_str());
            continue;
        }
        bound_[i].node = node;
    }
}

// Lets go of the nodes; showFrame then has nothing to set until the next start.
void Timeline::stop() {
    bound_.clear();
    ActionInterval::stop();
}

bool Timeline::isDone() const {
    if (loop_) return false;
    return timing::reached(getElapsedExact(), lengthSeconds());
}

double Timeline::getLeftover() const {
    if (loop_) return 0.0;
    return isDone() ? timing::leftover(getElapsedExact(), lengthSeconds()) : 0.0;
}

void Timeline::step(float dt) {
    double elapsed = getElapsedExact() + timing::sanitizeStep(dt);
    double length = lengthSeconds();
    if (loop_) {
        // fmod by 0 gives NaN, so a loop without length stays at its first frame.
        if (length <= 0.0) {
            elapsed = 0.0;
        } else if (timing::reached(elapsed, length)) {
            elapsed = std::fmod(elapsed, length);
            // With a length of 2 s, 2.03 wraps to 0.03. A time a hair under 2 comes out of fmod
            // unchanged and would show the last frame instead of the first.
            if (elapsed < timing::TOLERANCE || length - elapsed < timing::TOLERANCE) elapsed = 0.0;
        }
        setElapsed(elapsed);
        showFrame(elapsed * FRAMES_PER_SECOND);
        return;
    }
    // Stored first, because isDone reads it. Once done, the last frame is shown exactly, however
    // far the step went past it.
    setElapsed(elapsed);
    showFrame(isDone() ? data_->duration : elapsed * FRAMES_PER_SECOND);
}

void Timeline::update(float t) {
    showFrame(static_cast<double>(std::clamp(t, 0.f, 1.f)) * data_->duration);
}

Timeline* Timeline::clone() const { return create(data_, loop_); }

void Timeline::showFrame(double frame) {
    frame = std::clamp(snapFrame(frame), 0.0, static_cast<double>(data_->duration));
    frame_ = frame;
    for (size_t i = 0; i < bound_.size() && i < data_->tracks.size(); ++i) {
        Node* node = bound_[i].node.get();
        if (!node) continue;
        const studio::Track& track = data_->tracks[i];
        const auto& keys = track.keys;

        // The key frame at or before `frame` (the first one when frame is before all of them).
        auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](double f, const studio::KeyFrame& k) { return f < k.frame; });
        // For keys at 0, 10 and 20, frame 10 finds 20 as the first later key, so at is the key at
        // 10.
        size_t at = after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
        const studio::KeyFrame& from = keys[at];
        // No next value is blended in on a key's own frame, before the first key or after the last
        // one. Between 10 and 20, frame 15 gives 0.5 to applyEase.
        const studio::KeyFrame* to = (at + 1 < keys.size() && frame > from.frame) ? &keys[at + 1] : nullptr;
        float p = 0.f;
        if (to) p = studio::applyEase(from.ease, static_cast<float>((frame - from.frame) / (to->frame - from.frame)));
        auto value = [&](int c) { return to ? from.v[c] + (to->v[c] - from.v[c]) * p : from.v[c]; };

        switch (track.property) {
        case studio::Property::Position: node->setPosition(Vec2{value(0), value(1)}); break;
        case studio::Property::Scale:
            node->setScaleX(value(0));
            node->setScaleY(value(1));
            break;
        case studio::Property::Rotation: node->setRotation(value(0)); break;
        case studio::Property::Opacity: node->setOpacity(roundToByte(value(0))); break;
        // Not blended: the earlier key holds until the next one.
        case studio::Property::Visible: node->setVisible(from.v[0] != 0.f); break;
        case studio::Property::Color: node->setColor(Color3B{roundToByte(value(0)), roundToByte(value(1)), roundToByte(value(2))}); break;
        case studio::Property::Picture:
            // Setting a picture looks it up, so only do it when the key frame changes.
            if (bound_[i].shownPicture != static_cast<int>(at)) {
                bound_[i].shownPicture = static_cast<int>(at);
                if (!studio::setNodePicture(node, from.picture)) {
                    FC_LOGW(kTag, "timeline track for \"%s\" sets a picture on a node without one; skipped",
                            track.path.c_str());
                    // Dropping the node silences this track until the next start, so the warning
                    // appears once per run.
                    bound_[i].node.reset();
                }
            }
            break;
        }
    }
}

} // namespace engine
