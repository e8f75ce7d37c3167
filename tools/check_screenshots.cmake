# Makes the README's screenshots afresh into a scratch folder and compares
# them with the committed docs/*.png: the same pictures, byte for byte, and
# the same list of them, so that a picture the tool no longer makes, or a
# tool that makes none, fails as surely as a stale one.
#   cmake -DSCREENSHOTS=... -DSOURCE_DIR=... -DSCRATCH=... -P check_screenshots.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${SCREENSHOTS} docs ${SOURCE_DIR}/demo ${SCRATCH} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "screenshots failed")
endif()
set(regenerate "run: cmake --build build --target screenshots-docs")
file(GLOB pictures RELATIVE ${SCRATCH} ${SCRATCH}/*.png)
file(GLOB committed RELATIVE ${SOURCE_DIR}/docs ${SOURCE_DIR}/docs/*.png)
list(SORT pictures)
list(SORT committed)
if(NOT pictures)
  message(FATAL_ERROR "screenshots made no picture at all (docs/ holds ${committed})")
endif()
if(NOT pictures STREQUAL committed)
  message(FATAL_ERROR "docs/ holds the pictures ${committed}, the program makes ${pictures}; ${regenerate}")
endif()
foreach(name IN LISTS pictures)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${SOURCE_DIR}/docs/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "docs/${name} is not what the program shows now; ${regenerate}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
