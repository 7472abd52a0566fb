// Valid JSON with values of unexpected types, everywhere in the sample files: the readers
// must refuse or repair, never trip over a type.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives an empty string when the file can't be read. The test asserts on that before mutating,
// because mutate needs a document with at least one value below the root.
std::string readShared(const std::string& relative) {
    auto bytes = FileUtils::readFile(fctest::sharedFormat(relative).string());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Walks depth first, parent before children, so the root is always at index 0. Member names are
// not collected, only values.
void collect(rapidjson::Value& v, std::vector<rapidjson::Value*>& out) {
    out.push_back(&v);
    if (v.IsObject()) {
        for (auto& m : v.GetObject()) collect(m.value, out);
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) collect(e, out);
    }
}

/// The file with `count` values swapped for values of other kinds, chosen by `seed`.
std::string mutate(const std::string& json, unsigned seed, int count) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    std::vector<rapidjson::Value*> values;
    collect(doc, values);
    // The generator's sequence is fixed by the standard, so a failing seed rebuilds the same
    // mutated text.
    std::mt19937 rng(seed);
    auto& alloc = doc.GetAllocator();
    for (int i = 0; i < count; ++i) {
        // Skips index 0 to keep the root: with 3 values, rng() % 2 picks index 1 or 2. A pick may
        // lie inside a container replaced earlier; the document's pool still holds that memory, so
        // the write is valid but doesn't reach the output.
        rapidjson::Value& v = *values[1 + rng() % (values.size() - 1)];
        switch (rng() % 8) {
        case 0: v.SetNull(); break;
        case 1: v.SetString("text", alloc); break;
        case 2: v.SetArray(); break;
        case 3: v.SetObject(); break;
        case 4: v.SetDouble(-1e30); break;
        case 5: v.SetInt(-1); break;
        case 6: v.SetBool(true); break;
        // Finite as a double but beyond the range of float, unlike -1e30 above, which fits a float
        // but no int.
        case 7: v.SetDouble(1e300); break;
        }
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
}

TEST(SkeletonMutation, OddTypesAreRefusedOrRepaired) {
    const std::string ske = readShared("dragonbones/DragonBoy/DragonBoy_ske.json");
    const std::string tex = readShared("dragonbones/DragonBoy/DragonBoy_tex.json");
    ASSERT_FALSE(ske.empty());
    ASSERT_FALSE(tex.empty());
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        LogCapture quiet;
        // Cycles through 1 to 5 swaps: seed 4 gives 5, seed 5 gives 1.
        const int count = 1 + static_cast<int>(seed % 5);
        // A refused file passes too; only a parsed one is posed.
        if (auto data = SkeletonData::parse(mutate(ske, seed, count), "mutated")) {
            // Whatever survived must be safe to pose.
            for (const ArmatureData& arm : data->armatures) {
                SkeletonPose pose(arm);
                for (const AnimationData& a : arm.animations) {
                    pose.applyAtTime(a, 0.3f);
                    if (const SkinData* skin = arm.defaultSkin())
                        for (size_t s = 0; s < arm.slots.size(); ++s) pose.slotDisplayWorld(static_cast<int>(s), *skin);
                }
            }
        }
        if (auto atlas = TextureAtlasData::parse(mutate(tex, seed, count), "mutated")) {
            for (const AtlasRegion& r : atlas->regions) {
                // With -1 swapped in for a width, the region must be dropped or repaired.
                EXPECT_GT(r.width, 0);
                EXPECT_GT(r.height, 0);
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
            }
        }
    }
}

} // namespace
