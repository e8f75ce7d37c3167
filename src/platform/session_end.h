#pragma once
// The saves to make at once when the system ends the session by force: the
// program is then given no time to leave screen by screen as on Esc, and may
// be ended as soon as the window has answered. Each screen that holds data
// not yet written names, while it is open, the call that writes it; the
// window back-end runs them all, the newest first, before it answers.
using SessionSave = void (*)();

void pushSessionSave(SessionSave save);
void popSessionSave();
// Runs every save that is registered now. The program then still leaves as
// on Esc when the system lets it.
void saveForSessionEnd();
