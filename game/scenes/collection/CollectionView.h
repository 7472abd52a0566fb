#pragma once

#include "framework/MoxiUIView.h"

#include <vector>

/// The card album on the dialog layer: twelve cards, collected ones with their own picture and
/// the others blank, one or two of the collected ones sparkling. A tap on a collected card
/// zooms a copy of it to the middle over a grey sheet, the next tap sends it back; "close"
/// closes the album.
///
/// While open it takes every touch, before item lists and a dragged copy: its listener has the
/// dialogs' fixed priority (-3). Made by the button bar's collect button.
class CollectionView : public MoxiUIView {
public:
    static constexpr const char* kLayout = "collect/collection.csb";
    static constexpr const char* kCardName = "card";
    static constexpr const char* kCloseName = "close";
    static constexpr const char* kSheetName = "huicheng";
    static constexpr const char* kZoomName = "selectView";
    static constexpr const char* kBlankCard = "collect/card_0.png";
    static constexpr const char* kCardPattern = "collect/card_%d.png";
    static constexpr const char* kSparkle = "collect/kapian.plist";
    static constexpr const char* kSheetPicture = "common/hui.png";
    static constexpr const char* kCardSound = "click_btn.mp3";
    /// The zoomed card's place (design coordinates) and scale, and how long the flight takes.
    static constexpr float kZoomX = 340.f;
    static constexpr float kZoomY = 440.f;
    static constexpr float kZoomScale = 0.6f;
    static constexpr float kZoomSeconds = 0.5f;
    /// The copy's opacity once its return has started.
    static constexpr int kReturningOpacity = 254;

    static CollectionView* create();

    void onRun() override;
    /// Claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Zoom in, zoom out or close, by the node the touch picked.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The collected cards in child order, as found while the album was built.
    const std::vector<engine::Node*>& getCollectedCards() const { return collected_; }

protected:
    CollectionView() = default;

private:
    void zoomIn(engine::Node* card);
    void zoomOut(engine::Node* card, engine::Node* copy);
    engine::Node* zoomed() const;

    std::vector<engine::Node*> collected_;
};
