// The PNG writer: a signature and four chunks (header, palette, the
// compressed rows, end), each chunk its length, type, data and the CRC-32 of
// type and data. The rows are packed two pixels to a byte, each after a
// filter byte of 0 (none): the pictures are long runs of the background,
// which deflate takes well without a filter.
#include "export/png_writer.h"

#include <zlib.h>

#include <cassert>
#include <vector>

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

// The rows, filtered and packed, deflated row by row so that the packed
// picture is never held whole.
std::string compressRows(const uint8_t* indexes, int32_t width, int32_t height) {
    z_stream z{};
    // Level 1 compresses these pictures nearly as well as the default and
    // several times faster.
    [[maybe_unused]] const int ok = deflateInit(&z, 1);
    assert(ok == Z_OK);
    std::string out;
    std::vector<uint8_t> row(1 + (size_t(width) + 1) / 2);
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
        const uint8_t* src = indexes + size_t(y) * size_t(width);
        row[0] = 0;
        for (int32_t x = 0; x < width; x += 2) {
            const uint8_t right = x + 1 < width ? src[x + 1] & 15 : 0;
            row[1 + x / 2] = uint8_t((src[x] & 15) << 4 | right);
        }
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string encodePng(const uint8_t* indexes, int32_t width, int32_t height,
                      const uint32_t palette[16]) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header += char(4);                  // bit depth
    header += char(3);                  // palette colours
    header += std::string(3, char(0));  // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header);
    std::string colours;
    for (int i = 0; i < 16; ++i) {
        colours += char(palette[i] >> 16);
        colours += char(palette[i] >> 8);
        colours += char(palette[i]);
    }
    putChunk(out, "PLTE", colours);
    putChunk(out, "IDAT", compressRows(indexes, width, height));
    putChunk(out, "IEND", "");
    return out;
}
