#pragma once
// Text meant for the desktop (the window title, the terminal, the dialogs of
// the system, the exporter's messages and files) stays UTF-8, written as
// u8"" literals; the calls that take it take char text. u8s gives a u8""
// literal's bytes as that, unchanged.
inline const char* u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}
