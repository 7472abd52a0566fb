#pragma once

// The parsed, validated content of a layout file, before any node exists.

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::studio {

enum class Kind { Node, Sprite, Text, LoadingBar, Particle };
enum class TextAlign { Left, Center, Right };
enum class BarDirection { LeftToRight, RightToLeft };

/// One node as written in the file. Optional fields fall back to the kind's own default.
struct NodeData {
    Kind kind = Kind::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    float scaleX = 1.f, scaleY = 1.f;
    float rotation = 0.f;
    float skewX = 0.f, skewY = 0.f;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
    int z = 0;

    std::string picture;        // sprite, loading bar
    std::string text;           // text
    float fontSize = 24.f;      // text
    Color3B textColor = Color3B::white();
    float areaWidth = 0.f;      // text: 0 means one line, no wrapping
    TextAlign align = TextAlign::Left;
    float percent = 100.f;      // loading bar
    BarDirection direction = BarDirection::LeftToRight;
    std::string plist;          // particle

    std::vector<NodeData> children;
};

enum class Property { Position, Scale, Rotation, Opacity, Visible, Color, Picture };

enum class Ease {
    Linear, Constant,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    BackIn, BackOut,
};

/// A value at one frame; `ease` shapes the way from this key frame to the next one.
struct KeyFrame {
    int frame = 0;
    float v[3] = {0.f, 0.f, 0.f};   // position / scale: x y; rotation, opacity, visible: v[0]; colour: r g b
    std::string picture;
    Ease ease = Ease::Linear;
};

/// Key frames of one property of one node, the node named by a path of names from the root.
struct Track {
    std::string path;
    std::vector<std::string> segments;  // empty: the root itself
    Property property = Property::Position;
    std::vector<KeyFrame> keys;          // at least one, frames strictly ascending
};

struct TimelineData {
    int duration = 0;   // frames at 60 per second
    std::vector<Track> tracks;
};

struct LayoutDocument {
    NodeData root;
    TimelineData timeline;
};

/// Parses and checks a whole layout file. On any fault logs one error naming `source` and the
/// place in the file, and returns nothing.
std::optional<LayoutDocument> parseLayout(std::string_view json, const std::string& source);

/// Progress p in [0, 1] shaped by an ease.
float applyEase(Ease ease, float p);

} // namespace engine::studio
