#pragma once
// The Russian alphabet, all 33 letters in their order, each capital and small
// letter as UTF-8 text and with its code in code page 866, written out from
// the alphabet and the code page's chart, never from the program's tables:
// the tests judge those tables against it whole. Ё stands in the alphabet
// after Е and in the code page apart from the rest, at 0xF0 and 0xF1.
#include <cstdint>

struct RussianLetter {
    const char* capital;  // UTF-8
    const char* small;    // UTF-8
    uint8_t capitalCode;  // code page 866
    uint8_t smallCode;
};

inline constexpr RussianLetter RUSSIAN_ALPHABET[33] = {
    {"А", "а", 0x80, 0xA0}, {"Б", "б", 0x81, 0xA1}, {"В", "в", 0x82, 0xA2},
    {"Г", "г", 0x83, 0xA3}, {"Д", "д", 0x84, 0xA4}, {"Е", "е", 0x85, 0xA5},
    {"Ё", "ё", 0xF0, 0xF1}, {"Ж", "ж", 0x86, 0xA6}, {"З", "з", 0x87, 0xA7},
    {"И", "и", 0x88, 0xA8}, {"Й", "й", 0x89, 0xA9}, {"К", "к", 0x8A, 0xAA},
    {"Л", "л", 0x8B, 0xAB}, {"М", "м", 0x8C, 0xAC}, {"Н", "н", 0x8D, 0xAD},
    {"О", "о", 0x8E, 0xAE}, {"П", "п", 0x8F, 0xAF}, {"Р", "р", 0x90, 0xE0},
    {"С", "с", 0x91, 0xE1}, {"Т", "т", 0x92, 0xE2}, {"У", "у", 0x93, 0xE3},
    {"Ф", "ф", 0x94, 0xE4}, {"Х", "х", 0x95, 0xE5}, {"Ц", "ц", 0x96, 0xE6},
    {"Ч", "ч", 0x97, 0xE7}, {"Ш", "ш", 0x98, 0xE8}, {"Щ", "щ", 0x99, 0xE9},
    {"Ъ", "ъ", 0x9A, 0xEA}, {"Ы", "ы", 0x9B, 0xEB}, {"Ь", "ь", 0x9C, 0xEC},
    {"Э", "э", 0x9D, 0xED}, {"Ю", "ю", 0x9E, 0xEE}, {"Я", "я", 0x9F, 0xEF},
};
