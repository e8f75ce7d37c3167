#pragma once
// Undo and redo in the editor: the scheme's tables as they were before and
// after each command that changed them, kept while the editor is open.
#include <cstdint>

#include "platform/key_codes.h"

// How many commands can be undone; older ones are forgotten.
constexpr int HISTORY_STEPS = 200;

// Empties the history: the scheme just read has nothing to undo or redo.
void startHistory();
// Frees the history when the editor closes.
void endHistory();

// Called around every command: the tables before it, then the step that it
// made, if it changed them. A new step forgets what was undone.
void rememberScheme();
void recordChange();

// 1 for the keys that undo (Ctrl-Z) and redo (Ctrl-Y, Ctrl-Shift-Z).
int16_t isHistoryKey(KeyCode key);
// Undoes or redoes one step and redraws the scheme; with no step to take it
// beeps and changes nothing.
void historyCommand(KeyCode key);

// The steps that can be undone and redone now.
int undoSteps();
int redoSteps();
