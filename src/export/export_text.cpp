#include "export/export_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"
#include "platform/utf8_literal.h"

namespace {

// The pictures of the control codes 1 to 31 in the screen font; 0 never
// reaches here, since it ends the text.
constexpr char32_t CONTROL_PICTURES[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t DELETE_PICTURE = U'\u2302';

}  // namespace

std::string shownTextUtf8(std::string_view cp866) {
    std::string out;
    out.reserve(cp866.size() * 2);
    for (char ch : cp866) {
        const uint8_t b = uint8_t(ch);
        const char32_t c = b < 32     ? CONTROL_PICTURES[b]
                           : b == 127 ? DELETE_PICTURE
                                      : cp866ToUnicode(b);
        appendUtf8(out, c);
    }
    return out;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string systemErrorText(int error) {
    const char8_t* text = nullptr;
    switch (error) {
        case ENOENT:
            text = u8"нет такого файла или папки";
            break;
        case EACCES:
        case EPERM:
            text = u8"нет доступа";
            break;
        case EISDIR:
            text = u8"это папка";
            break;
        case ENOTDIR:
            text = u8"часть пути — не папка";
            break;
        case ENOSPC:
            text = u8"на диске нет места";
            break;
        case EROFS:
            text = u8"диск только для чтения";
            break;
        case EIO:
            text = u8"ошибка ввода-вывода";
            break;
        case ENAMETOOLONG:
            text = u8"слишком длинное имя";
            break;
        case EEXIST:
            text = u8"файл уже есть";
            break;
        default:
            return std::strerror(error);
    }
    return u8s(text);
}
