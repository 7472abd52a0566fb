#pragma once

#include "framework/MoxiListIconView.h"
#include "framework/MoxiListView.h"

#include "engine/math/Vec2.h"

#include <functional>

namespace engine {
class Touch;
}

/// What the girl's and the pet's item strips share: the strip on the right edge
/// ("frame_list.csb"), filled one category at a time, from which an icon's copy is dragged and
/// flies back onto its icon.
class DressStripView : public MoxiListView {
public:
    static constexpr const char* kLayout = "frame_list.csb";

    void onRun() override;
    void onDropListMoved(engine::Touch* touch) override;
    /// The dragged copy flies back onto its icon (the item was already put on).
    void onDropEndCallBack(engine::Touch* touch) override;

    /// Where an item put on from `icon` starts its flight: where a copy dragged out of the strip
    /// was let go, or the icon itself.
    static engine::Vec2 flightStart(MoxiListIconView* icon);

protected:
    DressStripView() = default;

    /// Fills the strip with icons 0 to `lastIcon` of the category `list` ("<iconPrefix><n>.png",
    /// named after the picture and tagged with their number, so a script can point at them) and
    /// slides it in; no prefix gives an empty strip from which nothing is dragged.
    void fillStrip(int list, const char* iconPrefix, int lastIcon, const std::function<MoxiListIconView*()>& makeIcon);
};
