#pragma once

#include "framework/MoxiBaseView.h"
#include "framework/SUIView.h"

#include "engine/ui/ScrollView.h"

namespace engine {
class Label;
}

/// The consent dialog of a first start: "agree" stores the consent and starts the game, the
/// decline leaves the app, the link opens the policy box. It takes every touch.
class YinSiView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce_res/yinsi_view_shu.csb";
    static constexpr const char* kConsentKey = "yinsi_agree";
    static constexpr const char* kOpenSound = "yinsizhengce_res/tanchukuang.mp3";
    static constexpr const char* kAgreeSound = "yinsizhengce_res/tanjinkuang.mp3";

    static YinSiView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    bool getIsTouchOn() const { return isTouchOn; }

protected:
    YinSiView() = default;

private:
    bool isTouchOn = false;
};

/// The policy box: the policy text in a vertically scrolling area under a close bar, a black bar
/// over the unsafe strip at the top, and a spinner (looking every 0.5 s, the manager deciding
/// when to ask again) until the text is there. It lives on the running scene until its close
/// button is tapped.
///
/// The text widget "info" lays the whole text out and gives its size, but the text is drawn in
/// pieces of whole lines at most 2048 pixels tall, and only the pieces the scroll area shows
/// have a picture, so a policy of any length is drawn to its end at the memory of a few pieces.
class YinSiZhengCeKuangView : public SUIView, public engine::ScrollViewDelegate {
public:
    static constexpr const char* kBackground = "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb";
    static constexpr const char* kCloseBar = "yinsizhengcekuang/yinsizhengcekuang_shu_close.csb";
    static constexpr const char* kText = "yinsizhengcekuang/yinsizhengcekuang_shu.csb";
    static constexpr const char* kSpinnerName = "video_loading";
    static constexpr float kTextWidth = 640.f;
    static constexpr float kRetry = 0.5f;
    /// Tallest piece of the text drawn as one picture, in pixels.
    static constexpr int kPieceHeight = 2048;
    /// The node holding the pieces in place of "info".
    static constexpr const char* kPiecesName = "info_pieces";

    static YinSiZhengCeKuangView* create();
    ~YinSiZhengCeKuangView() override;

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    engine::Node* getUINode() const override { return UINode; }
    void setUINode(engine::Node* node) override { UINode = node; }

    /// Covers the unsafe strip at the top and lowers the close bar below it.
    void addBuJu();
    /// Shows the text, or asks for it and looks again in 0.5 s.
    void addNeiRong();

    engine::Node* getCloseNode() const { return closeNode; }
    engine::ScrollView* getScrollView() const;

    void scrollViewDidScroll(engine::ScrollView* view) override;

protected:
    YinSiZhengCeKuangView() = default;

private:
    float unsafeTop() const;
    /// Puts the node for the pieces of `info`'s text in its place and hides `info` itself.
    void addPieces(engine::Label* info);
    /// Gives a picture to each piece the scroll area shows and takes it from the others.
    void showVisiblePieces();

    engine::Node* closeNode = nullptr;
    engine::Node* UINode = nullptr;
    engine::Label* info_ = nullptr;     // in the text layout, which the box owns
    engine::Node* pieces_ = nullptr;    // beside it
    int linesPerPiece_ = 1;
};

/// The title's privacy button: the picture tagged 2 of its layout; a completed tap opens one more
/// policy box.
class YinSiZhengCeShuPingView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce/yinsizhengce_shuping.csb";
    static constexpr const char* kSound = "doudou.mp3";

    static YinSiZhengCeShuPingView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    /// Shows only the button picture tagged 2.
    void addAction();

protected:
    YinSiZhengCeShuPingView() = default;
};
