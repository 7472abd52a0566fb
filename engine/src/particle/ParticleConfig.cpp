/*
 * Turns a particle design, stored as an XML property list, into a ParticleConfig and unpacks a
 * picture embedded in it. loadFile() finds and reads the file, parse() fills the fields from the
 * key dictionary, and decodeEmbeddedImage() goes from base64 through optional zlib or gzip to PNG.
 * Loading fails when the file or the list cannot be read. Missing keys take defaults, several
 * out-of-range values are corrected with a warning, and a bad picture just leaves embeddedImage
 * null.
 */
#include "engine/particle/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/particle/PropertyList.h"
#include "engine/platform/FileUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

namespace {
constexpr const char* kTag = "particle";

using Dict = std::map<std::string, PropertyValue>;

// A string must be a number to its end: "12.5" reads as 12.5, while "12px" gives the fallback
// because parsing stops at 'p'. Types other than String hand back their number field unchecked.
float number(const Dict& d, const char* key, float fallback = 0.f) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    if (it->second.type == PropertyValue::Type::String) {
        // Some tools write numbers as strings; anything else reads as the fallback.
        char* end = nullptr;
        const double v = std::strtod(it->second.text.c_str(), &end);
        if (it->second.text.empty() || !end || *end != '\0' || !std::isfinite(v)) return fallback;
        return static_cast<float>(v);
    }
    return static_cast<float>(it->second.number);
}

// A missing key and a value of another type both read as empty, so callers test for one case.
std::string text(const Dict& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || it->second.type != PropertyValue::Type::String) return {};
    return it->second.text;
}

// The prefix "startColor" reads startColorRed, startColorGreen and so on. A missing channel is 0,
// alpha included.
Color4F color(const Dict& d, const std::string& prefix) {
    return {number(d, (prefix + "Red").c_str()), number(d, (prefix + "Green").c_str()),
            number(d, (prefix + "Blue").c_str()), number(d, (prefix + "Alpha").c_str())};
}

// A missing key takes the fallback silently; one that is present but unreadable becomes -1 and is
// warned about. The range tests precede the cast, which is undefined for negative or huge floats.
// 770 passes, but 770.5 truncates to 770 and is refused. Whether the factor is a known one is
// checked later by blendOf().
uint32_t blendFactor(const Dict& d, const char* key, uint32_t fallback, const std::string& name) {
    if (d.find(key) == d.end()) return fallback;
    const float v = number(d, key, -1.f);
    if (v < 0.f || v > 0xFFFF || v != static_cast<float>(static_cast<uint32_t>(v))) {
        FC_LOGW(kTag, "%s: %s is not a blend constant; using %u", name.c_str(), key, fallback);
        return fallback;
    }
    return static_cast<uint32_t>(v);
}

int8_t base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<int8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<int8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<int8_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
} // namespace

// acc holds bits not yet written and bits counts them. For "TQ", T is 19 and Q is 16, so acc
// becomes 19 * 64 + 16 = 1232 with 12 bits; shifting right by 4 gives 77, the letter M, and the 4
// bits left over are dropped. Whitespace may stand anywhere, even between padding signs.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view in) {
    std::vector<uint8_t> out;
    out.reserve(in.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t symbols = 0;
    size_t padding = 0;
    for (char c : in) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt; // data after padding
        const int8_t v = base64Value(c);
        if (v < 0) return std::nullopt;
        ++symbols;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            // Removes the bits just written, so fewer than 8 remain and the next shifts cannot
            // overflow acc.
            acc &= (1u << bits) - 1;
        }
    }
    // A lone trailing symbol cannot encode a byte; padding must complete the last group.
    if (symbols % 4 == 1 || padding > 2) return std::nullopt;
    // Padding may be left out, but if present it must be complete: "TQ" and "TQ==" decode, "TQ="
    // does not, as 2 + 1 is no multiple of 4.
    if (padding > 0 && (symbols + padding) % 4 != 0) return std::nullopt;
    return out;
}

