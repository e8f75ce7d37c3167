#pragma once
// A small drawing kit for the sample schemes: it fills the scheme in memory
// record by record and refuses, loudly, whatever the editor itself would
// refuse (two elements on one grid point, a card without its element, a
// label or card line longer than its field), so that the sample data can be
// opened and edited like any scheme drawn by hand.
#include <cstdint>
#include <initializer_list>

#include "scheme/scheme.h"

// Colours of the voltage levels, as the network's drawings have them.
constexpr uint8_t KV110 = 11;  // light cyan
constexpr uint8_t KV35 = 6;    // brown
constexpr uint8_t KV10 = 13;   // light magenta
constexpr uint8_t KV04 = 7;    // grey
constexpr uint8_t EARTH = 10;  // light green
constexpr uint8_t NAMES = 14;  // yellow: names of lines, feeders, transformers

// Element types by what they stand for on our drawings.
enum Symbol : uint8_t {
    KNIFE = 0,         // earthing knife, load switch
    DISCONNECTOR = 2,  // disconnector with its contact
    SEPARATOR = 3,     // separator (disconnector that opens by itself)
    SHORTER = 4,       // short-circuiter
    BREAKER_OPEN = 5,  // breaker, normally open
    BREAKER = 6,       // breaker, closed
    CART_OPEN = 7,     // withdrawable breaker of a switchgear cell, open
    CART = 8,          // withdrawable breaker, closed
    FUSE = 9,
    GROUND = 11,
    NODE = 13,      // connection point
    OUTGOING = 14,  // arrow: the line leaves the drawing
    REACTOR = 16,
    WINDING_STAR = 17,   // transformer winding, star
    WINDING_DELTA = 18,  // transformer winding, delta
    VOLTAGE_TRANSFORMER = 20,
    CURRENT_TRANSFORMER = 21,
};

// Orientations: leads left and right, or up and down.
constexpr uint8_t ACROSS = 0;
constexpr uint8_t DOWN = 1;  // for arrows: pointing down
constexpr uint8_t BACK = 2;  // mirrored: for arrows pointing left
constexpr uint8_t UP = 3;    // for arrows: pointing up

void beginScheme();
void element(uint8_t type, uint8_t orientation, uint8_t colour, int column, int row);
void line(uint8_t colour, int column1, int row1, int column2, int row2);
void bus(uint8_t colour, int column1, int row1, int column2, int row2);
void label(uint8_t colour, int column, int row, const char* text);
void verticalLabel(uint8_t colour, int column, int row, const char* text);
void card(int column, int row, std::initializer_list<const char*> lines);
