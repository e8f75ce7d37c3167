#include "textui/message_text.h"

#include <algorithm>
#include <cstdio>

void formatMessage(Message& m, const char* format, va_list args) {
    if (std::vsnprintf(m.text, sizeof m.text, format, args) < 0) m.text[0] = '\0';
    measureMessage(m.text, m.lines, m.longest);
}

void measureMessage(const char* text, int16_t& lines, int16_t& longest) {
    lines = 1;
    longest = 0;
    int16_t current = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            longest = std::max(longest, current);
            if (*p == '\0') break;
            ++lines;
            current = 0;
        } else {
            ++current;
        }
    }
}

namespace {

constexpr int16_t NO_ANSWER_HZ = 261, NO_ANSWER_MS = 50;

}  // namespace

KeyCode answerOfWordAt(std::string_view line, size_t at) {
    auto letter = [line](size_t i) {
        if (i >= line.size()) return false;
        const uint8_t c = uint8_t(line[i]);
        return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
    };
    if (!letter(at)) return KeyCode(0);
    size_t from = at, to = at;
    while (from > 0 && letter(from - 1)) --from;
    while (letter(to + 1)) ++to;
    const std::string_view word = line.substr(from, to - from + 1);
    if (word == "Д"_cp || word == "да"_cp) return KEY_CAPITAL_DE;
    if (word == "Н"_cp || word == "нет"_cp) return KEY_CAPITAL_EN;
    return KeyCode(0);
}

bool isAnswerKey(KeyCode key) {
    return key == KEY_ESC || isYesKey(key) || key == KEY_CAPITAL_EN || key == KEY_SMALL_EN;
}

bool isYesKey(KeyCode key) {
    return key == KEY_CAPITAL_DE || key == KEY_SMALL_DE;
}

KeyCode readAnswer(KeyFeed& feed) {
    for (;;) {
        const KeyCode key = feed.next();
        if (isAnswerKey(key)) return key;
        beep(NO_ANSWER_HZ, NO_ANSWER_MS);
    }
}