// Unpacks through a 16 KiB buffer and compares the total with maxOutput before appending, so out
// never holds more than the cap; exactly maxOutput bytes still pass. Success needs the stream's
// end mark, so cut-off input gives nullopt instead of partial data.
std::optional<std::vector<uint8_t>> inflateAuto(const uint8_t* data, size_t size, size_t maxOutput) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt; // 32: accept gzip and zlib headers
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(data);
    int rc = Z_OK;
    size_t left = size;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && left > 0) {
            // avail_in can be narrower than size_t, so large input goes in pieces of at most 2^30
            // bytes. inflate moves next_in forward itself, which is why a refill sets just the
            // count.
            const uInt take = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
            zs.avail_in = take;
            left -= take;
        }
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t produced = sizeof(chunk) - zs.avail_out;
        if (out.size() + produced > maxOutput) {
            // Any code other than Z_STREAM_END makes the function return nullopt. Breaking out
            // instead of returning lets inflateEnd free the state.
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0 && left == 0) break; // truncated
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

// Each stage logs its own failure and returns null; name serves the messages alone.
std::unique_ptr<Image> ParticleConfig::decodeEmbeddedImage(std::string_view base64, const std::string& name) {
    auto packed = decodeBase64(base64);
    if (!packed || packed->empty()) {
        FC_LOGE(kTag, "%s: textureImageData is not valid base64", name.c_str());
        return nullptr;
    }
    std::vector<uint8_t> png;
    // The signature tells a plain PNG from packed data: gzip starts with 0x1F and a zlib header's
    // first byte ends in hex digit 8, so neither can start with 0x89. The size test keeps memcmp
    // inside the buffer.
    if (packed->size() >= 8 && std::memcmp(packed->data(), kPngSignature, 8) == 0) {
        png = std::move(*packed); // stored without compression
    } else {
        auto inflated = inflateAuto(packed->data(), packed->size(), kMaxEmbeddedBytes);
        if (!inflated) {
            FC_LOGE(kTag, "%s: textureImageData does not inflate (broken, truncated or over %zu bytes)",
                    name.c_str(), kMaxEmbeddedBytes);
            return nullptr;
        }
        png = std::move(*inflated);
    }
    auto image = Image::decodePng(png);
    if (!image) FC_LOGE(kTag, "%s: textureImageData is not a readable PNG", name.c_str());
    return image;
}

