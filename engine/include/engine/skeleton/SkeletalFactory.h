#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TextureAtlasData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ArmatureDisplay;
struct BuildFaults;

/// Loads skeleton data and texture atlases and builds armature displays from them.
///
/// Each owner (a view) has its own factory; nothing is shared between factories. Data and atlases
/// are kept under a name: the one given, else the name stored in the file. Returned data and
/// atlas pointers stay valid until the factory is cleared or destroyed or the same name is
/// loaded again. Displays keep what they use alive, so they may outlive the factory.
class SkeletalFactory {
public:
    SkeletalFactory();
    ~SkeletalFactory();
    SkeletalFactory(const SkeletalFactory&) = delete;
    SkeletalFactory& operator=(const SkeletalFactory&) = delete;

    /// Reads a skeleton file through the search paths; null (logged) when it is missing or
    /// broken. Data loaded again under a name it already has replaces the older one.
    const SkeletonData* loadSkeletonData(const std::string& file, const std::string& name = "");
    /// Reads an atlas file and its picture, found beside it (the file's folder plus the atlas'
    /// image path); null (logged) when the atlas file is missing or broken. A missing picture is
    /// logged and leaves the atlas loaded but without pixels, so its parts draw nothing.
    const TextureAtlasData* loadTextureAtlas(const std::string& file, const std::string& name = "");

    /// Data by name; empty: the first loaded. Null when there is none.
    const SkeletonData* getSkeletonData(const std::string& name = "") const;
    /// Armature names of the data `dataName` (empty: the first loaded), in file order.
    std::vector<std::string> getArmatureNames(const std::string& dataName = "") const;

    /// A new autoreleased display of the armature, in its setup pose and not playing, with the
    /// named skin (empty: the default one). `dataName` empty searches all data in load order.
    /// Parts (pictures and meshes) are looked up in the atlas of the data's name first, then in
    /// all others. Nested armatures are built from the same data, with their default skins, and
    /// play their default animation (or what the display names) when their slot shows them.
    /// Null (logged) when there is no such armature.
    ArmatureDisplay* buildArmatureDisplay(const std::string& armatureName, const std::string& dataName = "",
                                          const std::string& skinName = "");

    /// Forgets all data and atlases (built displays keep theirs).
    void clear();

private:
    struct Data {
        std::string name;
        std::shared_ptr<const SkeletonData> data;
    };
    struct Atlas {
        std::string name;
        std::unique_ptr<const TextureAtlasData> data;
        RefPtr<Texture2D> texture;
    };

    const Data* findData(const std::string& name) const;
    ArmatureDisplay* build(const Data& owner, const ArmatureData& armature, const SkinData* skin,
                           std::vector<const ArmatureData*>& nesting, BuildFaults& faults) const;

    /// Deepest nesting of armatures in armatures.
    static constexpr size_t kMaxNesting = 8;

    std::vector<Data> data_;
    std::vector<Atlas> atlases_;
};

} // namespace engine
