#pragma once

#include "framework/MoxiListIconView.h"
#include "framework/MoxiListView.h"

namespace engine {
class Touch;
}

/// What a `SkinListView` shows.
enum SKIN_LIST {
    SKIN_LIST_HUAWEN = 1, ///< the six fur patterns of the skin room, tapped
    SKIN_LIST_DANGAO = 2, ///< the twelve cakes of the intestines room, dragged out onto the plate
};

/// The item strip of the skin room (fur patterns) and of the intestines room (cakes), on the
/// strip layout "frame_list.csb". A cake pulled out of the strip is fed to the pet when it was put
/// on the intestines room's plate during the drag; every drag-out ends with the copy flying back
/// onto its icon.
class SkinListView : public MoxiListView {
public:
    static constexpr const char* kLayout = "frame_list.csb";
    static constexpr const char* kPatternIconName = "huawen_icon";
    static constexpr const char* kCakeIconName = "dangao_icon";
    static constexpr const char* kCakePattern = "4changwei/dangao_ui%d.png";
    static constexpr int kPatternCount = 6;
    static constexpr int kCakeCount = 12;
    static constexpr const char* kEatSound = "chi.mp3";
    static constexpr float kPlateEat = 0.5f;

    static SkinListView* create();

    /// Loads the strip layout as the UI node.
    void onRun() override;
    /// Fills the strip with a `SKIN_LIST` content and shows it passing by; any other value
    /// empties it.
    void onAddList(int type);

    /// The copy flies back onto its icon.
    void onDropEndCallBack(engine::Touch* touch) override;
    /// A cake over the empty plate goes onto it.
    void onDropListMoved(engine::Touch* touch) override;
    /// A cake that was put on the plate is eaten; the first one ends the room.
    void onDropListEnded(engine::Touch* touch) override;

protected:
    SkinListView() = default;
};

/// A pattern or cake of the strip. Tapping a pattern chooses it for the big scissors.
class SkinListIconView : public MoxiListIconView {
public:
    static SkinListIconView* create();
    void onClick() override;

protected:
    SkinListIconView() = default;
};
