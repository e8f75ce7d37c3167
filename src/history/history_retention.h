#pragma once
// How long the history keeps the versions of a file. Every version of the
// last weeks stays; older ones are thinned to the last version of each day
// for a year, and beyond that to the last version of each month. The newest
// version always stays, whatever its age. Records are never thinned: only
// version files go, and their records say so.
//
// The setting is a text of the history folder, "settings.txt", read by a
// person as well: lines "Хранить все версии, дней: 28" and "Затем последнюю
// версию каждого дня, дней: 365" (code page 866 or UTF-8). A line that does
// not give a number keeps the default.
#include <string>
#include <string_view>
#include <vector>

struct Retention {
    int allVersionsDays = 28;
    int dailyVersionsDays = 365;
};

// The settings file's text, with the defaults, as the history folder gets it
// when it is made.
std::string retentionText(const Retention& retention);
// Reads the settings; `badLines` counts the lines that name a setting but
// give no number the setting can take.
Retention parseRetention(std::string_view text, int* badLines = nullptr);

struct VersionTime {
    long long utc;      // when the version was made
    int offsetMinutes;  // the local clock's offset then: a day is a local day
};

// Which of a file's versions, oldest first, stay at the time `now`.
std::vector<bool> versionsToKeep(const std::vector<VersionTime>& versions, long long now,
                                 const Retention& retention);
