#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

#include <memory>
#include <vector>

namespace engine {

namespace studio {
struct TimelineData;
}

/// A layout's key-frame animation, run as an action on the layout's root.
///
/// Frames run at 60 per second from frame 0. Each track names a node by its path of names
/// below the node the timeline runs on and animates one property (position, scale, rotation,
/// opacity, visibility, colour or picture). Between two key frames numeric values move
/// linearly unless the earlier key frame names an ease; visibility and picture switch at the
/// key frames. Before the first key frame a track holds the first value, after the last the
/// last value.
///
/// Played once, the timeline is done after its duration with every track at its end value.
/// Looping, it wraps from its duration back to frame 0 and is never done. A track whose node
/// is missing when the timeline starts is logged and skipped.
class Timeline : public ActionInterval {
public:
    /// For the layout loader: a timeline over parsed data (null gives 0 frames, no tracks).
    static Timeline* create(std::shared_ptr<const studio::TimelineData> data, bool loop = false);

    /// Length in frames at 60 per second; getDuration() gives the same in seconds.
    int getDurationInFrames() const;
    static constexpr int FRAMES_PER_SECOND = 60;

    void setLooping(bool loop) { loop_ = loop; }
    bool isLooping() const { return loop_; }
    /// The frame shown last (fractional between frames), 0 before the first step.
    double getCurrentFrame() const { return frame_; }
    size_t getTrackCount() const;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    /// Shows progress t of one run (t = 1 is the last frame).
    void update(float t) override;
    double getLeftover() const override;
    Timeline* clone() const override;

private:
    Timeline(std::shared_ptr<const studio::TimelineData> data, bool loop);
    double lengthSeconds() const;
    void showFrame(double frame);

    struct Bound {
        WeakPtr<Node> node;         // not retained: the tree owns its nodes
        int shownPicture = -1;      // key frame whose picture was set last
    };

    std::shared_ptr<const studio::TimelineData> data_;
    std::vector<Bound> bound_;
    bool loop_ = false;
    double frame_ = 0.0;
};

} // namespace engine
