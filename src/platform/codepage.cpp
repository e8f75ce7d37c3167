#include "platform/codepage.h"

#include <array>

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

namespace {

// Each byte's small letter.
constexpr std::array<uint8_t, 256> FOLDED = [] {
    std::array<uint8_t, 256> folded{};
    for (int b = 0; b < 256; ++b) folded[size_t(b)] = uint8_t(b);
    for (int b = 'A'; b <= 'Z'; ++b) folded[size_t(b)] = uint8_t(b + 0x20);
    for (int b = 0x80; b <= 0x8F; ++b) folded[size_t(b)] = uint8_t(b + 0x20);  // А to П
    for (int b = 0x90; b <= 0x9F; ++b) folded[size_t(b)] = uint8_t(b + 0x50);  // Р to Я
    for (int b = 0xF0; b <= 0xF6; b += 2) folded[size_t(b)] = uint8_t(b + 1);  // Ё Є Ї Ў
    return folded;
}();

}  // namespace

uint8_t foldCp866(uint8_t byte) {
    return FOLDED[byte];
}

char32_t foldCodePoint(char32_t codePoint) {
    const int byte = unicodeToCp866(codePoint);
    return byte < 0 ? codePoint : cp866ToUnicode(FOLDED[size_t(byte)]);
}

char32_t cp866ToUnicode(uint8_t byte) {
    return byte < 0x80 ? char32_t(byte) : CP866_HIGH_HALF[byte - 0x80];
}

int unicodeToCp866(char32_t codePoint) {
    if (codePoint < 0x80) return int(codePoint);
    for (int i = 0; i < 128; ++i) {
        if (CP866_HIGH_HALF[i] == codePoint) return 0x80 + i;
    }
    return -1;
}

std::string cp866ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) appendUtf8(out, cp866ToUnicode(uint8_t(c)));
    return out;
}

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t lead = uint8_t(utf8[i]);
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        if (extra < 0 || i + size_t(extra) >= utf8.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = uint8_t(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

bool utf8ToCp866(std::string_view utf8, std::string& out) {
    out.clear();
    for (char32_t cp : decodeUtf8(utf8)) {
        const int byte = unicodeToCp866(cp);
        if (byte < 0) return false;
        out += char(byte);
    }
    return true;
}
