#pragma once

#include "framework/MoxiBaseView.h"

/// Dialog base asked for a touch before the scene under it: its listener has the fixed priority
/// -3 and lives only while the dialog is in the scene. No throttle tick runs for it, so its
/// throttled sound never plays. Base of the customer-service panel, the rating popup, the step
/// celebration and the card album.
class MoxiUIView : public MoxiBaseView {
public:
    static constexpr int kTouchPriority = -3;

    /// A plain dialog (empty `onRun`); null when it could not be made.
    static MoxiUIView* create();

    ~MoxiUIView() override;
    void onEnter() override;
    void onExit() override;

    /// The listener while the dialog is in the scene, else null.
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener.get(); }

protected:
    MoxiUIView() = default;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
