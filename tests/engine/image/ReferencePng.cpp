/*
 * Decodes PNG bytes to RGBA8 in stages that each rely on the one before. The chunk walk checks
 * CRCs and gathers the header fields, palette, transparency and joined image data; the header then
 * fixes the exact size of the filtered rows, and the data is inflated into a buffer of that size.
 * Each pass is unfiltered separately and its pixels are converted straight to their final
 * positions. Failures write a short reason through the `error` pointer, which must not be null.
 */
#include "ReferencePng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fctest {

namespace {

// Big-endian read; the caller must guarantee four readable bytes. Widening before the shift keeps
// a top byte of 0x80 or more from overflowing a signed int.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Samples per pixel; a palette pixel has one, its index. Zero marks an unknown colour type, which
// the header check rejects before any size is computed from it.
int channelsOf(int colorType) {
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Picks the neighbour closest to a + b - c, ties going to left, then above. With a = 10, b = 20, c
// = 15 the estimate is 15 and the distances are 5, 5 and 0, so c wins. The estimate can leave the
// byte range, hence int.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    if (pb <= pc) return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

/// Unfilters `rows` rows of `rowBytes` bytes starting at `data`; false on an unknown filter.
bool unfilter(uint8_t* data, size_t rows, size_t rowBytes, size_t bpp, std::vector<uint8_t>* out) {
    // The output drops the filter byte that leads each input row, so input rows are rowBytes + 1
    // apart and output rows rowBytes apart.
    out->assign(rows * rowBytes, 0);
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t filter = data[y * (rowBytes + 1)];
        const uint8_t* in = data + y * (rowBytes + 1) + 1;
        uint8_t* cur = out->data() + y * rowBytes;
        const uint8_t* prev = y > 0 ? cur - rowBytes : nullptr;
        for (size_t x = 0; x < rowBytes; ++x) {
            // Neighbours come from rows already rebuilt, not from the filtered input, so bytes
            // must be processed left to right and top to bottom. Those outside the picture count
            // as 0.
            const int a = x >= bpp ? cur[x - bpp] : 0;
            const int b = prev ? prev[x] : 0;
            const int c = (prev && x >= bpp) ? prev[x - bpp] : 0;
            int v = in[x];
            switch (filter) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            // The sum is kept in int: 200 and 101 average to 150, where a byte sum would have
            // wrapped.
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: return false;
            }
            // Filter arithmetic is modulo 256, and the cast does the wrapping: 250 + 10 is stored
            // as 4.
            cur[x] = static_cast<uint8_t>(v);
        }
    }
    return true;
}

// What `trns` holds depends on the colour type: two-byte key samples for grey and RGB, one alpha
// byte per entry for a palette.
struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> palette; // RGB triples
    std::vector<uint8_t> trns;
};