// Returns nullopt only when the property list itself cannot be parsed. Later problems are logged
// or defaulted, and the config is still returned.
std::optional<ParticleConfig> ParticleConfig::parse(std::string_view xml, const std::string& name) {
    std::string error;
    auto parsed = parsePropertyList(xml, &error);
    if (!parsed) {
        FC_LOGE(kTag, "%s: not a readable particle property list: %s", name.c_str(), error.c_str());
        return std::nullopt;
    }
    const Dict& d = *parsed;
    ParticleConfig c;

    const float count = number(d, "maxParticles");
    // The range is tested as a float because converting an out-of-range float to int is undefined.
    // -5 becomes 0, and 250.7 is cut to 250.
    if (count < 0.f || count > static_cast<float>(kMaxParticles)) {
        c.maxParticles = count < 0.f ? 0 : kMaxParticles;
        FC_LOGW(kTag, "%s: maxParticles %g out of range; using %d", name.c_str(), static_cast<double>(count),
                c.maxParticles);
    } else {
        c.maxParticles = static_cast<int>(count);
    }
    c.duration = number(d, "duration");
    // Exactly -1 is the marker for endless emission and passes silently. Another negative value,
    // such as -3, is turned into it with a warning; a missing key means 0.
    if (c.duration < 0.f && c.duration != -1.f) {
        FC_LOGW(kTag, "%s: duration %g is negative; emitting for ever", name.c_str(), static_cast<double>(c.duration));
        c.duration = -1.f;
    }
    // A missing key reads as 0 and leaves the config's default mode in place without a warning.
    const float type = number(d, "emitterType");
    if (type == 1.f) {
        c.emitterMode = EmitterMode::Radius;
    } else if (type != 0.f) {
        FC_LOGW(kTag, "%s: unknown emitterType %g; using gravity", name.c_str(), static_cast<double>(type));
    }

    c.angle = number(d, "angle");
    c.angleVariance = number(d, "angleVariance");
    c.speed = number(d, "speed");
    c.speedVariance = number(d, "speedVariance");
    c.sourcePosition = {number(d, "sourcePositionx"), number(d, "sourcePositiony")};
    c.sourcePositionVariance = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};
    c.lifespan = number(d, "particleLifespan");
    c.lifespanVariance = number(d, "particleLifespanVariance");
    // A life of 0 makes ParticleSystem set its emission rate to 0, so such a design emits nothing.
    if (c.lifespan < 0.f) {
        FC_LOGW(kTag, "%s: negative particleLifespan; using 0", name.c_str());
        c.lifespan = 0.f;
    }

    c.startSize = number(d, "startParticleSize");
    c.startSizeVariance = number(d, "startParticleSizeVariance");
    c.finishSize = number(d, "finishParticleSize");
    c.finishSizeVariance = number(d, "finishParticleSizeVariance");
    c.rotationStart = number(d, "rotationStart");
    c.rotationStartVariance = number(d, "rotationStartVariance");
    c.rotationEnd = number(d, "rotationEnd");
    c.rotationEndVariance = number(d, "rotationEndVariance");

    c.startColor = color(d, "startColor");
    c.startColorVariance = color(d, "startColorVariance");
    c.finishColor = color(d, "finishColor");
    c.finishColorVariance = color(d, "finishColorVariance");

    c.blendSource = blendFactor(d, "blendFuncSource", kBlendSrcAlpha, name);
    c.blendDestination = blendFactor(d, "blendFuncDestination", kBlendOneMinusSrcAlpha, name);

    // Gravity and radius fields are both read whatever the mode; emitOne() picks the set that
    // applies.
    c.gravity = {number(d, "gravityx"), number(d, "gravityy")};
    c.radialAcceleration = number(d, "radialAcceleration");
    c.radialAccelVariance = number(d, "radialAccelVariance");
    c.tangentialAcceleration = number(d, "tangentialAcceleration");
    c.tangentialAccelVariance = number(d, "tangentialAccelVariance");

    c.maxRadius = number(d, "maxRadius");
    c.maxRadiusVariance = number(d, "maxRadiusVariance");
    c.minRadius = number(d, "minRadius");
    c.rotatePerSecond = number(d, "rotatePerSecond");
    c.rotatePerSecondVariance = number(d, "rotatePerSecondVariance");

    c.textureFileName = text(d, "textureFileName");
    const std::string embedded = text(d, "textureImageData");
    // Text of blanks alone counts as no picture. Passed on, it would decode to nothing and log a
    // base64 error.
    if (embedded.find_first_not_of(" \t\r\n") != std::string::npos)
        c.embeddedImage = decodeEmbeddedImage(embedded, name); // on failure the named file still serves
    return c;
}

// sourcePath is filled in here, after parsing. ParticleSystem uses it to look for the picture
// beside the design and to share an embedded picture between systems.
std::optional<ParticleConfig> ParticleConfig::loadFile(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    const std::string full = files.fullPathForFilename(fileName);
    if (full.empty()) {
        FC_LOGE(kTag, "particle file not found: %s", fileName.c_str());
        return std::nullopt;
    }
    auto bytes = FileUtils::readFile(full);
    if (!bytes) {
        FC_LOGE(kTag, "cannot read particle file %s", full.c_str());
        return std::nullopt;
    }
    // The view borrows the bytes, which stay alive until parse() returns.
    auto config = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), fileName);
    if (config) config->sourcePath = full;
    return config;
}

} // namespace engine
