# The Windows build (cross-compiled with cmake/mingw-w64.cmake, see
# tools/windows/build.sh): one executable with nothing beside it, SDL2 and the
# C and C++ run-time libraries linked in.
find_package(SDL2 REQUIRED CONFIG)
set(SDL2_LIBRARIES SDL2::SDL2-static)
set(SDL2_INCLUDE_DIRS "")
add_link_options(-static -static-libgcc -static-libstdc++)
# GoogleTest from its sources, each test program one test run under Wine.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
# The start's folder chooser, known folders and command line.
target_link_libraries(substations_core PUBLIC ole32 shell32 uuid)
