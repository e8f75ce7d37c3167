# Reads two PSF1 fonts and writes them as the arrays FONT_8X16 and FONT_8X8,
# 256 glyphs each, glyph index = code page 866 code, one byte a glyph row.
function(embed_psf path height name out_var)
  file(READ "${path}" hex HEX)
  string(SUBSTRING "${hex}" 0 4 magic)
  string(SUBSTRING "${hex}" 6 2 size_hex)
  math(EXPR size "0x${size_hex}")
  if(NOT magic STREQUAL "3604" OR NOT size EQUAL height)
    message(FATAL_ERROR "${path} is not a PSF1 font of 8 x ${height} glyphs")
  endif()
  math(EXPR length "256 * ${height} * 2")
  string(SUBSTRING "${hex}" 8 ${length} glyphs)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyphs "${glyphs}")
  set(${out_var} "extern const unsigned char ${name}[256 * ${height}] = {${glyphs}};\n" PARENT_SCOPE)
endfunction()

embed_psf("${FONT_8X16}" 16 FONT_8X16 text16)
embed_psf("${FONT_8X8}" 8 FONT_8X8 text8)
file(WRITE "${OUTPUT}" "// Generated from the console-cyrillic fonts; do not edit.\n${text16}${text8}")
