# Makes the README's screenshots afresh into a scratch folder and compares
# them with the committed docs/*.png, byte for byte.
#   cmake -DSCREENSHOTS=... -DSOURCE_DIR=... -DSCRATCH=... -P check_screenshots.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${SCREENSHOTS} docs ${SOURCE_DIR}/demo ${SCRATCH} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "screenshots failed")
endif()
file(GLOB pictures RELATIVE ${SCRATCH} ${SCRATCH}/*.png)
foreach(name IN LISTS pictures)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${SOURCE_DIR}/docs/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "docs/${name} is not what the program shows now; run: cmake --build build --target screenshots-docs")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
