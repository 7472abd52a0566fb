/*
 * Keeps loaded skeleton data and texture atlases in two named lists, and builds a display for an
 * armature by matching the displays of one skin to atlas regions. Data and atlases may be loaded
 * in either order, but both must be in place before a build, because regions and textures are
 * looked up once, at that time. Loading under a name already listed replaces that entry where it
 * stands. Faults in single displays are counted during the build and logged as totals, without
 * stopping it.
 */
#include "engine/skeleton/SkeletalFactory.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/ArmatureDisplay.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "skeletal";

// Keeps the trailing slash so a file name can be appended: "ui/hero/atlas.json" gives "ui/hero/",
// a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The atlas picture's name: the image path beside the atlas file, or the atlas file's own name
/// with ".png" when the atlas names none.
std::string pictureName(const std::string& atlasFile, const TextureAtlasData& atlas) {
    if (!atlas.imagePath.empty()) return folderOf(atlasFile) + atlas.imagePath;
    std::string name = atlasFile;
    const size_t dot = name.find_last_of('.');
    // A dot starts an extension only after at least one character of the file name, so "a.b/atlas"
    // and "a/.atlas" stay whole. Without a slash, npos + 1 wraps to 0 and the test still works.
    if (dot != std::string::npos && dot > name.find_last_of('/') + 1) name.resize(dot);
    return name + ".png";
}

/// Where a region's pixels go in its display's y-down space: the untrimmed frame is centred on
/// the display's origin and the region sits inside it at (-frameX, -frameY).
ArmaturePart partFor(const AtlasRegion& r, Texture2D* texture, int& outside) {
    ArmaturePart part;
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    // An inset is a negative frameX, hence the subtraction: a region 10 pixels in from the left of
    // a 100-pixel frame has frameX -10, and left = -50 + 10 = -40.
    const float left = -0.5f * static_cast<float>(r.frameWidth) - static_cast<float>(r.frameX);
    const float top = -0.5f * static_cast<float>(r.frameHeight) - static_cast<float>(r.frameY);
    if (r.rotated) {
        // Stored a quarter turn clockwise: the stored picture's rows are the upright columns.
        part.rect = {r.x, r.y, r.height, r.width};
        // Both axes swap and flip, with rect points counted from the stored picture's bottom left
        // corner, y upward. Point (0, 0) lands on (left + w, top + h), the upright bottom right
        // corner, and (h, w) lands on (left, top).
        part.toDisplay = {0.f, -1.f, -1.f, 0.f, left + w, top + h};
    } else {
        part.rect = {r.x, r.y, r.width, r.height};
        part.toDisplay = {1.f, 0.f, 0.f, -1.f, left, top + h};
    }
    if (texture && !texture->empty()) {
        // The test uses the size of the loaded picture, not the size the atlas declares. Such a
        // part goes back with its texture unset, which keeps it from being drawn.
        if (part.rect.right() > texture->getPixelsWide() || part.rect.bottom() > texture->getPixelsHigh()) {
            ++outside;
            return part;
        }
        part.texture = texture;
    }
    return part;
}

} // namespace

SkeletalFactory::SkeletalFactory() = default;
SkeletalFactory::~SkeletalFactory() = default;

const SkeletonData* SkeletalFactory::loadSkeletonData(const std::string& file, const std::string& name) {
    std::optional<SkeletonData> loaded = SkeletonData::loadFile(file);
    if (!loaded) {
        FC_LOGE(kTag, "no skeleton data from %s", file.c_str());
        return nullptr;
    }
    // Braced initialisers run left to right, so the name is copied before the data is moved away.
    // The reverse order would read a moved-from string.
    Data entry{name.empty() ? loaded->name : name, std::make_shared<const SkeletonData>(std::move(*loaded))};
    // Overwriting in place keeps the entry's position, and with it which data an empty name picks
    // in findData. The factory's share of the earlier data ends there, so pointers returned for it
    // before last only while another owner holds it.
    auto same = std::find_if(data_.begin(), data_.end(), [&](const Data& d) { return d.name == entry.name; });
    if (same != data_.end()) {
        *same = std::move(entry);
        return same->data.get();
    }
    data_.push_back(std::move(entry));
    return data_.back().data.get();
}

