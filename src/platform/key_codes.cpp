#include "platform/key_codes.h"

#include <array>
#include <cstdlib>

namespace {

// Plain, Alt and Ctrl forms of the named keys; 0 where the key has no such form.
struct KeyForms {
    std::string_view name;
    KeyCode plain, alt, ctrl;
};

constexpr std::array<KeyForms, 25> KEYS = {{
    {"Esc", 27, 256 + 0x01, 0},
    {"Enter", 13, 256 + 0x1C, 10},
    {"Tab", 9, 256 + 0xA5, 256 + 0x94},
    {"BS", 8, 256 + 0x0E, 127},
    {"Space", 32, 0, 0},
    {"lt", '<', 0, 0},
    {"F1", 256 + 0x3B, 256 + 0x68, 256 + 0x5E},
    {"F2", 256 + 0x3C, 256 + 0x69, 256 + 0x5F},
    {"F3", 256 + 0x3D, 256 + 0x6A, 256 + 0x60},
    {"F4", 256 + 0x3E, 256 + 0x6B, 256 + 0x61},
    {"F5", 256 + 0x3F, 256 + 0x6C, 256 + 0x62},
    {"F6", 256 + 0x40, 256 + 0x6D, 256 + 0x63},
    {"F7", 256 + 0x41, 256 + 0x6E, 256 + 0x64},
    {"F8", 256 + 0x42, 256 + 0x6F, 256 + 0x65},
    {"F9", 256 + 0x43, 256 + 0x70, 256 + 0x66},
    {"F10", 256 + 0x44, 256 + 0x71, 256 + 0x67},
    {"Home", 256 + 0x47, 256 + 0x97, 256 + 0x77},
    {"Up", 256 + 0x48, 256 + 0x98, 256 + 0x8D},
    {"PgUp", 256 + 0x49, 256 + 0x99, 256 + 0x84},
    {"Left", 256 + 0x4B, 256 + 0x9B, 256 + 0x73},
    {"Right", 256 + 0x4D, 256 + 0x9D, 256 + 0x74},
    {"End", 256 + 0x4F, 256 + 0x9F, 256 + 0x75},
    {"Down", 256 + 0x50, 256 + 0xA0, 256 + 0x91},
    {"PgDn", 256 + 0x51, 256 + 0xA1, 256 + 0x76},
    {"Ins", 256 + 0x52, 256 + 0xA2, 256 + 0x92},
}};
constexpr KeyForms DEL = {"Del", 256 + 0x53, 256 + 0xA3, 256 + 0x93};
constexpr KeyForms F11 = {"F11", 256 + 0x85, 256 + 0x8B, 256 + 0x89};
constexpr KeyForms F12 = {"F12", 256 + 0x86, 256 + 0x8C, 256 + 0x8A};

const KeyForms* findKey(std::string_view name) {
    for (const auto& k : KEYS) {
        if (k.name == name) return &k;
    }
    for (const KeyForms* k : {&DEL, &F11, &F12}) {
        if (k->name == name) return k;
    }
    return nullptr;
}

bool parseName(std::string_view name, KeyCode& code) {
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos) {
        const long value = std::strtol(std::string(name).c_str(), nullptr, 10);
        if (value < 1 || value > 511) return false;
        code = KeyCode(value);
        return true;
    }
    char modifier = 0;
    if (name.size() > 2 && (name.substr(0, 2) == "a-" || name.substr(0, 2) == "c-")) {
        modifier = name[0];
        name.remove_prefix(2);
    }
    const KeyForms* key = findKey(name);
    if (key == nullptr) return false;
    code = modifier == 'a' ? key->alt : modifier == 'c' ? key->ctrl : key->plain;
    return code != 0;
}

}  // namespace

bool parseKeys(std::string_view text, std::vector<KeyCode>& keys, std::string* error) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            keys.push_back(KeyCode(uint8_t(text[i])));
            ++i;
            continue;
        }
        const size_t end = text.find('>', i);
        KeyCode code = 0;
        if (end == std::string_view::npos || !parseName(text.substr(i + 1, end - i - 1), code)) {
            if (error)
                *error = "unknown key at position " + std::to_string(i) + ": " +
                         std::string(text.substr(i));
            return false;
        }
        keys.push_back(code);
        i = end + 1;
    }
    return true;
}

namespace {
std::string bracketed(std::string_view prefix, std::string_view name) {
    std::string text = "<";
    text.append(prefix);
    text.append(name);
    text += '>';
    return text;
}
}  // namespace

std::string formatKey(KeyCode key) {
    if (key >= 33 && key < 256 && key != '<') return std::string(1, char(key));
    for (const KeyForms* k : {&DEL, &F11, &F12}) {
        if (k->plain == key) return bracketed("", k->name);
        if (k->alt == key) return bracketed("a-", k->name);
        if (k->ctrl == key) return bracketed("c-", k->name);
    }
    for (const auto& k : KEYS) {
        if (k.plain == key) return bracketed("", k.name);
        if (k.alt == key) return bracketed("a-", k.name);
        if (k.ctrl == key) return bracketed("c-", k.name);
    }
    return bracketed("", std::to_string(key));
}
