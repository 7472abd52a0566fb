/*
 * Feeds ParticleConfig plists that are built in memory or written to a temporary directory, and
 * checks which field a key fills, which defaults and limits apply, and how a picture embedded as
 * base64 is unpacked. Small helpers assemble the plist text and make damaged or oversized payloads
 * at run time. Failures come in two kinds: a doubtful value or a broken picture is logged and the
 * rest of the design is kept, while a document that cannot be read gives no config at all.
 */
#include "engine/base/Log.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One 3x2 RGBA picture, made with an independent PNG writer, stored three ways.
const char* kGzipPng =
    "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0sxAzMTBBiTnlqRJASlpTxfH\n"
    "kIo5yT/OH/ggzyHtIMI8vWPOsXqFBIZPDJVTOe+sXsw/GaiMwdPVz2WdU0IT\n"
    "ABu9g7dUAAAA";
// The line breaks inside these strings are part of the data, so decoding has to skip white space.
const char* kZlibPng =
    "eJzrDPBz5+WS4mJgYOD19HAJAtLMQMzEwQYk55akSQEpaU8Xx5CKOck/zh/4\n"
    "IM8h7SDCPL1jzrF6hQSGTwyVUznvrF7MPxmojMHT1c9lnVNCEwAH6haN";
const char* kRawPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAG0lEQVR4nGP4\n"
    "z8DwHwgbQBQDl4icxn8gYADyAHmVCdyrow+TAAAAAElFTkSuQmCC";
// Row by row, three to a row: pixel i sits in column i % 3 of row i / 3, so index 4 is column 1 of
// row 1.
const uint32_t kPixels[6] = {0xFF0000FF, 0x00FF0080, 0x0000FF00, 0x0A141E28, 0xFFFFFFFF, 0x000000FF};

// The body goes into the dict as it is, without escaping, so callers pass whole key and value
// elements.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}