const TextureAtlasData* SkeletalFactory::loadTextureAtlas(const std::string& file, const std::string& name) {
    std::optional<TextureAtlasData> loaded = TextureAtlasData::loadFile(file);
    if (!loaded) {
        FC_LOGE(kTag, "no texture atlas from %s", file.c_str());
        return nullptr;
    }
    const std::string key = name.empty() ? loaded->name : name;
    Atlas entry{key, std::make_unique<const TextureAtlasData>(std::move(*loaded)), nullptr};
    const std::string picture = pictureName(file, *entry.data);
    entry.texture = TextureCache::getInstance().addImage(picture);
    // A missing picture does not fail the load. The atlas is stored all the same, so its regions
    // are still found and their parts come out untextured instead of being counted as missing.
    if (!entry.texture) {
        FC_LOGE(kTag, "atlas %s: picture %s unavailable; its parts are not drawn", file.c_str(), picture.c_str());
    } else if (entry.data->width > 0 && (entry.texture->getPixelsWide() != entry.data->width ||
                                        entry.texture->getPixelsHigh() != entry.data->height)) {
        FC_LOGW(kTag, "atlas %s declares %dx%d but its picture is %dx%d", file.c_str(), entry.data->width,
                entry.data->height, entry.texture->getPixelsWide(), entry.texture->getPixelsHigh());
    }
    auto same = std::find_if(atlases_.begin(), atlases_.end(), [&](const Atlas& a) { return a.name == entry.name; });
    if (same != atlases_.end()) {
        *same = std::move(entry);
        return same->data.get();
    }
    atlases_.push_back(std::move(entry));
    return atlases_.back().data.get();
}

const SkeletalFactory::Data* SkeletalFactory::findData(const std::string& name) const {
    // front() on an empty list is undefined, so this test must come before an empty name picks the
    // first entry.
    if (data_.empty()) return nullptr;
    if (name.empty()) return &data_.front();
    for (const Data& d : data_)
        if (d.name == name) return &d;
    return nullptr;
}

const SkeletonData* SkeletalFactory::getSkeletonData(const std::string& name) const {
    const Data* d = findData(name);
    return d ? d->data.get() : nullptr;
}

std::vector<std::string> SkeletalFactory::getArmatureNames(const std::string& dataName) const {
    std::vector<std::string> names;
    if (const Data* d = findData(dataName))
        for (const ArmatureData& a : d->data->armatures) names.push_back(a.name);
    return names;
}

/// What building one armature (and the ones nested in it) found wrong, for one log line each.
struct BuildFaults {
    int missing = 0, outside = 0, nested = 0;
};

namespace {

/// Texture pixel of each mesh vertex: its uv across the region, which may be stored turned.
std::vector<Vec2> meshTexCoords(const MeshData& mesh, const AtlasRegion& r) {
    // For a region at (10, 20), 40 wide and 60 high when upright, uv (0.25, 0.5) gives pixel (20,
    // 50). Stored turned, it gives (10 + 0.5 * 60, 20 + 0.25 * 40) = (40, 30).
    std::vector<Vec2> out(mesh.vertexCount());
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = mesh.uvs[2 * i], v = mesh.uvs[2 * i + 1];
        // Stored a quarter turn clockwise, the upright picture's rows are the stored columns.
        out[i] = r.rotated ? Vec2{static_cast<float>(r.x) + (1.f - v) * h, static_cast<float>(r.y) + u * w}
                           : Vec2{static_cast<float>(r.x) + u * w, static_cast<float>(r.y) + v * h};
    }
    return out;
}

} // namespace

