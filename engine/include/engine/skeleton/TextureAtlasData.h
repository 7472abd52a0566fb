#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One picture inside an atlas, in pixels from the atlas' top-left corner.
///
/// `frame*` describe the untrimmed picture: the region sits at (-frameX, -frameY) inside a
/// frame of frameWidth x frameHeight. Without trimming the frame equals the region.
/// A rotated region is stored turned a quarter turn clockwise; width and height are then
/// those of the upright picture.
struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    bool rotated = false;
};

/// The texture atlas file that goes with a skeleton (`..._tex.json`).
struct TextureAtlasData {
    std::string name;
    std::string imagePath;
    int width = 0, height = 0;
    std::vector<AtlasRegion> regions;

    const AtlasRegion* region(std::string_view name) const;

    /// Parses the JSON text; null (logged) when it is not an atlas. Regions with missing
    /// names or sizes, or outside the declared atlas size, are skipped with a warning.
    static std::optional<TextureAtlasData> parse(std::string_view json, const std::string& nameForLog = "<memory>");
    /// Reads a file through the file search paths; null (logged) when missing or broken.
    static std::optional<TextureAtlasData> loadFile(const std::string& name);
};

} // namespace engine
