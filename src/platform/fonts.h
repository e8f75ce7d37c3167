#pragma once
// The glyphs of the two screens, converted at build time from the code page
// 866 console fonts: glyph c starts at c * height, one byte a row, bit 7 the
// leftmost pixel.
extern const unsigned char FONT_8X16[256 * 16];
extern const unsigned char FONT_8X8[256 * 8];
