# The two fonts of the screens come from the public-domain console fonts of
# Debian's console-cyrillic package; they are turned into C++ arrays at build
# time, and none is kept in the repository.
set(FONT_DIR "/usr/share/console-cyrillic" CACHE PATH "Folder of the code page 866 PSF fonts")
set(FONT_8X16 "${FONT_DIR}/866_8x16.psf")
set(FONT_8X8 "${FONT_DIR}/866_8x8.psf")
foreach(font IN ITEMS "${FONT_8X16}" "${FONT_8X8}")
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "Font ${font} is missing: sudo apt-get install console-cyrillic")
  endif()
endforeach()

set(FONT_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated")
set(FONT_SOURCES "${FONT_INCLUDE_DIR}/fonts_data.cpp")
add_custom_command(
  OUTPUT "${FONT_SOURCES}"
  COMMAND "${CMAKE_COMMAND}" -DFONT_8X16=${FONT_8X16} -DFONT_8X8=${FONT_8X8}
          -DOUTPUT=${FONT_SOURCES} -P "${CMAKE_SOURCE_DIR}/cmake/EmbedFonts.cmake"
  DEPENDS "${FONT_8X16}" "${FONT_8X8}" "${CMAKE_SOURCE_DIR}/cmake/EmbedFonts.cmake"
  COMMENT "Converting the console fonts")
