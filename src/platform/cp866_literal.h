#pragma once
// Code page 866 literals. The sources are UTF-8; a Russian text the system
// shows or stores is written with a suffix that converts it at compile time,
// whatever the compiler:
//
//     "Подстанции"_cp    const char* to the code page 866 bytes, NUL-ended
//     " Ответ "_cpa      the same bytes as a const char array (sizeof works)
//     u'Ё'_cp            one code page 866 char
//
// A character that code page 866 has no place for stops the build at that
// literal. Text meant for the desktop (the terminal, the window title) stays
// UTF-8 in u8"" literals.
#include <cstddef>

#include "platform/codepage.h"

namespace cp866_literal {

// Never defined as constexpr: calling it in a constant evaluation makes the
// compiler reject the literal that led there.
void characterNotInCodePage866();
void malformedUtf8InLiteral();

consteval char toCp866(char32_t codePoint) {
    if (codePoint < 0x80) return char(codePoint);
    for (int i = 0; i < 128; ++i) {
        if (CP866_HIGH_HALF[i] == codePoint) return char(0x80 + i);
    }
    characterNotInCodePage866();
    return '?';
}

// A UTF-8 literal converted to code page 866 on construction. The bytes keep
// the literal's own length, so the rest after the converted text is zeros.
template <std::size_t N>
struct Text {
    char bytes[N]{};
    std::size_t length = 0;

    consteval Text(const char (&utf8)[N]) {
        std::size_t i = 0;
        while (i + 1 < N) {
            const unsigned char lead = static_cast<unsigned char>(utf8[i]);
            const int extra = lead < 0x80         ? 0
                              : (lead >> 5) == 6  ? 1
                              : (lead >> 4) == 14 ? 2
                              : (lead >> 3) == 30 ? 3
                                                  : -1;
            if (extra < 0 || i + std::size_t(extra) + 1 >= N) malformedUtf8InLiteral();
            char32_t codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) {
                const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
                if ((next & 0xC0) != 0x80) malformedUtf8InLiteral();
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
            bytes[length++] = toCp866(codePoint);
            i += std::size_t(extra) + 1;
        }
    }
};

template <std::size_t M>
struct Array {
    char bytes[M]{};
};

template <Text T>
inline constexpr auto ARRAY = [] {
    Array<T.length + 1> out;
    for (std::size_t i = 0; i < T.length; ++i) out.bytes[i] = T.bytes[i];
    return out;
}();

}  // namespace cp866_literal

template <cp866_literal::Text T>
consteval const char* operator""_cp() {
    return T.bytes;
}

template <cp866_literal::Text T>
consteval const auto& operator""_cpa() {
    return cp866_literal::ARRAY<T>.bytes;
}

consteval char operator""_cp(char16_t c) {
    return cp866_literal::toCp866(c);
}
