#pragma once

#include "framework/MoxiBaseView.h"

/// Dialog base at the fixed touch priority -4, above the `MoxiUIView` dialogs: the listener is
/// registered on entry and removed on exit; no throttle tick runs. Subclasses that need another
/// priority (the exit dialog, the app wall) enter through `enterWithPriority` and keep this exit.
class SUIView : public MoxiBaseView {
public:
    static constexpr int kTouchPriority = -4;

    /// A plain dialog (empty `onRun`); null when it could not be made.
    static SUIView* create();

    ~SUIView() override;
    void onEnter() override;
    void onExit() override;

    /// Disables (true) or enables (false) the listener, when there is one.
    void clearEvent(bool off);
    /// The listener while the dialog is in the scene, else null.
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener.get(); }

protected:
    SUIView() = default;

    /// The entry step with `priority` in place of -4: registers the listener, then the node's
    /// normal entry (no scene-graph listener, no tick).
    void enterWithPriority(int priority);

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
