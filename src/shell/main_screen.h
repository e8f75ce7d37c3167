#pragma once
// The program's home screen: the substation register and the instruction
// list side by side, and the key loop from which every other screen is
// reached.
#include <cstdint>

#include "platform/key_codes.h"
#include "textui/help_line.h"

constexpr int16_t ROWS_PER_COLUMN = 18;
constexpr int16_t STATION_COLUMNS = 2;

// 0 while the substation panel is active, 1 for the instruction panel.
extern int16_t activePanel;

// Runs the program: start-up, the key loop, the exit. Returns the exit
// status: 0, or EXIT_SAVE_FAILED when the register could not be written at
// exit or a scheme could not be written during the run.
int runProgram();
constexpr int EXIT_SAVE_FAILED = 3;

void drawMainScreen();
void drawScreenFrame();
void drawStationPanel();
void drawInstructionPanel();
void toggleCursorBar();
void resetListPositions();

// The view fields of a list and what a key does to them.
struct ListView {
    int16_t count, firstVisible, cursor, visibleRows;
};
struct ListMove {
    ListView view;
    bool redraw;  // firstVisible changed, or the key always redraws
};
ListMove moveStationBar(ListView view, KeyCode key);
ListMove moveInstructionBar(ListView view, KeyCode key);
