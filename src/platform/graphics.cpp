// Placeholder until the raster layer lands: graphics are never open.
#include "platform/graphics.h"

namespace {
uint8_t pixels[480][640];
}

bool graphicsActive() { return false; }
const uint8_t* frameBuffer() { return &pixels[0][0]; }
int frameWidth() { return 640; }
int frameHeight() { return 480; }
