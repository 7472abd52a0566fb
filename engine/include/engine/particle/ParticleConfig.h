#pragma once

#include "engine/image/Image.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A particle design as read from a particle property list.
///
/// Every key the file lacks keeps the value below (0 for numbers, as designers' tools assume).
/// The picture comes either from `textureFileName` or, when the file embeds one, from
/// `embeddedImage` (which then takes precedence). Values that would make a system unsafe to
/// run (a negative or huge particle count, an unknown emitter type, negative life spans) are
/// brought into range with a warning.
struct ParticleConfig {
    enum class EmitterMode { Gravity = 0, Radius = 1 };

    /// Most particles alive at once; at most `kMaxParticles`.
    static constexpr int kMaxParticles = 10000;
    /// Largest decompressed embedded picture accepted (bytes of PNG data).
    static constexpr size_t kMaxEmbeddedBytes = 16u * 1024u * 1024u;
    // GL blend factor constants as the files store them.
    static constexpr uint32_t kBlendOne = 1;
    static constexpr uint32_t kBlendSrcAlpha = 770;
    static constexpr uint32_t kBlendOneMinusSrcAlpha = 771;

    int maxParticles = 0;
    float duration = 0.f; ///< seconds; -1 emits for ever
    EmitterMode emitterMode = EmitterMode::Gravity;

    float angle = 0.f; ///< degrees
    float angleVariance = 0.f;
    float speed = 0.f;
    float speedVariance = 0.f;
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;
    float lifespan = 0.f; ///< seconds
    float lifespanVariance = 0.f;

    float startSize = 0.f;
    float startSizeVariance = 0.f;
    float finishSize = 0.f; ///< -1: keeps the start size
    float finishSizeVariance = 0.f;
    float rotationStart = 0.f; ///< degrees
    float rotationStartVariance = 0.f;
    float rotationEnd = 0.f;
    float rotationEndVariance = 0.f;

    Color4F startColor{0.f, 0.f, 0.f, 0.f};
    Color4F startColorVariance{0.f, 0.f, 0.f, 0.f};
    Color4F finishColor{0.f, 0.f, 0.f, 0.f};
    Color4F finishColorVariance{0.f, 0.f, 0.f, 0.f};

    /// Missing blend keys mean ordinary alpha blending rather than the invisible ZERO/ZERO.
    uint32_t blendSource = kBlendSrcAlpha;
    uint32_t blendDestination = kBlendOneMinusSrcAlpha;

    // Gravity mode.
    Vec2 gravity;
    float radialAcceleration = 0.f;
    float radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f;
    float tangentialAccelVariance = 0.f;

    // Radius mode.
    float maxRadius = 0.f;
    float maxRadiusVariance = 0.f;
    float minRadius = 0.f;
    float rotatePerSecond = 0.f; ///< degrees
    float rotatePerSecondVariance = 0.f;

    std::string textureFileName;
    /// The decoded embedded picture; null when the file embeds none or it could not be decoded.
    std::shared_ptr<const Image> embeddedImage;
    /// Full path of the file read (empty when parsed from memory); pictures named by
    /// `textureFileName` are looked for beside it first.
    std::string sourcePath;

    /// Reads a property list held in memory. `nameForLog` names it in error lines.
    /// Null (and a logged error) when the text is not a readable property list.
    static std::optional<ParticleConfig> parse(std::string_view xml, const std::string& nameForLog = "<memory>");
    /// Reads a file found through the file search paths; null (logged) when missing or broken.
    static std::optional<ParticleConfig> loadFile(const std::string& name);

    /// Unpacks embedded picture data: base64, then gzip or zlib (or none), then PNG.
    /// Null with a logged error on any failure.
    static std::unique_ptr<Image> decodeEmbeddedImage(std::string_view base64, const std::string& nameForLog);
};

/// Decodes standard base64, ignoring whitespace; null when a character or the padding is wrong.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// Inflates gzip or zlib data (detected from the header); null when broken, truncated or the
/// output would exceed `maxOutput` bytes.
std::optional<std::vector<uint8_t>> inflateAuto(const uint8_t* data, size_t size, size_t maxOutput);

} // namespace engine
