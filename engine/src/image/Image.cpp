// PNG decoding and encoding through libpng's C API.
//
// libpng reports errors by longjmp to the frame that called setjmp. Every function here that
// calls setjmp holds only plain C data in its frame (no object with a destructor), and every
// allocation that must survive an error lives in the caller's frame, which longjmp never skips.

#include "engine/image/Image.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace engine {

namespace {

constexpr const char* kTag = "image";

/// Shared by the libpng callbacks: where the input is and the first error message.
struct CodecState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::vector<uint8_t>* out = nullptr; // encoding only
    char error[256] = {0};
};

/// Header facts read before any pixel memory is allocated.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
};

// Colour profiles that would inflate past this are dropped, and ancillary chunks longer than
// this are skipped unread; no real picture carries that much beside its pixels.
constexpr png_alloc_size_t kMaxChunkBytes = 8u * 1024u * 1024u;
// Text chunks, compressed or not, are skipped unread: nothing reads them, and each compressed
// one could otherwise inflate to kMaxChunkBytes (libpng's run of 5-byte names).
constexpr char kSkippedText[] = "tEXt\0zTXt\0iTXt";
constexpr int kSkippedTextCount = 3;
// Most text and unknown chunks kept from one file.
constexpr png_uint_32 kMaxCachedChunks = 1000;
// Deflate turns one byte into at most about 1032 (a 258-byte match in two bits).
constexpr uint64_t kMostDeflateRatio = 1032;

CodecState* stateOf(png_structp png) { return static_cast<CodecState*>(png_get_error_ptr(png)); }

void onError(png_structp png, png_const_charp message) {
    CodecState* state = stateOf(png);
    if (state && state->error[0] == '\0') {
        std::snprintf(state->error, sizeof(state->error), "%s", message ? message : "unknown libpng error");
    }
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, bad ancillary CRCs, ...) do not stop decoding and are not worth a line.
void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep dest, png_size_t length) {
    auto* state = static_cast<CodecState*>(png_get_io_ptr(png));
    if (length > state->size - state->pos) png_error(png, "unexpected end of data");
    std::memcpy(dest, state->data + state->pos, length);
    state->pos += length;
}

void onWrite(png_structp png, png_bytep src, png_size_t length) {
    auto* state = static_cast<CodecState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->out->insert(state->out->end(), src, src + length);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory while encoding");
}

void onFlush(png_structp) {}

/// What a walk over the chunks found before libpng sees them.
struct ChunkScan {
    std::string problem;                ///< empty when the file may be handed to libpng
    std::vector<std::string> oversized; ///< ancillary chunk types libpng is to skip unread
    uint64_t compressed = 0;            ///< bytes of image data (all IDAT chunks)
};

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

/// Walks every chunk up to IEND (or the end of the data) before decoding:
/// - each must fit in the bytes given: libpng allocates the length a chunk header claims before
///   reading it, so a few bytes claiming a gigabyte chunk would cost a gigabyte;
/// - ancillary chunks over kMaxChunkBytes (a 50 MB tEXt, say) are to be skipped unread, as
///   compressed text that would inflate past it is;
/// - the image data is counted, for `fitsTheData`.
ChunkScan scanChunks(const uint8_t* data, size_t size) {
    ChunkScan scan;
    size_t pos = 8;
    while (size - pos >= 8) {
        const uint32_t length = be32(data + pos);
        const uint8_t* typeBytes = data + pos + 4;
        char type[5] = {};
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = typeBytes[i];
            type[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? static_cast<char>(c) : '?';
        }
        const size_t left = size - pos - 8;
        if (length > left || left - length < 4) {
            scan.problem = Log::format("chunk %s at byte %zu claims %u bytes, the data holds %zu", type, pos,
                                       static_cast<unsigned>(length), left >= 4 ? left - 4 : 0);
            return scan;
        }
        if (std::memcmp(typeBytes, "IEND", 4) == 0) break;
        const bool text = std::memcmp(typeBytes, "tEXt", 4) == 0 || std::memcmp(typeBytes, "zTXt", 4) == 0 ||
                          std::memcmp(typeBytes, "iTXt", 4) == 0;
        if (std::memcmp(typeBytes, "IDAT", 4) == 0) {
            scan.compressed += length;
        } else if ((typeBytes[0] & 0x20) && !text && length > kMaxChunkBytes) {
            const std::string name(type, 4);
            if (std::find(scan.oversized.begin(), scan.oversized.end(), name) == scan.oversized.end())
                scan.oversized.push_back(name);
        }
        pos += 12 + static_cast<size_t>(length);
    }
    return scan;
}


