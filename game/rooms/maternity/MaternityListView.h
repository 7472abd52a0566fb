#pragma once

#include "framework/MoxiListIconView.h"
#include "framework/MoxiListView.h"

/// The lists of the maternity room; any other value gives an empty list.
enum MATERNITY_LIST : int {
    MATERNITY_LIST_NEST = 1, ///< the six nests
};

/// The maternity room's nest strip ("frame_list.csb" at the right edge), refilled and slid in
/// after every birth. Its parent is the room.
class MaternityListView : public MoxiListView {
public:
    static constexpr const char* kLayout = "frame_list.csb";
    static constexpr int kNestCount = 6;

    static MaternityListView* create();

    void onRun() override;
    /// Fills the strip with `list` (six nest icons for the nests, nothing otherwise), slides it in
    /// and lets it pass by once.
    void onAddList(int list);

protected:
    MaternityListView() = default;
};

/// One nest of the strip: its number is the nest, its style 1.
class MaternityListIconView : public MoxiListIconView {
public:
    static constexpr const char* kIconName = "wo_icon";
    static constexpr int kNestStyle = 1;

    static MaternityListIconView* create();

    /// Chooses this nest for the baby being born and shows it in the baby's spot.
    void onClick() override;

protected:
    MaternityListIconView() = default;
};
