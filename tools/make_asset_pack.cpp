// Builds the sample asset pack: copies every file of the source pack, turns the picture
// manifests into placeholder PNG files (a coloured box with a border, so sizes are visible, and
// its label written in the middle, so a screenshot tells which thing is which) and the sound
// manifests into short tones (WAV data, whatever the name's ending: the mixer goes by the
// content). The manifests are "pictures.json" and "sounds.json" at the top, and any number of
// "<area>.pictures.json" and "<area>.sounds.json" files anywhere in the pack, one per area of
// the game.

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = "pictures.json";
constexpr const char* kSoundManifest = "sounds.json";

bool endsWith(const std::string& text, const std::string& end) {
    // The size test must come first: for a shorter text the subtraction would wrap round and
    // compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isPictureManifest(const fs::path& rel) {
    const std::string name = rel.filename().string();
    // The path is relative to the pack's root, so the plain name counts only at the top:
    // "ui/pictures.json" is an ordinary file to copy, while "ui/shop.pictures.json" is a manifest.
    return rel == kManifest || endsWith(name, ".pictures.json");
}
bool isSoundManifest(const fs::path& rel) {
    const std::string name = rel.filename().string();
    return rel == kSoundManifest || endsWith(name, ".sounds.json");
}

/// The manifests of one kind in the pack, in name order so the pack is the same on every machine.
std::vector<fs::path> manifests(const fs::path& src, bool (*kind)(const fs::path&)) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        // The kind is judged on the relative path, but the full path is kept because the callers
        // open it.
        if (entry.is_regular_file() && kind(fs::relative(entry.path(), src))) found.push_back(entry.path());
    }
    // The order also settles duplicates: if two manifests name the same sound file, the later one
    // overwrites the earlier one's tone.
    std::sort(found.begin(), found.end());
    return found;
}
constexpr int kSampleRate = 22050;

bool parseColor(const std::string& text, uint32_t& rgba) {
    // Seven characters are "#RRGGBB" and nine are "#RRGGBBAA". The short form is made opaque, so
    // "#336699" becomes 0x336699ff. On failure the caller's colour is left as it was.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned long value = 0;
    try {
        value = std::stoul(text.substr(1), nullptr, 16);
    } catch (...) {
        return false;
    }
    rgba = text.size() == 7 ? static_cast<uint32_t>((value << 8) | 0xffu) : static_cast<uint32_t>(value);
    return true;
}

/// Black or white, whichever stands out more on the fill.
uint32_t labelInk(uint32_t fill) {
    const uint32_t r = (fill >> 24) & 0xff, g = (fill >> 16) & 0xff, b = (fill >> 8) & 0xff;
    // The weights add up to 1000, so the brightness stays within 0 to 255. The default grey gives
    // 204 and takes black ink; pure red gives 76 and takes white.
    return (r * 299 + g * 587 + b * 114) / 1000 > 140 ? 0x000000ffu : 0xffffffffu;
}

uint32_t darker(uint32_t rgba) {
    uint32_t r = (rgba >> 24) & 0xff, g = (rgba >> 16) & 0xff, b = (rgba >> 8) & 0xff, a = rgba & 0xff;
    // Each channel drops to 60 percent, so 204 becomes 122. Alpha is kept, which makes the border
    // exactly as see-through as the fill.
    r = r * 6 / 10;
    g = g * 6 / 10;
    b = b * 6 / 10;
    return (r << 24) | (g << 16) | (b << 8) | a;
}

/// Writes `label` centred, as large as fits (at most 48 px, at least 8 px), wrapped to the width.
void writeLabel(engine::Image& image, const std::string& label) {
    if (label.empty()) return;
    const int w = int(image.width()), h = int(image.height());
    engine::FontLibrary& fonts = engine::FontLibrary::shared();
    engine::TextStyle style;
    style.align = engine::TextAlign::Center;
    // This leaves two pixels free on either side, and the lower bound keeps the width positive in
    // very narrow pictures.
    style.areaWidth = float(std::max(1, w - 4));
    engine::TextLayout layout;
    // Sizes are tried from large to small and the first that fits wins: a height of 100 starts at
    // 33, then 31, and so on. If none fits, the layout of the last size tried is used and the loop
    // below clips it.
    for (int size = std::min(48, std::max(8, h / 3)); size >= 8; size -= 2) {
        style.fontSize = size;
        layout = engine::layoutText(fonts, label, style);
        if (layout.size.height <= float(h - 4) && layout.size.width <= float(w - 4)) break;
    }
    const engine::TextBitmap text = engine::TextRenderer::renderCoverage(fonts, layout);
    // A see-through picture gets white ink, any other the ink that stands out on its fill.
    const uint32_t fill = image.pixel(uint32_t(w / 2), uint32_t(h / 2));
    const uint32_t ink = (fill & 0xff) < 128 ? 0xffffffffu : labelInk(fill);
    // Both offsets turn negative when the text is larger than the picture, so the pixel positions
    // stay signed until the bounds have been checked.
    const int left = (w - text.width) / 2, top = (h - text.height) / 2;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            const int px = left + x, py = top + y;
            // Coverage is used as a threshold, not blended: a pixel gets the full ink from 96
            // upwards and is otherwise left alone.
            if (px < 0 || py < 0 || px >= w || py >= h || text.at(x, y) < 96) continue;
            image.setPixel(uint32_t(px), uint32_t(py), ink);
        }
    }
}

