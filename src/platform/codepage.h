#pragma once
// Code page 866 is the system's only text encoding. These conversions are
// used at the edges only: typed text, file names handed to the file system
// and to other programs, the window title and the credit line.
#include <cstdint>
#include <string>
#include <string_view>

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
