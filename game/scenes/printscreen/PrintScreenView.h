#pragma once

#include "framework/SUIView.h"

/// The picture dialog: the screen as it was when the dialog opened (taken while it is built, so
/// the dialog is not in it) in a frame, with photo, e-mail and close. Photo and e-mail hand the
/// picture to the host; the dialog stays open until close.
///
/// Asked for a touch before every other dialog (fixed priority -4) and takes every touch. The
/// effect layer is hidden while it is on screen. Made by the button bar's save button and added
/// through `MoxiUiLayer::addHideBannerUI`.
class PrintScreenView : public SUIView {
public:
    static constexpr const char* kLayout = "printscreen/printscreen.csb";
    static constexpr const char* kBackdrop = "printscreen/printscreen_alpha_bg.png";
    static constexpr const char* kSound = "xiangji.mp3";
    static constexpr const char* kHolderName = "png";
    static constexpr const char* kFrameName = "core";
    static constexpr const char* kCloseName = "close";
    static constexpr const char* kEmailName = "email";
    static constexpr const char* kPhotoName = "photo";

    static PrintScreenView* create();

    /// Hides the effect layer, then the dialog's entry (touches at -4).
    void onEnter() override;
    /// Shows the effect layer again, then the dialog's exit.
    void onExit() override;
    void onRun() override;
    /// Claims every touch; the first of close, e-mail and photo under it is picked.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    PrintScreenView() = default;
};
