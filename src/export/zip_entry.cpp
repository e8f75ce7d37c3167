// The archive is read from its end: the end record names the central
// directory, whose records name every file, its sizes and where its local
// record stands. A replacement writes the files again in the order they
// stand, each as it was but the one replaced, then the directory with the
// new places and sizes.
#include "export/zip_entry.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t DESCRIPTOR_SIGNATURE = 0x08074b50;
constexpr uint16_t DATA_DESCRIPTOR = 8;  // flag: sizes and CRC after the data
constexpr uint16_t DEFLATED = 8;
constexpr size_t LOCAL_SIZE = 30, CENTRAL_SIZE = 46, END_SIZE = 22;

uint32_t get(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + size_t(i)]);
    return v;
}

void set(std::string& s, size_t at, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i, v >>= 8) s[at + size_t(i)] = char(v & 0xFF);
}

struct Entry {
    size_t central, centralLength;  // its record in the directory
    size_t local, end;              // its local record, data and descriptor
    size_t data;                    // where its data begin
    uint16_t flags, method;
    uint32_t compressed, size;
    std::string name;
};

struct Archive {
    std::vector<Entry> entries;  // in the directory's order
    size_t directory = 0, end = 0;
};

bool inside(const std::string& zip, size_t at, size_t length) {
    return at <= zip.size() && length <= zip.size() - at;
}

bool readArchive(const std::string& zip, Archive& a) {
    if (zip.size() < END_SIZE) return false;
    size_t end = zip.size() - END_SIZE;
    const size_t lowest = zip.size() > END_SIZE + 65535 ? zip.size() - END_SIZE - 65535 : 0;
    while (get(zip, end, 4) != END_SIGNATURE) {
        if (end == lowest) return false;
        --end;
    }
    const uint32_t count = get(zip, end + 10, 2);
    const uint32_t length = get(zip, end + 12, 4), offset = get(zip, end + 16, 4);
    // One disk, no zip64.
    if (get(zip, end + 4, 4) != 0 || get(zip, end + 8, 2) != count || offset == 0xFFFFFFFF ||
        !inside(zip, offset, length) || offset + length > end)
        return false;
    a.directory = offset;
    a.end = end;
    size_t at = offset;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inside(zip, at, CENTRAL_SIZE) || get(zip, at, 4) != CENTRAL_SIGNATURE) return false;
        Entry e{};
        e.central = at;
        e.flags = uint16_t(get(zip, at + 8, 2));
        e.method = uint16_t(get(zip, at + 10, 2));
        e.compressed = get(zip, at + 20, 4);
        e.size = get(zip, at + 24, 4);
        const size_t name = get(zip, at + 28, 2), extra = get(zip, at + 30, 2),
                     comment = get(zip, at + 32, 2);
        e.local = get(zip, at + 42, 4);
        e.centralLength = CENTRAL_SIZE + name + extra + comment;
        if (!inside(zip, at, e.centralLength) || !inside(zip, e.local, LOCAL_SIZE) ||
            get(zip, e.local, 4) != LOCAL_SIGNATURE || e.local >= offset)
            return false;
        e.name = zip.substr(at + CENTRAL_SIZE, name);
        e.data = e.local + LOCAL_SIZE + get(zip, e.local + 26, 2) + get(zip, e.local + 28, 2);
        e.end = e.data + e.compressed;
        if (e.flags & DATA_DESCRIPTOR)
            e.end += inside(zip, e.end, 4) && get(zip, e.end, 4) == DESCRIPTOR_SIGNATURE ? 16 : 12;
        if (e.end > offset) return false;
        a.entries.push_back(e);
        at += e.centralLength;
    }
    return true;
}

const Entry* find(const Archive& a, const std::string& name) {
    for (const Entry& e : a.entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

int16_t readZipEntry(const std::string& zip, const std::string& name, std::string& content) {
    Archive a;
    const Entry* e = readArchive(zip, a) ? find(a, name) : nullptr;
    if (e == nullptr) return 0;
    if (e->method != DEFLATED) {
        content = zip.substr(e->data, e->compressed);
        return e->method == 0;
    }
    content.assign(e->size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + e->data));
    z.avail_in = e->compressed;
    z.next_out = reinterpret_cast<Bytef*>(content.data());
    z.avail_out = uInt(content.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END && z.total_out == e->size;
}

int16_t replaceZipEntry(std::string& zip, const std::string& name, const std::string& content) {
    Archive a;
    const Entry* target = readArchive(zip, a) ? find(a, name) : nullptr;
    if (target == nullptr) return 0;
    std::string packed(compressBound(uLong(content.size())) + 16, '\0');
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    const int result = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) return 0;
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())));

    // The files in the order they stand.
    std::vector<const Entry*> standing;
    for (const Entry& e : a.entries) standing.push_back(&e);
    std::sort(standing.begin(), standing.end(),
              [](const Entry* x, const Entry* y) { return x->local < y->local; });
    std::string out;
    std::vector<size_t> places(a.entries.size());
    for (const Entry* e : standing) {
        places[size_t(e - a.entries.data())] = out.size();
        if (e != target) {
            out.append(zip, e->local, e->end - e->local);
            continue;
        }
        const size_t header = out.size();
        out.append(zip, e->local, e->data - e->local);
        set(out, header + 6, 2, e->flags & ~DATA_DESCRIPTOR);
        set(out, header + 8, 2, DEFLATED);
        set(out, header + 14, 4, crc);
        set(out, header + 18, 4, uint32_t(packed.size()));
        set(out, header + 22, 4, uint32_t(content.size()));
        out += packed;
    }
    const size_t directory = out.size();
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const Entry& e = a.entries[i];
        const size_t record = out.size();
        out.append(zip, e.central, e.centralLength);
        set(out, record + 42, 4, uint32_t(places[i]));
        if (&e != target) continue;
        set(out, record + 8, 2, e.flags & ~DATA_DESCRIPTOR);
        set(out, record + 10, 2, DEFLATED);
        set(out, record + 16, 4, crc);
        set(out, record + 20, 4, uint32_t(packed.size()));
        set(out, record + 24, 4, uint32_t(content.size()));
    }
    const size_t end = out.size();
    out.append(zip, a.end, std::string::npos);
    set(out, end + 12, 4, uint32_t(end - directory));
    set(out, end + 16, 4, uint32_t(directory));
    zip = std::move(out);
    return 1;
}
