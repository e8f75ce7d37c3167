# The web page: the program built by emscripten into substations.html, its
# script and its WebAssembly, with SDL2 built from Debian's source package
# (web/build.sh passes its install folder as SUBSTATIONS_WEB_SDL2).
set(SUBSTATIONS_WEB_SDL2 "" CACHE PATH "SDL2 built for emscripten (its install folder)")
if(NOT EXISTS "${SUBSTATIONS_WEB_SDL2}/lib/libSDL2.a")
  message(FATAL_ERROR "SDL2 for emscripten is missing; build the page with web/build.sh")
endif()
set(SDL2_INCLUDE_DIRS "${SUBSTATIONS_WEB_SDL2}/include/SDL2")
set(SDL2_LIBRARIES "${SUBSTATIONS_WEB_SDL2}/lib/libSDL2.a")
set(CMAKE_EXECUTABLE_SUFFIX ".html")

function(substations_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  # Every wait of the program (a key, a tone, the storage answering a save)
  # hands the page back to the browser and resumes where it was: Asyncify.
  target_link_options(${target} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -sMINIFY_HTML=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=substations_sdl_runtime "--js-library=${web}/library.js" -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8
    "--shell-file=${web}/page.html" "--pre-js=${web}/data.js" "--pre-js=${web}/history.js"
    "--pre-js=${web}/zip.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/page.html" "${web}/data.js"
    "${web}/history.js" "${web}/zip.js" "${web}/library.js")
endfunction()

# The full redraw benchmark in the page (bench/web_page_bench.py); built only
# when asked for by name.
function(substations_web_redraw_timing)
  add_executable(redraw_timing EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/redraw_timing.cpp)
  target_include_directories(redraw_timing PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(redraw_timing PRIVATE substations_core)
  target_link_options(redraw_timing PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
    -sMINIFY_HTML=0)
endfunction()
