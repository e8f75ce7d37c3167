#pragma once
// The Russian alphabet, all 33 letters in their order, each capital and small
// letter as UTF-8 text and with its code in code page 866, written out from
// the alphabet and the code page's chart, never from the program's tables:
// the tests judge those tables against it whole. Ё stands in the alphabet
// after Е and in the code page apart from the rest, at 0xF0 and 0xF1.
#include <cstdint>

struct RussianLetter {
    const char8_t* capital;
    const char8_t* small;
    uint8_t capitalCode;  // code page 866
    uint8_t smallCode;
};

inline constexpr RussianLetter RUSSIAN_ALPHABET[33] = {
    {u8"А", u8"а", 0x80, 0xA0}, {u8"Б", u8"б", 0x81, 0xA1}, {u8"В", u8"в", 0x82, 0xA2},
    {u8"Г", u8"г", 0x83, 0xA3}, {u8"Д", u8"д", 0x84, 0xA4}, {u8"Е", u8"е", 0x85, 0xA5},
    {u8"Ё", u8"ё", 0xF0, 0xF1}, {u8"Ж", u8"ж", 0x86, 0xA6}, {u8"З", u8"з", 0x87, 0xA7},
    {u8"И", u8"и", 0x88, 0xA8}, {u8"Й", u8"й", 0x89, 0xA9}, {u8"К", u8"к", 0x8A, 0xAA},
    {u8"Л", u8"л", 0x8B, 0xAB}, {u8"М", u8"м", 0x8C, 0xAC}, {u8"Н", u8"н", 0x8D, 0xAD},
    {u8"О", u8"о", 0x8E, 0xAE}, {u8"П", u8"п", 0x8F, 0xAF}, {u8"Р", u8"р", 0x90, 0xE0},
    {u8"С", u8"с", 0x91, 0xE1}, {u8"Т", u8"т", 0x92, 0xE2}, {u8"У", u8"у", 0x93, 0xE3},
    {u8"Ф", u8"ф", 0x94, 0xE4}, {u8"Х", u8"х", 0x95, 0xE5}, {u8"Ц", u8"ц", 0x96, 0xE6},
    {u8"Ч", u8"ч", 0x97, 0xE7}, {u8"Ш", u8"ш", 0x98, 0xE8}, {u8"Щ", u8"щ", 0x99, 0xE9},
    {u8"Ъ", u8"ъ", 0x9A, 0xEA}, {u8"Ы", u8"ы", 0x9B, 0xEB}, {u8"Ь", u8"ь", 0x9C, 0xEC},
    {u8"Э", u8"э", 0x9D, 0xED}, {u8"Ю", u8"ю", 0x9E, 0xEE}, {u8"Я", u8"я", 0x9F, 0xEF},
};
