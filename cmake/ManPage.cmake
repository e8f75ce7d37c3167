# Writes a manual page for installation: its title line (.TH) gets the date of
# the release and the package's name and version, so that every page carries
# the same, whatever its source says, and the result does not depend on when
# it is built.
#   cmake -DINPUT=page.1 -DOUTPUT=build/page.1 -DDATE=2026-12-23
#         -DSOURCE="substations 1.0.0" -P ManPage.cmake
file(READ "${INPUT}" page)
string(REGEX MATCH "(^|\n)\\.TH +[^ \n]+ +[^ \n]+" title "${page}")
if(NOT title)
  message(FATAL_ERROR "${INPUT} has no .TH line")
endif()
# .TH NAME SECTION [DATE [SOURCE [MANUAL]]]: the date and the source replaced.
string(REGEX REPLACE
  "(^|\n)(\\.TH +[^ \n]+ +[^ \n]+)( +(\"[^\"\n]*\"|[^ \n]+))?( +(\"[^\"\n]*\"|[^ \n]+))?"
  "\\1\\2 ${DATE} \"${SOURCE}\"" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
