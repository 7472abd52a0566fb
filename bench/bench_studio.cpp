// Cost of loading a layout of 200 nodes (what a busy room screen holds), against building the
// same tree by hand, and of stepping a timeline that animates all of them.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/studio/Timeline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace engine;

namespace {

// Times the loading of a generated layout of nodes from a string and from a file, the building of
// the same tree with direct calls, and the stepping of a timeline over the loaded nodes. One pair
// of text builders feeds the loading and timeline runs, so these share their node names and
// values. The hand-built tree repeats the values as setter calls, and a change to one side must be
// made on the other or the comparison no longer holds.
constexpr int kGroups = 20;
constexpr int kPerGroup = 9;  // 20 groups of 1 + 9 nodes: 200 nodes below the root

// The values depend on g and i alone, so each run gets identical text. For g = 2, i = 4 the node
// is n4 at [64.5, 28] with rotation 12, opacity 148, blue 80 and z 1. With the present ranges the
// result stays under 180 characters; snprintf would cut longer text at 255 and leave broken JSON.
std::string nodeJson(int g, int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"({"name": "n%d", "tag": %d, "position": [%d.5, %d], "anchor": [0.5, 0.5], "size": [40, 30],)"
                  R"( "scale": [1.2, 0.8], "rotation": %d, "opacity": %d, "color": [200, 100, %d], "z": %d})",
                  i, i, g * 30 + i, i * 7, i * 3, (i * 37) % 256, i * 20, i % 3);
    return buf;
}

std::string layoutJson(bool withTimeline) {
    std::string children;
    for (int g = 0; g < kGroups; ++g) {
        if (g) children += ",";
        children += R"({"name": "g)";
        children += std::to_string(g);
        children += R"(", "position": [10, 20], "children": [)";
        for (int i = 0; i < kPerGroup; ++i) {
            if (i) children += ',';
            children += nodeJson(g, i);
        }
        children += "]}";
    }
    // Closes the root node but leaves the outermost object open, so that the timeline can be added
    // as a sibling of "root"; the return adds the last brace.
    std::string json = R"({"version": 1, "root": {"name": "root", "size": [680, 1024], "children": [)" + children +
                       "]}";
    if (withTimeline) {
        json += R"(, "timeline": {"duration": 120, "tracks": [)";
        for (int g = 0; g < kGroups; ++g) {
            for (int i = 0; i < kPerGroup; ++i) {
                // Separates one node's pair of tracks from the next; the comma inside a pair is
                // part of the position track's text.
                if (g || i) json += ",";
                std::string path = "g";
                path += std::to_string(g);
                path += "/n";
                path += std::to_string(i);
                // The path joins the group's and the node's names, such as g2/n4, and has to match
                // the names written into the tree above.
                json += R"({"node": ")" + path + R"(", "property": "position", "keys": [{"frame": 0, "value": [0, 0]},)"
                        R"( {"frame": 60, "value": [100, 50], "ease": "sineInOut"}, {"frame": 120, "value": [0, 0]}]},)";
                json += R"({"node": ")" + path + R"(", "property": "opacity", "keys": [{"frame": 0, "value": 1},)"
                        R"( {"frame": 120, "value": 255}]})";
            }
        }
        json += "]}";
    }
    return json + "}";
}

void BM_LayoutFromText(benchmark::State& state) {
    const std::string json = layoutJson(false);
    for (auto _ : state) {
        RefPtr<Node> root = LayoutLoader::nodeFromString(json, "bench");
        benchmark::DoNotOptimize(root.get());
        // Draining in each iteration keeps autoreleased objects from piling up over the run; the
        // RefPtr holds the tree until the iteration ends, so its release is timed too.
        AutoreleasePool::current().drain();
    }
    // Items are nodes: 20 * (9 + 1) = 200 for each iteration, with the root left out.
    state.SetItemsProcessed(state.iterations() * (kGroups * (kPerGroup + 1)));
}
BENCHMARK(BM_LayoutFromText);

void BM_LayoutFromFile(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "fc-bench-studio";
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loop reads it.
    std::ofstream(dir / "room.layout.json") << layoutJson(false);
    FileUtils& files = FileUtils::getInstance();
    files.setSearchRoot(dir.string());
    for (auto _ : state) {
        RefPtr<Node> root = LayoutLoader::loadNode("room.csb");
        benchmark::DoNotOptimize(root.get());
        AutoreleasePool::current().drain();
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * (kGroups * (kPerGroup + 1)));
}
BENCHMARK(BM_LayoutFromFile);

// Reference: the same 200 nodes built with direct calls, no file and no parsing.
void BM_SameTreeByHand(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<Node> root = Node::create();
        root->setName("root");
        root->setContentSize({680, 1024});
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setName(std::string("g").append(std::to_string(g)));
            group->setPosition(10, 20);
            root->addChild(group);
            for (int i = 0; i < kPerGroup; ++i) {
                Node* n = Node::create();
                n->setName(std::string("n").append(std::to_string(i)));
                n->setTag(i);
                n->setPosition(g * 30 + i + 0.5f, i * 7.f);
                n->setAnchorPoint({0.5f, 0.5f});
                n->setContentSize({40, 30});
                n->setScaleX(1.2f);
                n->setScaleY(0.8f);
                n->setRotation(i * 3.f);
                // The product reaches 296 at i = 8, so the remainder brings it back into a byte
                // (40), as in the JSON text.
                n->setOpacity(static_cast<uint8_t>((i * 37) % 256));
                n->setColor({200, 100, static_cast<uint8_t>(i * 20)});
                // The z order goes in with the child here, where the layout text has it as the
                // node's "z".
                group->addChild(n, i % 3);
            }
        }
        benchmark::DoNotOptimize(root.get());
        AutoreleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations() * (kGroups * (kPerGroup + 1)));
}
BENCHMARK(BM_SameTreeByHand);

// One frame of a looping timeline with two tracks on each of 180 nodes.
void BM_TimelineFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    const std::string json = layoutJson(true);
    Node* root = LayoutLoader::nodeFromString(json, "bench");
    scene->addChild(root);
    // The same text is read a second time for its tracks; the RefPtr keeps the timeline alive for
    // the direct calls below.
    RefPtr<Timeline> timeline = LayoutLoader::timelineFromString(json, "bench", true);
    root->runAction(timeline.get());
    director.step(0.f);
    for (auto _ : state) {
        // Stepped directly rather than through the director, so the time covers the timeline's
        // work without a whole frame of the scene.
        timeline->step(1.f / 60.f);
        benchmark::DoNotOptimize(root);
    }
    // Items are tracks: the text declares 20 * 9 * 2 = 360 of them.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(timeline->getTrackCount()));
    director.reset();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_TimelineFrame);

} // namespace

BENCHMARK_MAIN();
