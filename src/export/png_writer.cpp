// The PNG writer: a signature and four chunks (header, palette, the
// compressed rows, end), each chunk its length, type, data and the CRC-32 of
// type and data. Each row follows a filter byte of 0 (none): the pictures
// are long runs of the background, which deflate takes well without a
// filter. A palette picture of up to 16 colours is packed two pixels to a
// byte.
#include "export/png_writer.h"

#include <zlib.h>

#include <cassert>
#include <cstdio>
#include <map>

namespace {

void putBig32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void putChunk(std::string& out, const char type[4], const std::string& data) {
    putBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    putBig32(out, uint32_t(crc));
}

void putColour(std::string& out, uint32_t rgb) {
    out += char(rgb >> 16);
    out += char(rgb >> 8);
    out += char(rgb);
}

// Two palette indexes (0 to 15) a byte, the left pixel in the high half.
void packNibbles(const uint8_t* indexes, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; x += 2) {
        const uint8_t right = x + 1 < width ? indexes[x + 1] & 15 : 0;
        out[x / 2] = uint8_t((indexes[x] & 15) << 4 | right);
    }
}

// The `height` rows, each of `rowBytes` bytes that packRow(y, bytes) writes,
// filtered and deflated row by row so that the packed picture is never held
// whole.
template <typename PackRow>
std::string compressRows(int32_t height, size_t rowBytes, PackRow packRow) {
    z_stream z{};
    // Level 1 compresses these pictures nearly as well as the default and
    // several times faster.
    [[maybe_unused]] const int ok = deflateInit(&z, 1);
    assert(ok == Z_OK);
    std::string out;
    std::vector<uint8_t> row(1 + rowBytes);
    std::vector<uint8_t> buffer(1 << 16);
    auto drain = [&](int flush) {
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    for (int32_t y = 0; y < height; ++y) {
        row[0] = 0;
        packRow(y, row.data() + 1);
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The file around the compressed rows; `colours` is the palette (3 bytes a
// colour), empty for an RGB picture.
std::string pngFile(int32_t width, int32_t height, uint8_t depth, const std::string& colours,
                    const std::string& rows) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header += char(depth);
    header += char(colours.empty() ? 2 : 3);  // RGB or palette colours
    header += std::string(3, char(0));        // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header);
    if (!colours.empty()) putChunk(out, "PLTE", colours);
    putChunk(out, "IDAT", rows);
    putChunk(out, "IEND", "");
    return out;
}

}  // namespace

std::string encodePng(const uint8_t* indexes, int32_t width, int32_t height,
                      const uint32_t palette[16]) {
    std::string colours;
    for (int i = 0; i < 16; ++i) putColour(colours, palette[i]);
    const std::string rows =
        compressRows(height, (size_t(width) + 1) / 2, [&](int32_t y, uint8_t* out) {
            packNibbles(indexes + size_t(y) * size_t(width), width, out);
        });
    return pngFile(width, height, 4, colours, rows);
}

std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    auto pixel = [&](int32_t x, int32_t y) {
        return pixels[size_t(y) * size_t(width) + x] & 0xFFFFFF;
    };
    std::map<uint32_t, uint8_t> palette;
    for (uint32_t p : pixels) {
        if (palette.size() > 256) break;
        palette.emplace(p & 0xFFFFFF, 0);
    }
    if (palette.size() > 256) {
        const std::string rows =
            compressRows(height, 3 * size_t(width), [&](int32_t y, uint8_t* out) {
                for (int32_t x = 0; x < width; ++x) {
                    const uint32_t p = pixel(x, y);
                    *out++ = uint8_t(p >> 16);
                    *out++ = uint8_t(p >> 8);
                    *out++ = uint8_t(p);
                }
            });
        return pngFile(width, height, 8, "", rows);
    }
    std::string colours;
    int number = 0;
    for (auto& [rgb, index] : palette) {
        index = uint8_t(number++);
        putColour(colours, rgb);
    }
    const bool nibbles = palette.size() <= 16;
    std::vector<uint8_t> indexes(static_cast<size_t>(width));
    const size_t rowBytes = nibbles ? (size_t(width) + 1) / 2 : size_t(width);
    const std::string rows = compressRows(height, rowBytes, [&](int32_t y, uint8_t* out) {
        uint8_t* to = nibbles ? indexes.data() : out;
        for (int32_t x = 0; x < width; ++x) to[x] = palette.find(pixel(x, y))->second;
        if (nibbles) packNibbles(indexes.data(), width, out);
    });
    return pngFile(width, height, nibbles ? 4 : 8, colours, rows);
}

int16_t writePng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<uint32_t>& pixels) {
    const std::string png = encodePng(width, height, pixels);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written ? 1 : 0;
}
