#pragma once
// Code page 866 is the system's only text encoding. These conversions are
// used at the edges only: typed text, file names handed to the file system
// and to other programs, the window title and the credit line.
#include <cstdint>
#include <string>
#include <string_view>

// Code page 866 from 0x80 up: Cyrillic capitals, small letters а to п, the
// box-drawing block, small letters р to я, and the extra letters and signs.
inline constexpr char32_t CP866_HIGH_HALF[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

// The Unicode code point of a code page 866 byte. Bytes below 0x80 are ASCII.
char32_t cp866ToUnicode(uint8_t byte);

// The code page 866 byte of a code point, or -1 when the code page has none.
// Control characters map to themselves.
int unicodeToCp866(char32_t codePoint);

std::string cp866ToUtf8(std::string_view text);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Converts UTF-8 to code page 866. A character the code page cannot hold, or
// a malformed sequence, makes the conversion fail (result false).
bool utf8ToCp866(std::string_view utf8, std::string& out);

// Splits UTF-8 text into code points; a malformed sequence gives U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

// A letter without its case: the capitals of code page 866 (Latin A to Z,
// Cyrillic А to Я, Ё, Є, Ї and Ў) become their small letters, every other
// byte stays. The system's one folding of case, for the data folder's names,
// the locks' keys and the panel's type-ahead alike.
uint8_t foldCp866(uint8_t byte);
// The same for a code point: one that code page 866 holds is folded as its
// byte is; any other stays as it is.
char32_t foldCodePoint(char32_t codePoint);