engine::Image placeholder(uint32_t w, uint32_t h, uint32_t fill, const std::string& label) {
    engine::Image image(w, h, fill);
    uint32_t border = darker(fill);
    // The border is one pixel wide until the shorter side reaches 64; a 256 by 128 picture gets 4.
    uint32_t thickness = std::max<uint32_t>(1, std::min(w, h) / 32);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Subtracting the thickness cannot wrap round as long as neither side is zero, which
            // makePictures checks before calling.
            bool edge = x < thickness || y < thickness || x >= w - thickness || y >= h - thickness;
            // A mark in the top-left corner shows which way is up.
            bool mark = x < w / 4 && y < h / 4 && x >= thickness * 2 && y >= thickness * 2 && x + y < (w + h) / 8;
            // The mark is a small triangle set off from the border. In a 64 by 64 picture it
            // covers x and y from 4 upwards where x + y is below 16.
            if (edge || mark) image.setPixel(x, y, border);
        }
    }
    // The label goes last so that it lies on top of the border and the mark.
    writeLabel(image, label);
    return image;
}

bool copyPack(const fs::path& src, const fs::path& out) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), src);
        // Manifests are input for the later steps and do not belong in the output. A README.md is
        // left out at any depth.
        if (isPictureManifest(rel) || isSoundManifest(rel) || rel.filename() == "README.md") continue;
        fs::path dest = out / rel;
        fs::create_directories(dest.parent_path());
        // An existing file is replaced only when the source is newer, so a repeated run copies
        // just what changed. Files that have since left the source pack stay in the output.
        fs::copy_file(it->path(), dest, fs::copy_options::update_existing, ec);
        if (ec) {
            std::fprintf(stderr, "make_asset_pack: cannot copy %s: %s\n", rel.c_str(), ec.message().c_str());
            return false;
        }
    }
    return true;
}

