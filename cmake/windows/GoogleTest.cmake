# The Windows build runs each test program as one test, under the emulator
# (Wine): starting Wine once for each of hundreds of tests would cost minutes.
#
# Left out on Windows, each for what it needs that Windows does not have:
# - Viewer.*: its stand-in viewer is a shell script;
# - QuitEverywhere.*: its viewer screen runs a shell script, and it deletes a
#   read-only file between rounds, which Windows refuses;
# - SchemeFileTest.FileIsFoundWhateverItsCaseAndKeepsItsName: it expects a
#   file system that tells names apart by case; tests/windows has the
#   Windows form (the name kept as the folder lists it);
# - MainScreenExtras.TheTitleNamesTheDataFolder: it makes a folder whose name
#   is not UTF-8 and spells paths with "/", as POSIX systems do.
set(WINDOWS_EXCLUDED_TESTS
  MainScreenExtras.TheTitleNamesTheDataFolder
  Viewer.*
  QuitEverywhere.*
  SchemeFileTest.FileIsFoundWhateverItsCaseAndKeepsItsName)

function(gtest_discover_tests target)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  list(JOIN WINDOWS_EXCLUDED_TESTS ":" excluded)
  add_test(NAME ${target} COMMAND ${target} --gtest_filter=-${excluded}
    WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
