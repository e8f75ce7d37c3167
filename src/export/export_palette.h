#pragma once
// The colours of an exported picture, as 0xRRGGBB per palette number.
#include <cstdint>

#include "export/export_options.h"

// The screen's 16 colours: the background 0 is black.
constexpr uint32_t SCREEN_PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// For paper: the background is white, white strokes are black, and every
// other colour keeps its hue but is dark enough to stand out on white (the
// bright yellow in which the editor draws by default becomes a dark ochre).
constexpr uint32_t PRINT_PALETTE[16] = {0xFFFFFF, 0x000080, 0x006400, 0x006B6B, 0x8B0000, 0x800080,
                                        0x8B4500, 0x404040, 0x707070, 0x0000CD, 0x1E7B1E, 0x007C7C,
                                        0xC00000, 0xA000A0, 0x7A5C00, 0x000000};

inline const uint32_t* paletteOf(ExportPalette palette) {
    return palette == ExportPalette::Print ? PRINT_PALETTE : SCREEN_PALETTE;
}
