/*
 * Turns the JSON text of a texture atlas into a list of named pixel regions. A region with
 * unusable numbers, no name or a repeated name is skipped with a warning and the others are kept.
 * Only text that does not parse, or that has no region list, yields no atlas at all.
 */
#include "engine/skeleton/TextureAtlasData.h"

#include "JsonRead.h"
#include "engine/base/Log.h"

#include <unordered_set>

namespace engine {

using namespace skeleton_json;

namespace {
constexpr const char* kTag = "skeleton";
constexpr int kMaxSide = 1 << 16;
} // namespace

const AtlasRegion* TextureAtlasData::region(std::string_view n) const { return findByName(regions, n); }

std::optional<TextureAtlasData> TextureAtlasData::parse(std::string_view json, const std::string& file) {
    rapidjson::Document doc;
    if (!parseDocument(doc, json, file, kTag)) return std::nullopt;
    // A root that is not an object, such as a bare JSON list, takes the same error path as a
    // missing list.
    const rapidjson::Value* list = doc.IsObject() ? array(doc, "SubTexture") : nullptr;
    if (!list) {
        FC_LOGE(kTag, "%s: not a texture atlas (no \"SubTexture\" list)", file.c_str());
        return std::nullopt;
    }
    TextureAtlasData atlas;
    atlas.name = text(doc, "name");
    atlas.imagePath = text(doc, "imagePath");
    atlas.width = integer(doc, "width", 0);
    atlas.height = integer(doc, "height", 0);
    if (atlas.width < 0 || atlas.height < 0 || atlas.width > kMaxSide || atlas.height > kMaxSide) {
        FC_LOGW(kTag, "%s: atlas size %dx%d ignored", file.c_str(), atlas.width, atlas.height);
        // Zero stands for an unknown size. The bounds test in the loop looks at the width alone to
        // decide whether it applies, so both sides are cleared together.
        atlas.width = atlas.height = 0;
    }
    std::unordered_set<std::string> names;
    for (const rapidjson::Value& v : list->GetArray()) {
        AtlasRegion r;
        r.name = text(v, "name");
        // The default of -1 makes a region without a position fail the test below, while an
        // explicit 0 passes. A missing width or height becomes 0 and fails as well.
        r.x = integer(v, "x", -1);
        r.y = integer(v, "y", -1);
        r.width = integer(v, "width", 0);
        r.height = integer(v, "height", 0);
        r.rotated = boolean(v, "rotated", false, file + " region \"" + r.name + "\"");
        r.frameX = integer(v, "frameX", 0);
        r.frameY = integer(v, "frameY", 0);
        r.frameWidth = integer(v, "frameWidth", r.width);
        r.frameHeight = integer(v, "frameHeight", r.height);
        // Rotated regions occupy height x width pixels in the atlas.
        const long spanX = r.rotated ? r.height : r.width;
        const long spanY = r.rotated ? r.width : r.height;
        // A rotated 30x50 region at x 100 spans 50 pixels across, so the atlas must be at least
        // 150 wide. Neither x nor y has an upper limit of its own, hence the sums in long.
        const bool inside = atlas.width == 0 ||
                            (static_cast<long>(r.x) + spanX <= atlas.width && static_cast<long>(r.y) + spanY <= atlas.height);
        if (r.name.empty() || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.width > kMaxSide ||
            r.height > kMaxSide || !inside || r.frameWidth <= 0 || r.frameHeight <= 0 ||
            r.frameWidth > kMaxSide || r.frameHeight > kMaxSide || names.count(r.name)) {
            FC_LOGW(kTag, "%s: region \"%s\" (%d,%d %dx%d) is incomplete, repeated or outside the atlas; skipped",
                    file.c_str(), r.name.c_str(), r.x, r.y, r.width, r.height);
            continue;
        }
        // Reached by accepted regions only, so a rejected one does not block a later valid region
        // of the same name. The name has to be copied before r is moved from.
        names.insert(r.name);
        atlas.regions.push_back(std::move(r));
    }
    return atlas;
}

std::optional<TextureAtlasData> TextureAtlasData::loadFile(const std::string& name) {
    return loadJsonFile<TextureAtlasData>(name, "atlas", kTag);
}

} // namespace engine
