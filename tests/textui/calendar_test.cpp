#include "textui/calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, Dates) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"01-01-2024", true},   {"7-3-2024", true},
        {"31-12-1999", true},   {"29-02-2024", true},
        {"29-02-2000", true},   {"29-02-1900", false},
        {"29-02-2023", false},  {"31-04-2024", false},
        {"30-04-2024", true},   {"00-01-2024", false},
        {"01-00-2024", false},  {"01-13-2024", false},
        {"32-01-2024", false},  {"01-01-0000", false},
        {"01-01-24", false},    {"01-01-20245", false},
        {"01-01-2024-", false}, {"-01-2024", false},
        {"010-01-2024", false}, {"", false},
        {"01/01/2024", false},  {"31-01-9999", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidDate(c.text), c.valid) << c.text;
}

TEST(Calendar, Times) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"00:00:00", true},   {"23:59:59", true},  {"9:5:7", true},     {"24:00:00", false},
        {"12:60:00", false},  {"12:00:60", false}, {"12:00", false},    {"12:00:00:", false},
        {"123:00:00", false}, {"", false},         {"12-00-00", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidTime(c.text), c.valid) << c.text;
}
