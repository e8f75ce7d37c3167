# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, whose libstdc++ has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Libraries built for Windows (SDL2, zlib) live under this prefix.
if(NOT MINGW_PREFIX)
  set(MINGW_PREFIX "$ENV{MINGW_PREFIX}")
endif()
# Cairo and what it needs (tools/windows/build.sh --with-cairo) have a prefix
# of their own, beside it.
if(NOT MINGW_CAIRO_PREFIX)
  set(MINGW_CAIRO_PREFIX "$ENV{MINGW_CAIRO_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${MINGW_PREFIX} ${MINGW_CAIRO_PREFIX})
# pkg-config finds only what was built for Windows, never the host's.
if(MINGW_CAIRO_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${MINGW_CAIRO_PREFIX}/lib/pkgconfig:${MINGW_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "${MINGW_PREFIX}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run under Wine in the tests.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
