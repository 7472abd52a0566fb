#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

/// How an item strip is laid out: 1 stacked from the top (icons are pulled out sideways),
/// 2 side by side (icons are pulled out upwards). Any other value is a horizontal strip from
/// which nothing is pulled out.
enum LIST_DIRECTION {
    LIST_VERTICAL = 1,
    LIST_HORIZONTAL = 2,
};

// The measures and thresholds of the item strip, kept apart from the views so they can be
// checked without a scene.
namespace listgeom {

/// Window pixels (not scaled) a finger must travel before an icon leaves the strip.
constexpr float kPullOutDistance = 60.f;
/// No cell is thinner than this along the strip.
constexpr float kMinCellLength = 100.f;

/// Whether a finger that went down at `start` and is now at `now` (window pixels) pulls an icon
/// out of a strip laid out in `direction`: sideways either way for a vertical strip, upwards
/// only for a horizontal one, never for any other value. The distance must be exceeded.
inline bool pullsOut(int direction, const engine::Vec2& start, const engine::Vec2& now) {
    if (direction == LIST_VERTICAL) {
        const float dx = now.x - start.x;
        return dx > kPullOutDistance || -dx > kPullOutDistance;
    }
    if (direction == LIST_HORIZONTAL) return now.y - start.y > kPullOutDistance;
    return false;
}

/// Whether a table built for `direction` scrolls vertically.
inline bool isVerticalTable(int direction) { return direction == LIST_VERTICAL; }

/// Size of the cell that holds an icon of `icon` size in a strip whose area is `area`: the
/// area's whole depth across the strip, the icon's length along it but at least kMinCellLength.
inline engine::Size cellSize(bool verticalTable, const engine::Size& icon, const engine::Size& area) {
    if (verticalTable) return {area.width, icon.height < kMinCellLength ? kMinCellLength : icon.height};
    return {icon.width < kMinCellLength ? kMinCellLength : icon.width, area.height};
}

/// Where a strip shown at `shown` goes when it slides away: right by its background's width
/// (vertical table) or down by its height (horizontal table), scaled like the strip's root.
inline engine::Vec2 hiddenPosition(const engine::Vec2& shown, bool verticalTable, const engine::Size& background,
                                   float scaleX, float scaleY) {
    if (verticalTable) return {shown.x + background.width * scaleX, shown.y};
    return {shown.x, shown.y - background.height * scaleY};
}

} // namespace listgeom