/// Reads the chunks up to the image data and the header fields. Plain C frame around setjmp.
bool readHeader(png_structp png, png_infop info, const char* skipped, int skippedCount, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Text and oversized ancillary chunks are read past in small pieces, never into memory.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, reinterpret_cast<png_const_bytep>(kSkippedText),
                                kSkippedTextCount);
    if (skippedCount > 0)
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, reinterpret_cast<png_const_bytep>(skipped),
                                    skippedCount);
    // Our own Limits are checked right after; libpng's default caps would only pre-empt them.
    png_set_user_limits(png, 0x7fffffffu, 0x7fffffffu);
    // Caps what a colour profile may inflate to.
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                 &header->interlace, nullptr, nullptr);
    return true;
}

/// Sets up the conversion to RGBA8. libpng allocates its row buffers here, so this runs only
/// after the size passed the limits. Plain C frame around setjmp.
bool setUpTransforms(png_structp png, png_infop info, const PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Raw sample values: no gamma handling, no background composition.
    if (header->bitDepth == 16) png_set_strip_16(png);
    if (header->colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (header->colorType == PNG_COLOR_TYPE_GRAY && header->bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (header->colorType == PNG_COLOR_TYPE_GRAY || header->colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!(header->colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(header->width) * 4) {
        png_error(png, "unsupported pixel layout after conversion");
    }
    return true;
}

/// Decodes every row into the caller's buffers. Plain C frame around setjmp.
bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

/// Where the rows of a scaled-down decode go: called once per row read, with the pass it
/// belongs to (always 0 for a file that is not interlaced).
struct RowSink {
    void (*take)(void* context, png_const_bytep row, png_uint_32 y, int pass);
    void* context;
};

/// Reads every row of every pass into `row` (one row's bytes) and hands each to `sink`, as
/// png_read_image would read them into a whole picture. Plain C frame around setjmp.
bool readRowsOneByOne(png_structp png, png_bytep row, png_uint_32 height, int passes, const RowSink* sink) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
            sink->take(sink->context, row, y, pass);
        }
    }
    return true;
}

/// Sums the pixels of a larger picture into the output pixels they fall in: colour weighted by
/// alpha, so transparent pixels lend no colour to their neighbours.
struct Shrinker {
    struct Sum {
        uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
    };
    uint32_t width = 0; // of the output
    uint32_t height = 0;
    png_uint_32 sourceWidth = 0;
    png_uint_32 sourceHeight = 0;
    bool interlaced = false;
    std::vector<uint32_t> column; // output column of each source column
    std::vector<Sum> sums;

    static void take(void* context, png_const_bytep row, png_uint_32 y, int pass) {
        auto* self = static_cast<Shrinker*>(context);
        png_uint_32 x0 = 0, step = 1;
        if (self->interlaced) {
            if (!PNG_ROW_IN_INTERLACE_PASS(y, pass)) return;
            x0 = PNG_PASS_START_COL(pass);
            step = PNG_PASS_COL_OFFSET(pass);
        }
        Sum* out = self->sums.data() + static_cast<size_t>(uint64_t(y) * self->height / self->sourceHeight) * self->width;
        for (png_uint_32 x = x0; x < self->sourceWidth; x += step) {
            const png_const_bytep p = row + static_cast<size_t>(x) * 4;
            Sum& s = out[self->column[x]];
            s.r += uint64_t(p[0]) * p[3];
            s.g += uint64_t(p[1]) * p[3];
            s.b += uint64_t(p[2]) * p[3];
            s.a += p[3];
            ++s.n;
        }
    }

    void writeTo(Image& image) const {
        uint8_t* dst = image.data();
        for (const Sum& s : sums) {
            const uint64_t n = std::max<uint64_t>(s.n, 1);
            dst[3] = static_cast<uint8_t>((s.a + n / 2) / n);
            if (s.a > 0) {
                dst[0] = static_cast<uint8_t>((s.r + s.a / 2) / s.a);
                dst[1] = static_cast<uint8_t>((s.g + s.a / 2) / s.a);
                dst[2] = static_cast<uint8_t>((s.b + s.a / 2) / s.a);
            }
            dst += 4;
        }
    }
};

/// Owns the libpng read structures for the C++ side (never inside a setjmp frame).
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool writeRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

/// The largest picture a decode may give; the file is scaled down to fit when it is larger.
struct FitBox {
    uint32_t width = 0;
    uint32_t height = 0;
};

