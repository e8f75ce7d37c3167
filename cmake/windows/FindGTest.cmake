# GoogleTest for the Windows build, compiled from the sources that Debian's
# googletest package installs (GTEST_SOURCE_DIR, /usr/src/googletest).
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT TARGET gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
foreach(lib gtest gtest_main gmock gmock_main)
  if(TARGET ${lib} AND NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
# The tests' few POSIX calls that Windows lacks.
if(TARGET gtest)
  get_target_property(shims_added gtest SUBSTATIONS_SHIMS)
  if(NOT shims_added)
    target_compile_options(gtest INTERFACE -include ${CMAKE_SOURCE_DIR}/tests/windows/posix_shims.h)
    # Tests find the source tree (the sample folder) by __FILE__; under Wine
    # the Linux root is drive Z:.
    target_compile_options(gtest INTERFACE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}=Z:${CMAKE_SOURCE_DIR})
    set_target_properties(gtest PROPERTIES SUBSTATIONS_SHIMS ON)
  endif()
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
