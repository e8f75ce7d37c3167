// PNG without zlib. The image data go into a zlib stream of one deflate
// block with the fixed Huffman codes: runs repeated from earlier data are
// found through a hash of their first three bytes and written as
// (length, distance) pairs, everything else as literals. Screens of a few
// colours and long runs shrink well below a tenth of their size that way.
// Every chunk carries the CRC-32 of its type and data, the stream the
// Adler-32 of the data.
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {

const std::array<uint32_t, 256> CRC_TABLE = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

uint32_t crc32(const uint8_t* data, size_t length) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) c = CRC_TABLE[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBig32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// Deflate's bit order: values go in from the least significant bit, Huffman
// codes from their most significant bit.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    void code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1);
    }
    void flush() {
        if (used_) out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

  private:
    void bit(uint32_t b) {
        current_ |= uint8_t(b << used_);
        if (++used_ == 8) flush();
    }
    std::vector<uint8_t>& out_;
    uint8_t current_ = 0;
    int used_ = 0;
};

void literalOrLength(BitWriter& w, int symbol) {
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

constexpr int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, int length, int distance) {
    int l = 28;
    while (LENGTH_BASE[l] > length) --l;
    literalOrLength(w, 257 + l);
    w.bits(uint32_t(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 29;
    while (DISTANCE_BASE[d] > distance) --d;
    w.code(uint32_t(d), 5);
    w.bits(uint32_t(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

}  // namespace

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data) {
    constexpr int WINDOW = 32768;
    constexpr int MAX_MATCH = 258;
    constexpr int HASH_SIZE = 1 << 15;
    constexpr int CHAIN_STEPS = 64;
    std::vector<uint8_t> out = {0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes

    std::vector<int> head(HASH_SIZE, -1);
    std::vector<int> previous(data.size(), -1);
    const int n = int(data.size());
    auto hashAt = [&](int i) {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (HASH_SIZE - 1);
    };
    auto insert = [&](int i) {
        if (i + 2 >= n) return;
        const int h = hashAt(i);
        previous[i] = head[h];
        head[h] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLength = 0;
        int bestDistance = 0;
        if (i + 2 < n) {
            int candidate = head[hashAt(i)];
            for (int steps = 0; candidate >= 0 && i - candidate <= WINDOW && steps < CHAIN_STEPS;
                 ++steps) {
                int length = 0;
                const int limit = std::min(MAX_MATCH, n - i);
                while (length < limit && data[candidate + length] == data[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                    if (length == limit) break;
                }
                candidate = previous[candidate];
            }
        }
        if (bestLength >= 3) {
            match(w, bestLength, bestDistance);
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            literalOrLength(w, data[i]);
            insert(i);
            ++i;
        }
    }
    literalOrLength(w, 256);  // end of block
    w.flush();
    putBig32(out, adler32(data));
    return out;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint32_t>& pixels) {
    std::map<uint32_t, int> palette;
    for (uint32_t p : pixels) {
        if (palette.size() > 256) break;
        palette.emplace(p & 0xFFFFFF, 0);
    }
    const bool indexed = palette.size() <= 256;
    std::vector<uint8_t> colours;
    if (indexed) {
        int index = 0;
        for (auto& [rgb, number] : palette) {
            number = index++;
            colours.insert(colours.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        }
    }

    // Each row: filter type 0, then the pixels' indices or their R, G, B.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (1 + (indexed ? 1 : 3) * size_t(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x] & 0xFFFFFF;
            if (indexed) {
                raw.push_back(uint8_t(palette[p]));
            } else {
                raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        }
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    // 8 bits, palette or RGB, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, uint8_t(indexed ? 3 : 2), 0, 0, 0});
    putChunk(png, "IHDR", header);
    if (indexed) putChunk(png, "PLTE", colours);
    putChunk(png, "IDAT", zlibCompress(raw));
    putChunk(png, "IEND", {});
    return png;
}

int16_t writePng(const std::string& path, int width, int height,
                 const std::vector<uint32_t>& pixels) {
    const std::vector<uint8_t> png = encodePng(width, height, pixels);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written ? 1 : 0;
}
