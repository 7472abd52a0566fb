#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {
class LoadingBar;
class Node;
} // namespace engine

/// Base of the treatment rooms' tool trays, and the contract between a room and its tray.
///
/// What a room and its tray exchange:
/// - The room builds its tray in its own `onRun` and adds it as a child (after its item list, so
///   the tray lies above it). The tray's parent is therefore the room, and the tray reaches the
///   room's layout through it (`getRoomUINode`): the layers its tools work on, and the room's
///   progress bar "jindutiao" holding the loading bar "LoadingBar".
/// - The tray puts itself into its process-wide handle at the end of its `onRun`. The room uses
///   that handle, only while this tray lives, to hand control back to the tray: bring the frame in
///   again, show another group of tools, make a tool usable.
/// - One tool is usable at a time: its colour is exactly white; every other tool carries the grey
///   tint (100, 100, 100). Picking up the usable tool starts a drag whose copy shows the tool's
///   drag picture (`MoxiDropView`); the tool hides until the copy flies back at the release.
/// - A rubbing tool calls `addJinDuTiao(layer, 0 or 255)` on every move whose working tip hits its
///   layer: the layer steps toward the target, the room's bar fills by 2 %, and the 50th counted
///   move puts the layer on its target. A placing tool (mask, syringe, device) sets its target to
///   255 at once instead.
/// - At the release whose done test holds, the tray's UI node waits 0.5 s and hands over: the
///   tool goes grey, a finishing burst plays on the next tool and the next tool turns white
///   (`handOverLater`, `handOver`). The tray's last tool hands over to the room instead. From
///   that release on the finished tool takes no touch, though it stays white until the
///   hand-over: picked up again it would work its layer a second time.
///
/// A tray subclass loads its layout as its UI node in `onRun`, overrides the touch handlers with
/// its tool table, and the two progress hooks where its room adds to the plain opacity step.
class ToolTrayView : public MoxiDropView {
public:
    static constexpr float kHandOverDelay = 0.5f;
    static constexpr int kPercentPerStep = 2;
    static constexpr float kBarScaleIn = 0.5f;
    static constexpr float kBarHideDelay = 0.2f;
    static constexpr float kBarScaleOut = 0.5f;
    static constexpr const char* kProgressName = "jindutiao";
    static constexpr const char* kLoadingBarName = "LoadingBar";
    static constexpr engine::Color3B kGrey{100, 100, 100};
    static constexpr const char* kBark = "goujiao.mp3";
    static constexpr const char* kMeow = "maojiao.mp3";

    /// The progress-bar step of a rubbing tool on `layer` toward `target` (0 or 255); true when
    /// the layer is done.
    ///
    /// A missing layer, or one already at its target, is done at once and nothing changes. The
    /// first call of a tool brings the room's bar in (0.5 s), and until the bar's very first
    /// scale-in has ended calls count nothing; after that each call adds 2 % and steps the layer
    /// (`onJinDuTiaoStep`), and the call that reaches 100 % puts the layer on its target
    /// (`onJinDuTiaoDone`), bursts on it and takes the bar away 0.2 s later.
    bool addJinDuTiao(engine::Node* layer, int target);

    /// Whether the tool is the usable one: its colour is exactly white.
    static bool isUsable(const engine::Node* tool);
    /// White (usable) or the grey tint.
    static void setUsable(engine::Node* tool, bool usable);
    /// `tool` grey, a finishing burst on `next` and `next` white; null tools are skipped.
    static void handOver(engine::Node* tool, engine::Node* next);

    /// The tray's frame "kuang", holding its tools, or null.
    engine::Node* frame() const;
    /// A tool of the frame by name, or null.
    engine::Node* tool(const char* name) const;

    /// The loading bar while a tool's step runs, or null.
    engine::LoadingBar* getProgressBar() const;
    int getProgressPercent() const { return progressPercent; }
    bool getIsBarShown() const { return isBarShown; }

protected:
    ToolTrayView() = default;

    /// A counted step that does not complete the layer: by default the layer moves 5 toward the
    /// target. Rooms whose steps change more override it.
    virtual void onJinDuTiaoStep(engine::Node* layer, int target);
    /// Right after a completed layer took its target; nothing by default.
    virtual void onJinDuTiaoDone(engine::Node* layer, int target);
    /// The bar the step fills: the room's "jindutiao".
    virtual engine::Node* getProgressNode() const;

    /// Loads `layout` as the tray's UI node, placed for the 680 x 1024 design at the right middle.
    void addTrayLayout(const char* layout);
    /// The tool named `first` white, every other tool of the frame grey.
    void setOnlyUsable(const char* first);

    /// The room: the tray's parent view, or null before it has one.
    MoxiBaseView* getRoom() const;
    /// The room's layout root, or null.
    engine::Node* getRoomUINode() const;

    /// The first tool, in child order of the groups in turn, that `worldPoint` hits and that is
    /// usable and not finished; null when none. A hidden tool or group is never hit.
    engine::Node* pickTool(std::initializer_list<engine::Node*> groups, const engine::Vec2& worldPoint) const;
    /// The working tip of the dragged copy under `finger`: `a` picture pixels right of its left
    /// edge and `b` below its top edge, with the copy centred on the finger. The finger itself
    /// when there is no copy.
    engine::Vec2 toolTip(const engine::Vec2& finger, float a, float b) const;
    /// A nozzle on the dragged copy (spray, cleaning): the particle list behind it at `x`, `y` of
    /// its size, the copy at `scale` of the design's fit, and the tool's loop sound started.
    void addNozzle(const char* particles, float x, float y, float scale, const char* loop);
    /// The pet's voice at a release: one draw of rand(); one in four is a bark (pets 1 and 2) or a
    /// meow (pets 3 and 4), through the view's throttle.
    void playPetVoice();
    /// The done release of `finished`: it takes no touch from now on, and `step` runs on the
    /// tray's UI node 0.5 s from now (the hand-over).
    void handOverLater(engine::Node* finished, std::function<void()> step);
    /// Whether `tool`'s step is done (its done release has come).
    bool isFinished(const engine::Node* tool) const;

    engine::WeakPtr<engine::LoadingBar> progressBar;
    int progressPercent = 0;
    bool isBarShown = false;

private:
    /// A tool's first step: the bar scales in and is taken at 0 %.
    void startBar();
    bool barRunning_ = false;
    /// The tools whose done release has come; only compared, never read.
    std::vector<const engine::Node*> finished_;
};