// std::to_string writes six decimals and no exponent: -5 becomes -5.000000 and 1e9 becomes
// 1000000000.000000. Whole-number settings written through this helper therefore reach the parser
// as reals.
std::string real(const std::string& key, double v) {
    return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>\n";
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for an input shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read off as four groups of six. The bytes 77, 97, 110 give the
        // indices 19, 22, 5, 46, which is TWFu.
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    if (i + 1 == bytes.size()) {
        // One byte left over fills two symbols, and the padding makes up the four. The byte 65
        // gives index 16 twice, so QQ==.
        const uint32_t v = bytes[i] << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left over fill three symbols, so the loop stops at shift 6 and a single
        // padding sign follows.
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        for (int s = 18; s >= 6; s -= 6) out += abc[(v >> s) & 63];
        out += "=";
    }
    return out;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
    // compressBound gives the worst-case length, so compress2 cannot run out of room. It then
    // overwrites size with the real length, and the resize cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

TEST(ParticleConfig, EveryKeyLandsInItsField) {
    struct Case {
        const char* key;
        double value;
        // Reads the one field this key should fill, so that a single loop can check them all.
        std::function<float(const ParticleConfig&)> field;
    };
    // Neighbouring rows hold different values, so two keys that landed in each other's fields
    // would show.
    const Case cases[] = {
        {"duration", 2.5, [](const ParticleConfig& c) { return c.duration; }},
        {"angle", 90, [](const ParticleConfig& c) { return c.angle; }},
        {"angleVariance", 11, [](const ParticleConfig& c) { return c.angleVariance; }},
        {"speed", 120, [](const ParticleConfig& c) { return c.speed; }},
        {"speedVariance", 12, [](const ParticleConfig& c) { return c.speedVariance; }},
        {"gravityx", -3, [](const ParticleConfig& c) { return c.gravity.x; }},
        {"gravityy", -980, [](const ParticleConfig& c) { return c.gravity.y; }},
        {"radialAcceleration", 13, [](const ParticleConfig& c) { return c.radialAcceleration; }},
        {"radialAccelVariance", 14, [](const ParticleConfig& c) { return c.radialAccelVariance; }},
        {"tangentialAcceleration", 15, [](const ParticleConfig& c) { return c.tangentialAcceleration; }},
        {"tangentialAccelVariance", 16, [](const ParticleConfig& c) { return c.tangentialAccelVariance; }},
        {"sourcePositionx", 160, [](const ParticleConfig& c) { return c.sourcePosition.x; }},
        {"sourcePositiony", 240, [](const ParticleConfig& c) { return c.sourcePosition.y; }},
        {"sourcePositionVariancex", 17, [](const ParticleConfig& c) { return c.sourcePositionVariance.x; }},
        {"sourcePositionVariancey", 18, [](const ParticleConfig& c) { return c.sourcePositionVariance.y; }},
        {"particleLifespan", 1.5, [](const ParticleConfig& c) { return c.lifespan; }},
        {"particleLifespanVariance", 0.25, [](const ParticleConfig& c) { return c.lifespanVariance; }},
        {"startParticleSize", 32, [](const ParticleConfig& c) { return c.startSize; }},
        {"startParticleSizeVariance", 19, [](const ParticleConfig& c) { return c.startSizeVariance; }},
        {"finishParticleSize", -1, [](const ParticleConfig& c) { return c.finishSize; }},
        {"finishParticleSizeVariance", 20, [](const ParticleConfig& c) { return c.finishSizeVariance; }},
        {"rotationStart", 21, [](const ParticleConfig& c) { return c.rotationStart; }},
        {"rotationStartVariance", 22, [](const ParticleConfig& c) { return c.rotationStartVariance; }},
        {"rotationEnd", 23, [](const ParticleConfig& c) { return c.rotationEnd; }},
        {"rotationEndVariance", 24, [](const ParticleConfig& c) { return c.rotationEndVariance; }},
        {"startColorRed", 0.1, [](const ParticleConfig& c) { return c.startColor.r; }},
        {"startColorGreen", 0.2, [](const ParticleConfig& c) { return c.startColor.g; }},
        {"startColorBlue", 0.3, [](const ParticleConfig& c) { return c.startColor.b; }},
        {"startColorAlpha", 0.4, [](const ParticleConfig& c) { return c.startColor.a; }},
        {"startColorVarianceRed", 0.5, [](const ParticleConfig& c) { return c.startColorVariance.r; }},
        {"startColorVarianceGreen", 0.6, [](const ParticleConfig& c) { return c.startColorVariance.g; }},
        {"startColorVarianceBlue", 0.7, [](const ParticleConfig& c) { return c.startColorVariance.b; }},
        {"startColorVarianceAlpha", 0.8, [](const ParticleConfig& c) { return c.startColorVariance.a; }},
        {"finishColorRed", 0.15, [](const ParticleConfig& c) { return c.finishColor.r; }},
        {"finishColorGreen", 0.25, [](const ParticleConfig& c) { return c.finishColor.g; }},
        {"finishColorBlue", 0.35, [](const ParticleConfig& c) { return c.finishColor.b; }},
        {"finishColorAlpha", 0.45, [](const ParticleConfig& c) { return c.finishColor.a; }},
        {"finishColorVarianceRed", 0.55, [](const ParticleConfig& c) { return c.finishColorVariance.r; }},
        {"finishColorVarianceGreen", 0.65, [](const ParticleConfig& c) { return c.finishColorVariance.g; }},
        {"finishColorVarianceBlue", 0.75, [](const ParticleConfig& c) { return c.finishColorVariance.b; }},
        {"finishColorVarianceAlpha", 0.85, [](const ParticleConfig& c) { return c.finishColorVariance.a; }},
        {"maxRadius", 100, [](const ParticleConfig& c) { return c.maxRadius; }},
        {"maxRadiusVariance", 25, [](const ParticleConfig& c) { return c.maxRadiusVariance; }},
        {"minRadius", 5, [](const ParticleConfig& c) { return c.minRadius; }},
        {"rotatePerSecond", 180, [](const ParticleConfig& c) { return c.rotatePerSecond; }},
        {"rotatePerSecondVariance", 26, [](const ParticleConfig& c) { return c.rotatePerSecondVariance; }},
    };
    // All keys go into one document, and the fields are compared only after the whole parse. A key
    // that overwrote another one's field would be caught too.
    std::string body;
    for (const Case& c : cases) body += real(c.key, c.value);
    body += "<key>maxParticles</key><integer>250</integer>\n";
    // The mode is a number in the file, here written as a real; 1 selects Radius.
    body += "<key>emitterType</key><real>1</real>\n";
    // Blend factors are stored by their OpenGL numbers: 1 is GL_ONE and 771 is
    // GL_ONE_MINUS_SRC_ALPHA.
    body += "<key>blendFuncSource</key><integer>1</integer>\n";
    body += "<key>blendFuncDestination</key><integer>771</integer>\n";
    body += "<key>textureFileName</key><string>spark.png</string>\n";

    LogCapture log;
    auto config = ParticleConfig::parse(plist(body), "all.plist");
    ASSERT_TRUE(config);
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.field(*config), static_cast<float>(c.value)) << c.key;
    EXPECT_EQ(config->maxParticles, 250);
    EXPECT_EQ(config->emitterMode, ParticleConfig::EmitterMode::Radius);
    EXPECT_EQ(config->blendSource, ParticleConfig::kBlendOne);
    EXPECT_EQ(config->blendDestination, ParticleConfig::kBlendOneMinusSrcAlpha);
    EXPECT_EQ(config->textureFileName, "spark.png");
    // A file name by itself brings no picture into the config; only textureImageData does.
    EXPECT_EQ(config->embeddedImage, nullptr);
    EXPECT_FALSE(log.contains("", LogLevel::Warning));
}

