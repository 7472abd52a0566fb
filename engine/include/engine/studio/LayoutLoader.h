#pragma once

#include <string>
#include <string_view>

namespace engine {

class Node;
class Timeline;

/// Builds node trees and their timelines from layout files (docs/formats.md).
///
/// A layout is asked for by the name the editor gave it ("3.csb", "apps/tuichu_shu.csb"); the
/// file read is that name with ".csb" replaced by ".layout.json", found through FileUtils'
/// search paths. Every call reads the file again and builds a new tree: nothing is cached.
///
/// A missing or broken file (bad JSON, wrong types, unknown kinds or names, values out of
/// range, nesting too deep) is logged as an error and gives an empty plain node (or an empty
/// timeline), never null.
class LayoutLoader {
public:
    /// The file name looked up for a layout name: "a/3.csb" -> "a/3.layout.json". Names that
    /// already end in ".layout.json" are kept; other names get ".layout.json" appended.
    static std::string fileNameFor(const std::string& layoutName);

    /// A new autoreleased root node without a parent. The root is a plain node with anchor
    /// (0, 0), so its position is its lower-left corner.
    static Node* loadNode(const std::string& layoutName);
    /// The layout's timeline, autoreleased, set to play from frame 0, once or looping. A
    /// layout without a timeline gives one of 0 frames.
    static Timeline* loadTimeline(const std::string& layoutName, bool loop = false);

    /// Same as loadNode / loadTimeline with the file's text given; `source` names it in logs.
    static Node* nodeFromString(std::string_view json, const std::string& source);
    static Timeline* timelineFromString(std::string_view json, const std::string& source, bool loop = false);
};

} // namespace engine
