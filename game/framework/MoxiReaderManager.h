#pragma once

#include <string>

namespace engine {
class Node;
class Timeline;
} // namespace engine

/// Where a loaded layout is placed in the window. Values outside the list (0, 1, ...) leave it
/// at the origin.
enum ALIGNTYPE : int {
    ALIGNTYPE_NONE = 1,
    ALIGNTYPE_CENTER = 2,
    ALIGNTYPE_BOTTOM_LEFT = 3,
    ALIGNTYPE_TOP_LEFT = 4,
    ALIGNTYPE_LEFT_MIDDLE = 5,
    ALIGNTYPE_TOP_CENTER = 6,
    ALIGNTYPE_BOTTOM_RIGHT = 7,
    ALIGNTYPE_TOP_RIGHT = 8,
    ALIGNTYPE_RIGHT_MIDDLE = 9,
    ALIGNTYPE_BOTTOM_CENTER = 10,
};

/// How a loaded layout is scaled against its design size. Values outside the list keep the
/// scale stored in the layout.
enum SCALETYPE : int {
    SCALETYPE_NONE = 1,
    SCALETYPE_COVER = 2,   ///< uniform, larger ratio: the design covers the window
    SCALETYPE_FIT = 3,     ///< uniform, smaller ratio: the design fits inside the window
    SCALETYPE_STRETCH = 4, ///< each axis on its own: the design is stretched onto the window
    SCALETYPE_WIDTH = 5,   ///< uniform, window width / design width
    SCALETYPE_HEIGHT = 6,  ///< uniform, window height / design height
};

/// Loads studio layouts, scales them to the window and places them.
///
/// Every loader returns a new autoreleased node without a parent (never null: a missing or
/// broken layout gives an empty node, logged by the layout loader). The placement assumes a
/// parent that sits unscaled at the window's origin. Nothing is cached. Main thread only.
class MoxiReaderManager {
public:
    /// The layout scaled for a w x h design and placed; the placed size is w x h times the
    /// node's scale after scaling (the design size, not the content size).
    static engine::Node* getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                           float designWidth, float designHeight);
    /// As getNodeFromStudio for 680 x 1024, with the 680 x 1024 scale getters of the screen
    /// manager.
    static engine::Node* getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                   SCALETYPE scale);
    /// The 680 x 1024 layout with its timeline running from frame 0. Played once, the node
    /// removes itself from its parent when the timeline ends.
    static engine::Node* getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                 SCALETYPE scale, bool loop);
    /// getNodeFromStudio680_1024 with its timeline (tag `kTimelineTag`) running from frame 0;
    /// never removes itself.
    static engine::Node* getActionNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                         SCALETYPE scale, bool loop);
    /// The layout's timeline alone, set to play from frame 0 once or looping.
    static engine::Timeline* getActionFromStudio(const std::string& file, bool loop);

    /// Tag of the timeline run by getActionNodeFromStudio680_1024.
    static constexpr int kTimelineTag = 1101;

    /// Scales `node` by `scale` for a w x h design with the general scale getters.
    static void applyScale(engine::Node* node, SCALETYPE scale, float designWidth, float designHeight);
    /// The position for a design of w x h already multiplied by the node's scale.
    static void applyAlign(engine::Node* node, ALIGNTYPE align, float scaledWidth, float scaledHeight);
};
