#pragma once
// The end of every vector picture: Cairo writes into a string, and the
// picture counts only when neither the drawing nor the surface failed.
#include <cairo.h>

#include <cstdint>
#include <string>

// A Cairo write function that appends to the std::string `closure` points to.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length);

// Destroys `cr`, finishes and destroys `surface`; 1, or 0 with the reason.
int16_t finishCairoOutput(cairo_surface_t* surface, cairo_t* cr, std::string& error);
