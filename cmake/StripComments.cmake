# Run by CPack on the staged files before it packs them: the programs lose
# the compiler's .comment section, as the binaries of Debian's own packages
# do (CPack's stripping keeps it).
find_program(OBJCOPY objcopy)
if(NOT OBJCOPY)
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${OBJCOPY}" --remove-section=.comment "${file}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "objcopy could not take the .comment section out of ${file}")
    endif()
  endif()
endforeach()