uint32_t sampleAt(const uint8_t* row, size_t index, int depth) {
    if (depth == 8) return row[index];
    if (depth == 16) return (uint32_t{row[index * 2]} << 8) | row[index * 2 + 1];
    // Small samples are packed from the high bits down and never straddle bytes. At depth 2, index
    // 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3.
    const size_t bit = index * static_cast<size_t>(depth);
    const int shift = 8 - depth - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

uint8_t to8(uint32_t v, int depth) {
    if (depth == 16) return static_cast<uint8_t>(v >> 8);
    if (depth == 8) return static_cast<uint8_t>(v);
    // Scales so that the largest sample becomes 255: at depth 2, the value 2 gives 2 x 255 / 3 =
    // 170.
    return static_cast<uint8_t>(v * 255u / ((1u << depth) - 1));
}

// Unchecked read: callers first make sure `trns` has 2 bytes for sample 0, or 6 for samples 0 to
// 2.
uint32_t trnsSample(const Header& h, int i) {
    return (uint32_t{h.trns[static_cast<size_t>(i) * 2]} << 8) | h.trns[static_cast<size_t>(i) * 2 + 1];
}

void convertPixel(const Header& h, const uint8_t* row, uint32_t x, uint8_t* dst) {
    const int ch = channelsOf(h.colorType);
    uint32_t s[4] = {0, 0, 0, 0};
    for (int c = 0; c < ch; ++c) s[c] = sampleAt(row, static_cast<size_t>(x) * ch + c, h.depth);
    switch (h.colorType) {
    case 0: {
        dst[0] = dst[1] = dst[2] = to8(s[0], h.depth);
        // The key is compared with the stored sample, before reduction to 8 bits. Otherwise 0x1234
        // and 0x1235, both shown as 0x12, would turn clear together.
        dst[3] = (h.trns.size() >= 2 && s[0] == trnsSample(h, 0)) ? 0 : 255;
        break;
    }
    case 2: {
        for (int c = 0; c < 3; ++c) dst[c] = to8(s[c], h.depth);
        const bool clear = h.trns.size() >= 6 && s[0] == trnsSample(h, 0) && s[1] == trnsSample(h, 1) &&
                           s[2] == trnsSample(h, 2);
        dst[3] = clear ? 0 : 255;
        break;
    }
    case 3: {
        const size_t i = s[0];
        // An index beyond the palette gives black. The transparency list may be shorter than the
        // palette; entries past its end are opaque.
        for (int c = 0; c < 3; ++c) dst[c] = i * 3 + 2 < h.palette.size() ? h.palette[i * 3 + c] : 0;
        dst[3] = i < h.trns.size() ? h.trns[i] : 255;
        break;
    }
    case 4:
        dst[0] = dst[1] = dst[2] = to8(s[0], h.depth);
        dst[3] = to8(s[1], h.depth);
        break;
    case 6:
        for (int c = 0; c < 4; ++c) dst[c] = to8(s[c], h.depth);
        break;
    default: break;
    }
}

// Rows are padded to whole bytes: 5 pixels of 2 bits are 10 bits, (10 + 7) / 8 = 2 bytes. The
// filter byte is not included.
size_t rowBytesFor(const Header& h, uint32_t width) {
    return (static_cast<size_t>(width) * channelsOf(h.colorType) * h.depth + 7) / 8;
}

// `out` must already have its final size, since inflate fills it without growing it.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>* out, std::string* error) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        *error = "inflateInit";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out->data();
    zs.avail_out = static_cast<uInt>(out->size());
    const int rc = inflate(&zs, Z_FINISH);
    const bool full = zs.avail_out == 0;
    inflateEnd(&zs);
    // A full buffer is required. Given that, Z_OK and Z_BUF_ERROR are accepted too, because
    // inflate can run out of output space before it reports the stream's end.
    if (!full || (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR)) {
        *error = "image data is short or broken";
        return false;
    }
    return true;
}

} // namespace

