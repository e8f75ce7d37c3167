#include "textui/calendar.h"

namespace {

// Reads between minDigits and maxDigits decimal digits at p, advancing it.
bool readNumber(const char*& p, int minDigits, int maxDigits, int& value) {
    value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < maxDigits) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    return digits >= minDigits;
}

bool expect(const char*& p, char separator) {
    if (*p != separator) return false;
    ++p;
    return true;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month, int year) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

}  // namespace

bool isValidDate(const char* text) {
    if (text == nullptr) return false;
    const char* p = text;
    int day, month, year;
    if (!readNumber(p, 1, 2, day) || !expect(p, '-') || !readNumber(p, 1, 2, month) ||
        !expect(p, '-') || !readNumber(p, 4, 4, year) || *p != '\0')
        return false;
    if (year < 1 || month < 1 || month > 12) return false;
    return day >= 1 && day <= daysInMonth(month, year);
}

bool isValidTime(const char* text) {
    if (text == nullptr) return false;
    const char* p = text;
    int hours, minutes, seconds;
    if (!readNumber(p, 1, 2, hours) || !expect(p, ':') || !readNumber(p, 1, 2, minutes) ||
        !expect(p, ':') || !readNumber(p, 1, 2, seconds) || *p != '\0')
        return false;
    return hours <= 23 && minutes <= 59 && seconds <= 59;
}