/// Reads the rows of a file larger than `box` straight into a picture that fits it.
std::unique_ptr<Image> decodeShrunk(png_structp png, png_infop info, const PngHeader& header, const FitBox& box,
                                    size_t maxBytes, CodecState& state, const char* label) {
    const double scale = std::min(double(box.width) / header.width, double(box.height) / header.height);
    Shrinker shrink;
    shrink.width = std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(header.width * scale)), 1u, box.width);
    shrink.height = std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(header.height * scale)), 1u, box.height);
    shrink.sourceWidth = header.width;
    shrink.sourceHeight = header.height;
    shrink.interlaced = header.interlace != PNG_INTERLACE_NONE;
    const uint64_t working = uint64_t(shrink.width) * shrink.height * (sizeof(Shrinker::Sum) + 4);
    if (working > maxBytes) {
        FC_LOGE(kTag, "cannot decode %s: a %ux%u picture needs %llu bytes of working memory, over %zu", label,
                shrink.width, shrink.height, static_cast<unsigned long long>(working), maxBytes);
        return nullptr;
    }
    std::unique_ptr<Image> image;
    std::vector<png_byte> row;
    try {
        shrink.column.resize(header.width);
        shrink.sums.resize(static_cast<size_t>(shrink.width) * shrink.height);
        row.resize(png_get_rowbytes(png, info));
        image = std::make_unique<Image>(shrink.width, shrink.height);
    } catch (const std::bad_alloc&) {
        FC_LOGE(kTag, "cannot decode %s: out of memory for %ux%u", label, shrink.width, shrink.height);
        return nullptr;
    }
    for (png_uint_32 x = 0; x < header.width; ++x) {
        shrink.column[x] = static_cast<uint32_t>(uint64_t(x) * shrink.width / header.width);
    }
    const RowSink sink{&Shrinker::take, &shrink};
    if (!readRowsOneByOne(png, row.data(), header.height, shrink.interlaced ? 7 : 1, &sink)) {
        FC_LOGE(kTag, "cannot decode %s: %s", label, state.error);
        return nullptr;
    }
    shrink.writeTo(*image);
    return image;
}

std::unique_ptr<Image> decodeLabelled(const uint8_t* data, size_t size, const Image::Limits& limits,
                                      const char* label, const FitBox* fit = nullptr) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        FC_LOGE(kTag, "cannot decode %s: not a PNG (bad signature)", label);
        return nullptr;
    }
    const ChunkScan scan = scanChunks(data, size);
    if (!scan.problem.empty()) {
        FC_LOGE(kTag, "cannot decode %s: %s", label, scan.problem.c_str());
        return nullptr;
    }
    // libpng takes the skipped chunk types as one run of 5-byte names with their NULs.
    std::string skipped;
    for (const std::string& type : scan.oversized) {
        FC_LOGW(kTag, "%s: %s chunk over %zu bytes skipped", label, type.c_str(), static_cast<size_t>(kMaxChunkBytes));
        skipped.append(type).push_back('\0');
    }
    CodecState state;
    state.data = data;
    state.size = size;
    ReadStructs rs;
    rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (rs.png) rs.info = png_create_info_struct(rs.png);
    if (!rs.png || !rs.info) {
        FC_LOGE(kTag, "cannot decode %s: libpng setup failed", label);
        return nullptr;
    }
    png_set_read_fn(rs.png, &state, onRead);

    PngHeader header;
    if (!readHeader(rs.png, rs.info, skipped.c_str(), static_cast<int>(scan.oversized.size()), &header)) {
        FC_LOGE(kTag, "cannot decode %s: %s", label, state.error);
        return nullptr;
    }
    const uint64_t bytes = static_cast<uint64_t>(header.width) * header.height * 4u;
    if (header.width > limits.maxWidth || header.height > limits.maxHeight || bytes > limits.maxBytes) {
        FC_LOGE(kTag, "cannot decode %s: %ux%u is over the limits (%ux%u, %zu bytes)", label,
                static_cast<unsigned>(header.width), static_cast<unsigned>(header.height),
                static_cast<unsigned>(limits.maxWidth), static_cast<unsigned>(limits.maxHeight), limits.maxBytes);
        return nullptr;
    }
    if (!Image::compressedDataCanHold(header.width, header.height, scan.compressed)) {
        FC_LOGE(kTag, "cannot decode %s: %ux%u decodes to %llu bytes, more than %llu bytes of compressed image data "
                "can hold", label, static_cast<unsigned>(header.width), static_cast<unsigned>(header.height),
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(scan.compressed));
        return nullptr;
    }
    if (!setUpTransforms(rs.png, rs.info, &header)) {
        FC_LOGE(kTag, "cannot decode %s: %s", label, state.error);
        return nullptr;
    }

    if (fit && (header.width > fit->width || header.height > fit->height)) {
        return decodeShrunk(rs.png, rs.info, header, *fit, limits.maxBytes, state, label);
    }

    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
    try {
        image = std::make_unique<Image>(header.width, header.height);
        rows.resize(header.height);
    } catch (const std::bad_alloc&) {
        FC_LOGE(kTag, "cannot decode %s: out of memory for %ux%u", label, static_cast<unsigned>(header.width),
                static_cast<unsigned>(header.height));
        return nullptr;
    }
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = image->data() + static_cast<size_t>(y) * image->stride();
    if (!readRows(rs.png, rows.data())) {
        FC_LOGE(kTag, "cannot decode %s: %s", label, state.error);
        return nullptr;
    }
    return image;
}

} // namespace