/// Parses the JSON file at `path`; `present` tells whether there was a file to read.
bool readJson(const fs::path& path, rapidjson::Document& doc, bool& present) {
    const auto bytes = engine::FileUtils::readFile(path.string());
    present = bytes.has_value();
    // A missing file returns true with an untouched document, so callers must test present before
    // they look at the result or the document.
    if (!present) return true;
    // The length is passed along, so the bytes need no terminating zero.
    doc.Parse(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return !doc.HasParseError();
}

bool makePictures(const fs::path& manifestPath, const fs::path& out) {
    rapidjson::Document doc;
    bool present = false;
    const bool parsed = readJson(manifestPath, doc, present);
    if (!present) return true; // a pack without pictures is fine
    // The order of the tests matters: members may be looked up only once the document is known to
    // be an object.
    if (!parsed || !doc.IsObject() || !doc.HasMember("pictures") || !doc["pictures"].IsArray()) {
        std::fprintf(stderr, "make_asset_pack: %s is not a picture manifest (%s)\n", manifestPath.c_str(),
                     !parsed ? rapidjson::GetParseError_En(doc.GetParseError()) : "no \"pictures\" array");
        return false;
    }
    for (const auto& entry : doc["pictures"].GetArray()) {
        // IsUint refuses negative numbers and those written with a fraction, so 64.0 fails as
        // well. The first bad entry ends the run, but pictures already written remain.
        if (!entry.IsObject() || !entry.HasMember("file") || !entry["file"].IsString() || !entry.HasMember("w") ||
            !entry["w"].IsUint() || !entry.HasMember("h") || !entry["h"].IsUint()) {
            std::fprintf(stderr, "make_asset_pack: a picture entry needs \"file\", \"w\" and \"h\"\n");
            return false;
        }
        std::string file = entry["file"].GetString();
        uint32_t w = entry["w"].GetUint(), h = entry["h"].GetUint();
        uint32_t fill = 0xccccccffu;
        if (entry.HasMember("color") && entry["color"].IsString() && !parseColor(entry["color"].GetString(), fill)) {
            std::fprintf(stderr, "make_asset_pack: %s: bad colour %s\n", file.c_str(), entry["color"].GetString());
            return false;
        }
        // Zero sizes would break the border arithmetic in placeholder, and the upper limit bounds
        // the memory one picture takes. The name test looks for two dots anywhere, so "a..b.png"
        // is refused too.
        if (w == 0 || h == 0 || w > 4096 || h > 4096 || file.find("..") != std::string::npos) {
            std::fprintf(stderr, "make_asset_pack: %s: bad size or name\n", file.c_str());
            return false;
        }
        std::string label;
        if (entry.HasMember("label") && entry["label"].IsString()) label = entry["label"].GetString();
        fs::path dest = out / file;
        fs::create_directories(dest.parent_path());
        if (!placeholder(w, h, fill, label).savePng(dest.string())) return false;
    }
    return true;
}

void putLe(std::string& out, uint32_t value, int bytes) {
    // The lowest byte goes first, as WAV files need: 22050, or 0x5622, is written as 22 56. At
    // most four bytes may be asked for, since a larger shift would exceed the 32-bit value.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

/// A mono 16-bit sine tone with 10 ms fades, so it starts and stops without a click.
std::string toneWav(double hz, double seconds) {
    // The fraction is cut off: the default 150 ms gives 3307 samples.
    const auto samples = static_cast<uint32_t>(seconds * kSampleRate);
    const double fade = 0.01 * kSampleRate;
    std::string data;
    data.reserve(samples * 2u);
    for (uint32_t i = 0; i < samples; ++i) {
        // The volume rises over the first 220 or so samples and falls over the last, reaching zero
        // at both ends. In the shortest accepted tone, 20 ms, the two fades meet in the middle.
        const double edge = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        const double v = 9000.0 * edge * std::sin(2.0 * M_PI * hz * i / kSampleRate);
        // The peak of 9000 fits a signed 16-bit sample. The second cast keeps its two's complement
        // bits, so -1 is stored as ff ff.
        putLe(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
    std::string wav = "RIFF";
    // This size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples. 3307 samples take 6614 bytes, which gives 6650.
    putLe(wav, 36 + static_cast<uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    putLe(wav, 16, 4);
    putLe(wav, 1, 2); // PCM
    putLe(wav, 1, 2); // mono
    putLe(wav, kSampleRate, 4);
    // Bytes per second, then bytes per sample, then bits per sample. They must agree with the mono
    // 16-bit data, so a change of format has to touch all three.
    putLe(wav, kSampleRate * 2, 4);
    putLe(wav, 2, 2);
    putLe(wav, 16, 2);
    wav += "data";
    putLe(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

bool makeSounds(const fs::path& manifestPath, const fs::path& out) {
    rapidjson::Document doc;
    bool present = false;
    const bool parsed = readJson(manifestPath, doc, present);
    if (!present) return true; // a pack without sounds is fine
    if (!parsed || !doc.IsObject() || !doc.HasMember("sounds") || !doc["sounds"].IsArray()) {
        std::fprintf(stderr, "make_asset_pack: %s is not a sound manifest (%s)\n", manifestPath.c_str(),
                     !parsed ? rapidjson::GetParseError_En(doc.GetParseError()) : "no \"sounds\" array");
        return false;
    }
    for (const auto& entry : doc["sounds"].GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("file") || !entry["file"].IsString() || !entry.HasMember("hz") ||
            !entry["hz"].IsNumber()) {
            std::fprintf(stderr, "make_asset_pack: a sound entry needs \"file\" and \"hz\"\n");
            return false;
        }
        const std::string file = entry["file"].GetString();
        const double hz = entry["hz"].GetDouble();
        double ms = 150.0;
        // Only an absent length falls back to 150 ms; one of the wrong type is an error.
        if (entry.HasMember("ms")) {
            if (!entry["ms"].IsNumber()) {
                std::fprintf(stderr, "make_asset_pack: %s: \"ms\" is not a number\n", file.c_str());
                return false;
            }
            ms = entry["ms"].GetDouble();
        }
        // The highest pitch stays below half the sample rate, 11025 Hz, above which a tone could
        // not be represented. Five seconds come to 220500 bytes, far within the 32-bit size
        // fields.
        if (!(hz >= 50.0 && hz <= 8000.0) || !(ms >= 20.0 && ms <= 5000.0) || file.empty() ||
            file.find("..") != std::string::npos) {
            std::fprintf(stderr, "make_asset_pack: %s: bad pitch, length or name\n", file.c_str());
            return false;
        }
        const fs::path dest = out / file;
        fs::create_directories(dest.parent_path());
        // Binary mode keeps bytes that look like line ends from being translated on some
        // platforms.
        std::ofstream wav(dest, std::ios::binary | std::ios::trunc);
        const std::string bytes = toneWav(hz, ms / 1000.0);
        // A stream that failed to open also fails here, so this one test covers both opening and
        // writing.
        if (!wav.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "make_asset_pack: cannot write %s\n", dest.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_asset_pack SOURCE_PACK OUTPUT_FOLDER\n");
        // Exit code 2 stands for wrong usage, 1 for a failed build.
        return 2;
    }
    fs::path src = argv[1], out = argv[2];
    // Filesystem calls made without an error code throw, for instance when a folder cannot be
    // created; the handler turns that into a message and exit code 1.
    try {
        fs::create_directories(out);
        // Copying comes first, so a generated picture or tone replaces a copied file of the same
        // name. The manifests are then read from the source, because the copy leaves them out.
        if (!copyPack(src, out)) return 1;
        for (const fs::path& manifest : manifests(src, isPictureManifest)) {
            if (!makePictures(manifest, out)) return 1;
        }
        for (const fs::path& manifest : manifests(src, isSoundManifest)) {
            if (!makeSounds(manifest, out)) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_asset_pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
