#include "export/cairo_output.h"

#include "platform/utf8_literal.h"

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int16_t finishCairoOutput(cairo_surface_t* surface, cairo_t* cr, std::string& error) {
    const cairo_status_t drawing = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status =
        drawing != CAIRO_STATUS_SUCCESS ? drawing : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string(u8s(u8"рисунок не получился: ")) + cairo_status_to_string(status);
        return 0;
    }
    return 1;
}
