# Regenerates the sample data folder into a scratch folder and compares it
# with the committed demo/: the two must agree file for file, byte for byte
# (the viewer readme.com is not generated and is not compared).
#   cmake -DMAKE_DEMO=... -DSOURCE_DIR=... -DSCRATCH=... -P check_demo.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${MAKE_DEMO} ${SCRATCH} ${SOURCE_DIR}/tools/instructions RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_demo failed")
endif()
file(GLOB generated RELATIVE ${SCRATCH} ${SCRATCH}/*)
file(GLOB committed RELATIVE ${SOURCE_DIR}/demo ${SOURCE_DIR}/demo/*)
list(REMOVE_ITEM committed readme.com .gitattributes)
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "demo/ holds ${committed}, the generator makes ${generated}; run: cmake --build build --target demo-data")
endif()
foreach(name IN LISTS generated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${SOURCE_DIR}/demo/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "demo/${name} differs from what the generator makes; run: cmake --build build --target demo-data")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