TEST(ParticleConfig, MissingKeysTakeDefaults) {
    // An empty dict is a valid design, so this gives a config and not a failure.
    auto config = ParticleConfig::parse(plist(""), "empty.plist");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 0);
    // A missing duration means 0, not the -1 that stands for running forever.
    EXPECT_EQ(config->duration, 0.f);
    EXPECT_EQ(config->emitterMode, ParticleConfig::EmitterMode::Gravity);
    EXPECT_EQ(config->startSize, 0.f);
    EXPECT_EQ(config->finishSize, 0.f);
    EXPECT_EQ(config->startColor, (Color4F{0.f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(config->gravity, Vec2());
    EXPECT_EQ(config->blendSource, ParticleConfig::kBlendSrcAlpha);
    EXPECT_EQ(config->blendDestination, ParticleConfig::kBlendOneMinusSrcAlpha);
    EXPECT_TRUE(config->textureFileName.empty());
    EXPECT_EQ(config->embeddedImage, nullptr);
}

TEST(ParticleConfig, UnsafeValuesAreBroughtIntoRangeWithAWarning) {
    struct Case {
        const char* name;
        std::string body;
        std::function<bool(const ParticleConfig&)> check;
    };
    // Numbers out of range are clamped: a count of -5 becomes 0 and 1e9 becomes kMaxParticles. A
    // mode or blend factor that cannot be used falls back to its default. A duration of -3 turns
    // into -1, the value for forever.
    const Case cases[] = {
        {"negative count", real("maxParticles", -5), [](const ParticleConfig& c) { return c.maxParticles == 0; }},
        {"huge count", real("maxParticles", 1e9),
         [](const ParticleConfig& c) { return c.maxParticles == ParticleConfig::kMaxParticles; }},
        {"unknown emitter", real("emitterType", 7),
         [](const ParticleConfig& c) { return c.emitterMode == ParticleConfig::EmitterMode::Gravity; }},
        {"negative duration", real("duration", -3), [](const ParticleConfig& c) { return c.duration == -1.f; }},
        {"negative lifespan", real("particleLifespan", -2), [](const ParticleConfig& c) { return c.lifespan == 0.f; }},
        {"fractional blend", real("blendFuncSource", 1.5),
         [](const ParticleConfig& c) { return c.blendSource == ParticleConfig::kBlendSrcAlpha; }},
        {"text blend", "<key>blendFuncDestination</key><string>one</string>",
         [](const ParticleConfig& c) { return c.blendDestination == ParticleConfig::kBlendOneMinusSrcAlpha; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto config = ParticleConfig::parse(plist(c.body), "odd.plist");
        ASSERT_TRUE(config);
        EXPECT_TRUE(c.check(*config));
        // The name given to parse must appear in the warning, so that the message leads back to
        // the file.
        EXPECT_TRUE(log.contains("odd.plist", LogLevel::Warning));
    }
    // Forever is not an error.
    LogCapture log;
    // Exactly -1 is taken silently, while the -3 above ends up as the same value but with a
    // warning.
    auto forever = ParticleConfig::parse(plist(real("duration", -1)), "forever.plist");
    ASSERT_TRUE(forever);
    EXPECT_EQ(forever->duration, -1.f);
    EXPECT_FALSE(log.contains("", LogLevel::Warning));
}

TEST(ParticleConfig, NumbersWrittenAsStringsAreRead) {
    auto config = ParticleConfig::parse(
        plist("<key>speed</key><string>42.5</string><key>angle</key><string>up</string>"), "s.plist");
    ASSERT_TRUE(config);
    EXPECT_FLOAT_EQ(config->speed, 42.5f);
    // Text that is no number leaves the field at its default and does not fail the parse.
    EXPECT_EQ(config->angle, 0.f);
}

TEST(ParticleConfig, EmbeddedPictureDecodesWhateverTheWrapping) {
    for (const char* data : {kGzipPng, kZlibPng, kRawPng}) {
        // The first eight characters are enough to tell in a failure message which of the three
        // wrappings broke.
        SCOPED_TRACE(std::string(data).substr(0, 8));
        auto config = ParticleConfig::parse(
            plist("<key>textureFileName</key><string>x.png</string>\n<key>textureImageData</key><string>\n" +
                  std::string(data) + "\n</string>"),
            "embedded.plist");
        ASSERT_TRUE(config);
        // Must stop here when there is no picture, because the lines below dereference it.
        ASSERT_NE(config->embeddedImage, nullptr);
        ASSERT_EQ(config->embeddedImage->width(), 3u);
        ASSERT_EQ(config->embeddedImage->height(), 2u);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(config->embeddedImage->pixel(i % 3, i / 3), kPixels[i]) << "pixel " << i;
        // The embedded picture does not replace the file name; both stay in the config.
        EXPECT_EQ(config->textureFileName, "x.png");
    }
}

TEST(ParticleConfig, BrokenEmbeddedPictureKeepsTheRestOfTheDesign) {
    std::vector<uint8_t> gzipBytes = decodeBase64(kGzipPng).value();
    // A gzip trailer is 8 bytes long, so cutting 10 also removes two bytes of compressed data.
    gzipBytes.resize(gzipBytes.size() - 10); // loses the trailer and the end of the stream
    const std::string truncatedGzip = base64(gzipBytes);
    // This stream is intact and inflates to 100 bytes, so it is turned down only when those bytes
    // are read as a picture.
    const std::string notPng = base64(zlibCompress(std::vector<uint8_t>(100, 'q')));
    // Zeros shrink to a tiny fraction of their size, so the payload itself looks harmless. Only a
    // limit on the inflated length stops it, and this goes one byte past that limit.
    const std::string bomb = base64(zlibCompress(std::vector<uint8_t>(ParticleConfig::kMaxEmbeddedBytes + 1, 0)));
    struct Case {
        const char* name;
        std::string data;
    };
    // The first three rows fail as base64. A lone trailing symbol carries six bits, less than one
    // byte. The others decode as base64 and fail at a later step.
    const Case cases[] = {
        {"not base64", "!!!!"},
        {"data after padding", "QQ==QQ=="},
        {"lone trailing symbol", "QUJDQ"},
        {"not compressed and not a PNG", "SGVsbG8gd29ybGQ="},
        {"truncated gzip", truncatedGzip},
        {"inflates to something else", notPng},
        {"inflates past the cap", bomb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto config = ParticleConfig::parse(
            plist(real("speed", 7) + "<key>textureFileName</key><string>fallback.png</string>" +
                  "<key>textureImageData</key><string>" + c.data + "</string>"),
            "broken.plist");
        ASSERT_TRUE(config);
        EXPECT_EQ(config->embeddedImage, nullptr);
        EXPECT_FLOAT_EQ(config->speed, 7.f);
        // The name survives a broken picture, so whoever uses the config still has a texture file
        // to turn to.
        EXPECT_EQ(config->textureFileName, "fallback.png");
        // A lost picture is logged as an error, where a value brought into range is only a
        // warning.
        EXPECT_TRUE(log.contains("broken.plist", LogLevel::Error));
    }
}

TEST(ParticleConfig, BrokenOrMissingFilesGiveNoConfig) {
    fctest::TempDir dir;
    dir.write("good.plist", plist(real("speed", 3)));
    const std::string whole = plist(real("speed", 3));
    // The last 20 characters are the closing dict and plist tags with their newline, 16 in all,
    // and four more from the end of the real element. The text stops inside a tag.
    dir.write("truncated.plist", whole.substr(0, whole.size() - 20));
    // The signature of a binary plist with two bytes after it, 10 in all; such a file must be
    // turned down as well.
    dir.write("binary.plist", std::string("bplist00\x01\x02", 10));
    dir.write("empty.plist", "");
    FileUtils& files = FileUtils::getInstance();
    // The search paths belong to the shared FileUtils, so the old list is kept here and put back
    // at the end for the tests that follow.
    const std::vector<std::string> oldPaths = files.getSearchPaths();
    files.setSearchPaths({dir.str()});

    auto good = ParticleConfig::loadFile("good.plist");
    ASSERT_TRUE(good);
    EXPECT_FLOAT_EQ(good->speed, 3.f);
    // The config records the full path where the file was found, not the bare name that was asked
    // for.
    EXPECT_EQ(good->sourcePath, (dir.path() / "good.plist").string());

    // The last name was never written to the directory. A missing file ends like a broken one: no
    // config, and an error that names it.
    for (const char* name : {"truncated.plist", "binary.plist", "empty.plist", "missing.plist"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(ParticleConfig::loadFile(name));
        EXPECT_TRUE(log.contains(name, LogLevel::Error));
    }
    files.setSearchPaths(oldPaths);
}

} // namespace
