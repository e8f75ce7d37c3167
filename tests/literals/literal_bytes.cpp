// The code page 866 bytes of the literal suffixes, checked against the byte
// values written out by hand. Built by every compiler the program is built
// with (GCC, Clang, the web build), so that each shows the same screens and
// writes the same files. Prints each mismatch and exits non-zero.
#include <cstdio>
#include <cstring>

#include "platform/cp866_literal.h"

namespace {

struct Case {
    const char* name;
    const char* text;
    const char* bytes;
};

// Every region of the code page: capitals, а to п, р to я, Ё and ё, the box
// drawing block, the signs at the top, and ASCII beside them.
const Case CASES[] = {
    {"capitals", "АБВЖЗИЙОПРСЯ"_cp, "\x80\x81\x82\x86\x87\x88\x89\x8E\x8F\x90\x91\x9F"},
    {"small a to p", "абвжзийоп"_cp, "\xA0\xA1\xA2\xA6\xA7\xA8\xA9\xAE\xAF"},
    {"small r to ya", "рстуфхцчшщъыьэюя"_cp,
     "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"},
    {"yo", "Ёё"_cp, "\xF0\xF1"},
    {"box drawing", "┌─┐│└┘╔═╗║╚╝░▒▓█▄▌▐▀"_cp,
     "\xDA\xC4\xBF\xB3\xC0\xD9\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF"},
    {"signs", "°∙·√№¤■\u00A0"_cp, "\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
    {"mixed with ASCII", "ПС 110/10 Т-1 яч.12"_cp, "\x8F\x91 110/10 \x92-1 \xEF\xE7.12"},
    {"joined pieces",
     "Схема "
     "ПС"_cp,
     "\x91\xE5\xA5\xAC\xA0 \x8F\x91"},
    {"escapes kept", "Д/Н\n\t~CR~"_cp, "\x84/\x8D\n\t~CR~"},
};

constexpr const auto& ARRAY = " Ответ "_cpa;
static_assert(sizeof ARRAY == 8, "an array literal counts code page 866 bytes");
static_assert(u'Ё'_cp == '\xF0' && u'я'_cp == '\xEF' && u'A'_cp == 'A');

}  // namespace

int main() {
    int failed = 0;
    for (const Case& c : CASES) {
        if (std::strcmp(c.text, c.bytes) != 0) {
            std::printf("%s: got", c.name);
            for (const char* p = c.text; *p; ++p)
                std::printf(" %02X", unsigned(static_cast<unsigned char>(*p)));
            std::printf("\n");
            ++failed;
        }
    }
    if (std::strcmp(ARRAY, " \x8E\xE2\xA2\xA5\xE2 ") != 0) {
        std::printf("array literal: wrong bytes\n");
        ++failed;
    }
    std::printf("%d of %d literals right\n", int(sizeof CASES / sizeof CASES[0]) + 1 - failed,
                int(sizeof CASES / sizeof CASES[0]) + 1);
    return failed == 0 ? 0 : 1;
}
