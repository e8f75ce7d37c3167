#pragma once
// What the boxes of the text screen and those of the graphics screen share:
// a message formatted from its printf-style format and measured in lines and
// characters, and the question's answers, typed or clicked on the words of
// its title.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cp866_literal.h"
#include "platform/key_codes.h"
#include "textui/keyboard.h"

// A message or question has at most 257 characters after formatting.
constexpr int MESSAGE_AREA = 258;

struct Message {
    char text[MESSAGE_AREA];
    int16_t lines;
    int16_t longest;
};

// Formats the message, cut to what the area holds, and measures it; a
// format that cannot be formatted gives an empty message.
void formatMessage(Message& m, const char* format, va_list args);

// The number of lines of the text and the length of its longest line. An
// empty text is one line of length 0; a text ending in "\n" ends in an empty line.
void measureMessage(const char* text, int16_t& lines, int16_t& longest);

// The title of a question in either kit; its words answer it.
inline constexpr const auto& QUESTION_TITLE = " Ответьте Д/Н (да/нет) "_cpa;

// The answer that the word standing at `at` in a line of text gives: "Д" and
// "да" yes (KEY_CAPITAL_DE), "Н" and "нет" no (KEY_CAPITAL_EN), any other word
// none (0), as does a place that holds no letter or lies past the line's end.
// A word is a run of Russian letters.
KeyCode answerOfWordAt(std::string_view line, size_t at);

// Whether a key answers a question ("Д", "д", "Н", "н" or Esc), and whether
// the answer is yes.
bool isAnswerKey(KeyCode key);
bool isYesKey(KeyCode key);

// Reads keys from the feed until one answers the question and gives it. A
// key that answers nothing is refused aloud, so that a user on a Latin
// layout hears why the question stays.
KeyCode readAnswer(KeyFeed& feed);
