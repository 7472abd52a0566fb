#pragma once

#include "desktop/Script.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// A point in window pixels, origin at the top left, y down (as in a screenshot).
struct WindowPoint {
    float x = 0.f;
    float y = 0.f;
};

enum class FingerPhase { Down, Move, Up, Cancel };

/// What a script does to the running game; the runner implements it.
class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    /// Centre of the front-most visible node matching `path`; nullopt with `error` when none.
    virtual std::optional<WindowPoint> resolveNode(const std::vector<PathStep>& path, std::string& error) = 0;
    /// The one finger the script drives.
    virtual void finger(FingerPhase phase, WindowPoint at) = 0;
    virtual void keyBack() = 0;
    virtual void hostEvent(HostEvent event, const std::string& arg) = 0;
    /// Writes a screenshot / a state dump; false with `error` on failure.
    virtual bool shot(const std::string& file, std::string& error) = 0;
    virtual bool state(const std::string& file, std::string& error) = 0;
    virtual int currentScene() = 0;
};

/// Plays parsed script commands against the game, frame by frame.
///
/// `update(now)` runs before each frame with the game time at its start. Commands run in order
/// until one needs time: `wait S` resumes at the first frame at or after now + S; a tap puts the
/// finger down and lifts it at the next frame; a drag puts it down, moves it once a frame along
/// the straight line (reaching the end after its duration, 0.25 s by default) and lifts it
/// there. Node targets are resolved when their command starts.
///
/// A finger can only touch the window: a target whose point (given, or the centre of its node)
/// lies outside the `width` x `height` window fails its command, and the play stops there.
class ScriptPlayer {
public:
    static constexpr double kDefaultDragSeconds = 0.25;

    ScriptPlayer(std::vector<ScriptCommand> commands, ScriptActions& actions, int width, int height);

    void update(double now);

    /// Every command ran (and no touch of a tap or drag is still to be finished).
    bool finished() const { return next_ >= commands_.size() && busy_ == Busy::None; }
    bool failed() const { return !error_.empty(); }
    /// "line N: ..." of the command that failed.
    const std::string& error() const { return error_; }

private:
    enum class Busy { None, Wait, TapUp, Drag };
    bool start(const ScriptCommand& c, double now);
    bool resolve(const ScriptCommand& c, const ScriptTarget& target, WindowPoint& out);
    void fail(const ScriptCommand& c, const std::string& message);
    bool continueBusy(double now);

    std::vector<ScriptCommand> commands_;
    ScriptActions& actions_;
    int width_, height_;
    size_t next_ = 0;
    std::string error_;

    Busy busy_ = Busy::None; ///< what the command in progress still waits for
    double resumeAt_ = 0.0;
    WindowPoint from_, to_;
    double dragStart_ = 0.0, dragSeconds_ = 0.0;
};

} // namespace desktop