Image::Image(uint32_t width, uint32_t height, uint32_t rgba)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
    const uint8_t px[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                           static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    if (rgba == 0) return; // already zeroed
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

uint32_t Image::pixel(uint32_t x, uint32_t y) const {
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Image::setPixel(uint32_t x, uint32_t y, uint32_t rgba) {
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

bool Image::compressedDataCanHold(uint32_t width, uint32_t height, uint64_t compressedBytes) {
    // Against the decoded RGBA8 size, which is what is allocated: a 1-bit file holds 32 pixels
    // per byte of raw data. A little slack for the zlib header and checksum.
    using Wide = unsigned __int128; // neither side may wrap
    return Wide(width) * height * 4u <= Wide(compressedBytes) * kMostDeflateRatio + 64;
}

std::unique_ptr<Image> Image::decodePng(const uint8_t* data, size_t size, const Limits& limits) {
    return decodeLabelled(data, size, limits, "PNG data");
}

std::unique_ptr<Image> Image::decodePngToFit(const uint8_t* data, size_t size, const Limits& limits, uint32_t maxWidth,
                                             uint32_t maxHeight) {
    if (maxWidth == 0 || maxHeight == 0) {
        FC_LOGE(kTag, "cannot decode PNG data into %ux%u", maxWidth, maxHeight);
        return nullptr;
    }
    const FitBox box{maxWidth, maxHeight};
    return decodeLabelled(data, size, limits, "PNG data", &box);
}

std::unique_ptr<Image> Image::loadPngFile(const std::string& path, const Limits& limits) {
    auto bytes = FileUtils::readFile(path);
    if (!bytes) {
        FC_LOGE(kTag, "cannot read PNG file %s", path.c_str());
        return nullptr;
    }
    return decodeLabelled(bytes->data(), bytes->size(), limits, path.c_str());
}

std::vector<uint8_t> Image::encodePng() const {
    if (empty() || width_ > 0x7fffffffu || height_ > 0x7fffffffu) {
        FC_LOGE(kTag, "cannot encode a %ux%u picture", width_, height_);
        return {};
    }
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    try {
        rows.resize(height_);
    } catch (const std::bad_alloc&) {
        FC_LOGE(kTag, "cannot encode: out of memory");
        return {};
    }
    // libpng only reads the rows when writing, despite the non-const pointer type.
    auto* base = const_cast<uint8_t*>(pixels_.data());
    for (uint32_t y = 0; y < height_; ++y) rows[y] = base + static_cast<size_t>(y) * stride();

    CodecState state;
    state.out = &out;
    WriteStructs ws;
    ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (ws.png) ws.info = png_create_info_struct(ws.png);
    if (!ws.png || !ws.info) {
        FC_LOGE(kTag, "cannot encode: libpng setup failed");
        return {};
    }
    png_set_write_fn(ws.png, &state, onWrite, onFlush);
    // Saves run on the main thread: zlib's default level costs about five times the time for a
    // file only a few percent smaller, and the None/Average filters rarely win on pictures.
    png_set_filter(ws.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_set_compression_level(ws.png, 4);
    if (!writeRows(ws.png, ws.info, width_, height_, rows.data())) {
        FC_LOGE(kTag, "cannot encode PNG: %s", state.error);
        return {};
    }
    return out;
}

bool Image::savePng(const std::string& path) const {
    std::vector<uint8_t> bytes = encodePng();
    if (bytes.empty()) return false;
    if (!FileUtils::writeFileAtomically(path, bytes)) {
        FC_LOGE(kTag, "cannot write PNG file %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
