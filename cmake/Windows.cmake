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

# A program's resources: its icon (drawn by tools/make_icon, packed by
# tools/windows/build.sh), its version information and its manifest. The
# version information describes it by WINDOWS_FILE_DESCRIPTION, where set.
set(SUBSTATIONS_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico), made by tools/windows/build.sh")
function(add_windows_resources target)
  if(NOT WINDOWS_FILE_DESCRIPTION)
    set(WINDOWS_FILE_DESCRIPTION "Схемы электроподстанций: реестр и однолинейные схемы")
  endif()
  set(WINDOWS_PROGRAM "${target}")
  string(REPLACE "substations-" "" WINDOWS_ASSEMBLY "${target}")
  string(REPLACE "substations" "Schemes" WINDOWS_ASSEMBLY "${WINDOWS_ASSEMBLY}")
  if(NOT SUBSTATIONS_WINDOWS_ICON)
    message(WARNING "No icon (SUBSTATIONS_WINDOWS_ICON): ${target} is built without icon, version and manifest")
    return()
  endif()
  enable_language(RC)
  set(WINDOWS_ICON "${SUBSTATIONS_WINDOWS_ICON}")
  set(WINDOWS_MANIFEST "${CMAKE_BINARY_DIR}/${target}.manifest")
  # Windows counts versions in four parts.
  set(WINDOWS_VERSION "${PROJECT_VERSION}.0")
  string(REPLACE "." "," WINDOWS_VERSION_COMMAS "${WINDOWS_VERSION}")
  configure_file("${PROJECT_SOURCE_DIR}/tools/windows/substations.manifest" "${WINDOWS_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/tools/windows/substations.rc.in" "${CMAKE_BINARY_DIR}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_BINARY_DIR}/${target}.rc")
  set_source_files_properties("${CMAKE_BINARY_DIR}/${target}.rc" PROPERTIES OBJECT_DEPENDS
    "${SUBSTATIONS_WINDOWS_ICON};${WINDOWS_MANIFEST}")
endfunction()