std::optional<ReferencePng> decodeReferencePng(const std::vector<uint8_t>& file, std::string* error) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        *error = "signature";
        return std::nullopt;
    }
    Header h;
    std::vector<uint8_t> idat;
    bool sawHeader = false, sawEnd = false;
    // Twelve bytes are the length, type and CRC around a chunk's data. The loop condition also
    // keeps the subtraction below from wrapping.
    for (size_t pos = 8; pos + 12 <= file.size() && !sawEnd;) {
        const uint32_t length = be32(&file[pos]);
        if (length > file.size() - pos - 12) {
            *error = "chunk overruns the file";
            return std::nullopt;
        }
        const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        const uint8_t* data = &file[pos + 8];
        const uint32_t crc = be32(data + length);
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and length + 4 bytes.
        if (crc32(crc32(0, nullptr, 0), &file[pos + 4], length + 4) != crc) {
            *error = "CRC of " + type;
            return std::nullopt;
        }
        if (type == "IHDR" && length == 13) {
            h.width = be32(data);
            h.height = be32(data + 4);
            h.depth = data[8];
            h.colorType = data[9];
            h.interlace = data[12];
            sawHeader = true;
        } else if (type == "PLTE") {
            h.palette.assign(data, data + length);
        } else if (type == "tRNS") {
            h.trns.assign(data, data + length);
        } else if (type == "IDAT") {
            // The pieces form one zlib stream that may be split at any byte, so they are joined
            // before inflating.
            idat.insert(idat.end(), data, data + length);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        pos += 12 + length;
    }
    if (!sawHeader || channelsOf(h.colorType) == 0 || h.width == 0 || h.height == 0) {
        *error = "header";
        return std::nullopt;
    }
    const int d = h.depth;
    // sampleAt() and to8() depend on this check: other depths would break their shifts and
    // divisions.
    const bool depthOk = (h.colorType == 0 && (d == 1 || d == 2 || d == 4 || d == 8 || d == 16)) ||
                         (h.colorType == 3 && (d == 1 || d == 2 || d == 4 || d == 8)) ||
                         ((h.colorType == 2 || h.colorType == 4 || h.colorType == 6) && (d == 8 || d == 16));
    if (!depthOk || idat.empty()) {
        *error = "bit depth or missing image data";
        return std::nullopt;
    }
    // Filters look back by whole bytes, at least one: 1-bit grey gives 1 / 8 = 0, raised to 1,
    // while 16-bit RGB gives 6.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(channelsOf(h.colorType)) * d / 8);

    // Adam7 passes (start x, start y, step x, step y); a plain image is one pass over everything.
    struct Pass { uint32_t x0, y0, dx, dy; };
    static const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass kPlain[1] = {{0, 0, 1, 1}};
    const Pass* passes = h.interlace ? kAdam7 : kPlain;
    const int passCount = h.interlace ? 7 : 1;

    size_t rawSize = 0;
    for (int p = 0; p < passCount; ++p) {
        // Rounds up: width 5 with start 4 and step 8 gives (5 - 4 + 7) / 8 = 1 column. If the
        // picture ends before the start, the unsigned result is meaningless and the test below
        // discards it.
        const uint32_t pw = (h.width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
        const uint32_t ph = (h.height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
        if (h.width > passes[p].x0 && h.height > passes[p].y0) rawSize += ph * (rowBytesFor(h, pw) + 1);
    }
    std::vector<uint8_t> raw(rawSize);
    if (!inflateAll(idat, &raw, error)) return std::nullopt;

    ReferencePng out;
    out.width = h.width;
    out.height = h.height;
    out.rgba.assign(static_cast<size_t>(h.width) * h.height * 4, 0);
    size_t offset = 0;
    for (int p = 0; p < passCount; ++p) {
        // An empty pass stores nothing, not even filter bytes. This skip must match the size loop
        // above, or `offset` would drift from the data.
        if (h.width <= passes[p].x0 || h.height <= passes[p].y0) continue;
        const uint32_t pw = (h.width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx;
        const uint32_t ph = (h.height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy;
        const size_t rowBytes = rowBytesFor(h, pw);
        std::vector<uint8_t> rows;
        // Each pass is filtered as a picture of its own, so its first row has no row above.
        if (!unfilter(raw.data() + offset, ph, rowBytes, bpp, &rows)) {
            *error = "filter type";
            return std::nullopt;
        }
        offset += ph * (rowBytes + 1);
        for (uint32_t py = 0; py < ph; ++py) {
            for (uint32_t px = 0; px < pw; ++px) {
                // Spreads the pass's pixels over the full picture: in the pass {2, 0, 4, 4}, px =
                // 1 and py = 2 land on x = 6, y = 8.
                const uint32_t x = passes[p].x0 + px * passes[p].dx;
                const uint32_t y = passes[p].y0 + py * passes[p].dy;
                convertPixel(h, rows.data() + py * rowBytes, px, &out.rgba[(static_cast<size_t>(y) * h.width + x) * 4]);
            }
        }
    }
    return out;
}

// A file that fails to open makes the iterator equal to the end at once, so the result is empty
// and decodeReferencePng() then reports "signature".
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fctest
