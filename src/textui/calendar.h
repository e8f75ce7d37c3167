#pragma once
// Checks of the dates and times that the date and time prompts take.
//
// A date is "DD-MM-YYYY": day and month of one or two digits, the year of
// exactly four, separated by "-" and nothing else around them ("7-3-2024"
// and "07-03-2024" are the same date). The day must exist in that month of
// the Gregorian calendar: 29-02 only in leap years (every fourth year, but
// not the full centuries other than every fourth one). Years 0001 to 9999.
//
// A time is "HH:MM:SS": hours, minutes and seconds of one or two digits each,
// separated by ":", hours 0 to 23, minutes and seconds 0 to 59.

bool isValidDate(const char* text);
bool isValidTime(const char* text);
