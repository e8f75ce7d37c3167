#pragma once
// Names on Windows: the file layer's UTF-8 names as the wide-character calls
// take them, and which names Windows can hold as a file of a folder.
#include <string>
#include <string_view>

namespace win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A name Windows keeps as a file in the current folder: not empty, no folder
// or drive in it, none of the characters Windows forbids, no blank or dot at
// its end, and none of the device names (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, CONIN$, CONOUT$, with or without an extension), which would reach
// a device rather than a file.
bool isPlainFileName(std::string_view utf8);

// The C library's error number closest to a Windows error (GetLastError),
// so that callers see the same errors on every system.
int errnoOf(unsigned long error);

// The full path of this program's own executable; empty when the system
// cannot tell.
std::wstring programPath();

}  // namespace win32
