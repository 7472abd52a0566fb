// Particle property list reader fed arbitrary bytes: the property list, the design built from
// it (embedded base64 + gzip + PNG picture included) and a system run from that design must
// never crash, leak or read out of bounds.
#include "FuzzQuiet.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/particle/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    (void)engine::parsePropertyList(xml);
    std::optional<engine::ParticleConfig> config = engine::ParticleConfig::parse(xml, "fuzz");
    if (config) {
        engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::createWithConfig(*config);
        if (system) {
            for (int i = 0; i < 6; ++i) system->update(i == 2 ? 0.7f : 1.f / 60.f);
        }
    }
    engine::AutoreleasePool::current().drain();
    return 0;
}
