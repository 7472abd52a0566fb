#pragma once

#include "framework/SUIView.h"

#include "engine/math/Vec2.h"

#include <array>

namespace engine {
class ScrollView;
}

/// The app wall: every promoted app on one scrolling page, the new apps in the slots of its
/// top section and the hot apps in a grid of rows of four below, some with a NEW badge. A tap on
/// a shown app hands its link to the host; "close" slides the wall away. The first wall of a run
/// fills itself slowly with fade-ins, later ones at once. Touch priority -11 over the exit dialog
/// or another wall, else -9.
class AppView : public SUIView {
public:
    static constexpr int kTouchPriority = -9;
    static constexpr int kTouchPriorityOverDialog = -11;
    static constexpr int kPollTag = 1200;
    static constexpr float kRowPitch = -220.f;
    static constexpr float kTapSlop = 20.f;
    static constexpr const char* kName = "app_view";
    static constexpr const char* kRemovedName = "removed_app_view";
    static constexpr const char* kBadgePicture = "apps/more_new.png";
    static constexpr const char* kCloseSound = "apps/click_btn.mp3";
    /// Slots of the new section that carry a NEW badge, by AppManager's NewRow.
    static constexpr std::array<std::array<int, 4>, 6> Top_New{{{{1, 4, 6, 11}},
                                                                {{2, 5, 8, 12}},
                                                                {{3, 6, 8, 11}},
                                                                {{1, 3, 5, 10}},
                                                                {{2, 4, 10, 12}},
                                                                {{3, 5, 7, 10}}}};

    static AppView* create();

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Lays the grid out once the hot list is known; starts the new section once both are.
    void getHttp();
    /// Fills the next slot of the new section, or goes on to the grid.
    void addXin();
    /// Shows one app in a slot (new section) or a tile (grid); `index` is its place in XinList
    /// or HuoBaoList.
    void addIcon(engine::Node* node, bool tile, int index, bool firstTry);
    /// Adds grid row k (nothing once every row is there).
    void addGengDuoCeng(int k);
    /// Fills the next tile of the current row, or goes on to the next row.
    void addGengDuoIcon();
    /// Row 0 again; nothing calls it.
    void addGengDuo();

    engine::ScrollView* getScrollView() const;
    engine::Node* getCloseNode() const { return closeNode; }
    bool getIsScroll() const { return isScroll; }
    int getCengNum() const { return cengNum; }

protected:
    AppView() = default;

private:
    void start();
    void tapAt(const engine::Vec2& p);

    bool needLayout = true;
    int xinCount = 0;
    int gengDuoCount = 0;
    int cengNum = 0;
    int cengIndex = 0;
    bool isXinEnd = false;
    bool isTouch = true;
    engine::Vec2 touchStart;
    bool isScroll = false;
    engine::Node* closeNode = nullptr;
};
