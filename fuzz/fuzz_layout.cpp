// Layout reader fed arbitrary bytes: building the tree and playing its timeline must never
// crash, leak or read out of bounds, whatever the file holds.
#include "FuzzQuiet.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/studio/Timeline.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    std::string_view json(reinterpret_cast<const char*>(data), size);
    {
        engine::RefPtr<engine::Node> root = engine::LayoutLoader::nodeFromString(json, "fuzz");
        engine::RefPtr<engine::Timeline> timeline = engine::LayoutLoader::timelineFromString(json, "fuzz", size % 2 == 0);
        // Driven by hand: the timeline does not need a running scene to show its frames.
        timeline->startWithTarget(root.get());
        for (int i = 0; i < 8 && !timeline->isDone(); ++i) timeline->step(i == 3 ? 1.7f : 1.f / 60.f);
        timeline->update(0.5f);
        timeline->stop();
    }
    engine::AutoreleasePool::current().drain();
    return 0;
}