ArmatureDisplay* SkeletalFactory::build(const Data& owner, const ArmatureData& armature, const SkinData* skin,
                                        std::vector<const ArmatureData*>& nesting, BuildFaults& faults) const {
    // The atlas named like the data comes first, then the others in load order.
    std::vector<const Atlas*> atlases;
    // Two passes split the atlases by name and keep the load order within each group. When several
    // atlases hold the same path, findRegion takes the first in this order.
    for (const Atlas& a : atlases_)
        if (a.name == owner.name) atlases.push_back(&a);
    for (const Atlas& a : atlases_)
        if (a.name != owner.name) atlases.push_back(&a);
    auto findRegion = [&](const std::string& path, const Atlas*& from) -> const AtlasRegion* {
        for (const Atlas* a : atlases)
            if (const AtlasRegion* region = a->data->region(path)) {
                from = a;
                return region;
            }
        return nullptr;
    };

    // This is the chain from the outermost armature down to the current one, not a list of all
    // built so far. The pop at the end lets the same armature appear again in another slot.
    nesting.push_back(&armature);
    std::vector<std::vector<ArmaturePart>> parts(armature.slots.size());
    if (skin) {
        // A skin may list fewer slots than the armature has; the slots beyond its list keep an
        // empty row of parts.
        for (size_t slot = 0; slot < parts.size() && slot < skin->slotDisplays.size(); ++slot) {
            for (const DisplayData& display : skin->slotDisplays[slot]) {
                ArmaturePart part;
                const Atlas* from = nullptr;
                if (display.type == DisplayData::Type::Image || display.type == DisplayData::Type::Mesh) {
                    if (const AtlasRegion* region = findRegion(display.path, from)) {
                        part = partFor(*region, from->texture.get(), faults.outside);
                        if (display.type == DisplayData::Type::Mesh) part.texCoords = meshTexCoords(display.mesh, *region);
                    } else {
                        ++faults.missing;
                    }
                } else if (display.type == DisplayData::Type::Armature) {
                    const ArmatureData* inner = owner.data->armature(display.name);
                    // An armature shown inside itself, however deep, would never end.
                    if (!inner || std::find(nesting.begin(), nesting.end(), inner) != nesting.end() ||
                        nesting.size() >= kMaxNesting) {
                        ++faults.nested;
                    } else {
                        // A nested armature takes its own default skin, whatever skin was asked
                        // for the outer one, and adds to the same fault counts.
                        part.armature = build(owner, *inner, inner->defaultSkin(), nesting, faults);
                    }
                }
                // A part is pushed even when the display failed or has no picture, so part i stays
                // in step with display i of the skin.
                parts[slot].push_back(std::move(part));
            }
        }
    }
    nesting.pop_back();
    return ArmatureDisplay::create(owner.data, armature, skin, std::move(parts));
}

ArmatureDisplay* SkeletalFactory::buildArmatureDisplay(const std::string& armatureName, const std::string& dataName,
                                                       const std::string& skinName) {
    const Data* owner = nullptr;
    const ArmatureData* armature = nullptr;
    for (const Data& d : data_) {
        if (!dataName.empty() && d.name != dataName) continue;
        if ((armature = d.data->armature(armatureName))) {
            owner = &d;
            break;
        }
    }
    if (!armature) {
        FC_LOGE(kTag, "no armature \"%s\" in %s", armatureName.c_str(),
                dataName.empty() ? "the loaded skeleton data" : dataName.c_str());
        return nullptr;
    }
    const SkinData* skin = nullptr;
    if (!skinName.empty()) {
        for (const SkinData& s : armature->skins)
            if (s.name == skinName) skin = &s;
        if (!skin) FC_LOGW(kTag, "armature \"%s\" has no skin \"%s\"; using its default", armatureName.c_str(), skinName.c_str());
    }
    // Serves both an empty and an unknown skin name. If this is null too, build goes on with no
    // parts in any slot.
    if (!skin) skin = armature->defaultSkin();

    BuildFaults faults;
    std::vector<const ArmatureData*> nesting;
    ArmatureDisplay* display = build(*owner, *armature, skin, nesting, faults);
    if (faults.missing)
        FC_LOGW(kTag, "armature \"%s\": %d pictures not found in the atlases", armatureName.c_str(), faults.missing);
    if (faults.outside)
        FC_LOGW(kTag, "armature \"%s\": %d pictures lie outside their atlas picture and are not drawn",
                armatureName.c_str(), faults.outside);
    if (faults.nested)
        FC_LOGW(kTag, "armature \"%s\": %d nested armatures are missing or nested in themselves and are not drawn",
                armatureName.c_str(), faults.nested);
    return display;
}

void SkeletalFactory::clear() {
    data_.clear();
    atlases_.clear();
}

} // namespace engine
