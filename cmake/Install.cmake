# Installation the Linux way and the Debian package.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack)          # build/substations_<version>_<arch>.deb
#
# bin/substations               the program (installed beside the target)
# bin/substations-desktop       the desktop menu's start in ~/Substations
# share/applications/           the desktop entry
# share/icons/hicolor/*/apps/   the icon, drawn by the program's own symbols
# share/man/man1/               the manual pages
# share/doc/substations/        the copyright file and the changelog
# share/lintian/overrides/      the lintian tags the package has on purpose
# share/substations/            the instruction viewer and the sample data folder
include(GNUInstallDirs)

# The icon is made at build time by the symbol code itself.
set(ICON_SIZES 32 64 128)
set(ICON_FILES)
foreach(size IN LISTS ICON_SIZES)
  set(icon "${CMAKE_BINARY_DIR}/icons/${size}/substations.png")
  add_custom_command(
    OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}"
    COMMAND make_icon ${size} "${icon}"
    DEPENDS make_icon
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND ICON_FILES "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# Who answers for the package: the Maintainer field, the copyright file's
# contact and the changelog's signature all come from here. The project has
# no mail host of its own, so the address is under a domain kept for
# examples (RFC 2606) rather than one somebody may own.
set(SUBSTATIONS_MAINTAINER "Substation Schemes maintainers <maintainers@substation-schemes.example.org>"
    CACHE STRING "Name and mail address of the package's maintainer")
# A build folder configured before keeps the old address in its cache.
if(SUBSTATIONS_MAINTAINER STREQUAL "Substation Schemes maintainers <maintainers@substation-schemes.org>")
  set(SUBSTATIONS_MAINTAINER "Substation Schemes maintainers <maintainers@substation-schemes.example.org>"
      CACHE STRING "Name and mail address of the package's maintainer" FORCE)
endif()

# The changelog names the release; its newest entry must be this version, and
# its date is the date of every manual page, so that nothing in the package
# depends on the day it is built.
set(CHANGELOG_SOURCE "${PROJECT_SOURCE_DIR}/tools/install/changelog.in")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CHANGELOG_SOURCE}")
file(STRINGS "${CHANGELOG_SOURCE}" changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^substations \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG_SOURCE} does not start with an entry of substations")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${CHANGELOG_SOURCE} is ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}: add an entry for this version")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    break()
  endif()
endforeach()
if(NOT DEFINED year OR month LESS 0)
  message(FATAL_ERROR "The newest entry of ${CHANGELOG_SOURCE} has no date line")
endif()
math(EXPR month "${month} + 1")
string(LENGTH "${day}" length)
if(length EQUAL 1)
  string(PREPEND day 0)
endif()
if(month LESS 10)
  string(PREPEND month 0)
endif()
set(RELEASE_DATE "${year}-${month}-${day}")

# Compressed as Debian wants them: gzip -9n, which keeps neither a name nor a
# time in the file.
find_program(GZIP gzip REQUIRED)
set(DOC_FILES)
function(add_gzipped_file source output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND sh -c "\"$0\" -9nc \"$1\" >\"$2\"" "${GZIP}" "${source}" "${output}"
    DEPENDS "${source}" ${ARGN}
    COMMENT "Compressing ${output}"
    VERBATIM)
  set(DOC_FILES ${DOC_FILES} "${output}" PARENT_SCOPE)
endfunction()

# The manual pages, with the release's date and version on their title lines:
# in Russian, the language of the people who read them, and in English beside
# them (man shows the Russian ones in a Russian locale).
set(MAN_PAGES substations substations-desktop)
if(TARGET substations-export)
  list(APPEND MAN_PAGES substations-export)
endif()
foreach(language IN ITEMS en ru)
  if(language STREQUAL "en")
    set(from "${PROJECT_SOURCE_DIR}/docs")
    set(to "${CMAKE_BINARY_DIR}/man")
    set(destination "${CMAKE_INSTALL_MANDIR}/man1")
  else()
    set(from "${PROJECT_SOURCE_DIR}/docs/${language}")
    set(to "${CMAKE_BINARY_DIR}/man/${language}")
    set(destination "${CMAKE_INSTALL_MANDIR}/${language}/man1")
  endif()
  foreach(page IN LISTS MAN_PAGES)
    set(source "${from}/${page}.1")
    set(dated "${to}/${page}.1")
    add_custom_command(
      OUTPUT "${dated}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${source} -DOUTPUT=${dated} -DDATE=${RELEASE_DATE}
              "-DSOURCE=substations ${PROJECT_VERSION}" -P "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
      DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
      COMMENT "Dating the manual page ${page}(1), ${language}"
      VERBATIM)
    add_gzipped_file("${dated}" "${dated}.gz")
    install(FILES "${dated}.gz" DESTINATION "${destination}")
  endforeach()
endforeach()

# /usr/share/doc/substations: the copyright file (machine-readable, not
# compressed) and the changelog of this native package.
set(DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/substations")
configure_file("${PROJECT_SOURCE_DIR}/tools/install/copyright.in" "${CMAKE_BINARY_DIR}/doc/copyright"
               @ONLY)
configure_file("${CHANGELOG_SOURCE}" "${CMAKE_BINARY_DIR}/doc/changelog" @ONLY)
add_gzipped_file("${CMAKE_BINARY_DIR}/doc/changelog" "${CMAKE_BINARY_DIR}/doc/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/doc/copyright" "${CMAKE_BINARY_DIR}/doc/changelog.gz"
        DESTINATION "${DOC_DIR}")
# The tags lintian reports on purpose, each with its reason.
install(FILES "${PROJECT_SOURCE_DIR}/tools/install/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME substations)
add_custom_target(install_files ALL DEPENDS ${ICON_FILES} ${DOC_FILES})

install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/install/substations-desktop" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/tools/install/substations.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The viewer is a DOS program: a file to copy into data folders, not one to run here.
install(FILES "${PROJECT_SOURCE_DIR}/demo/readme.com" DESTINATION "${CMAKE_INSTALL_DATADIR}/substations")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/demo/" DESTINATION "${CMAKE_INSTALL_DATADIR}/substations/demo"
        USE_SOURCE_PERMISSIONS PATTERN ".gitattributes" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME substations)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Substation Schemes")
set(CPACK_PACKAGE_CONTACT "${SUBSTATIONS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register of substations and their single-line diagrams")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps the register of a regional electricity network's substations and
its operating instructions on an 80 x 25 text screen, and edits each
substation's single-line diagram in a 640 x 480, 16-colour graphics editor,
in one desktop window. Data folders of the old DOS installations open
unchanged.

substations-export writes a scheme as a PNG, SVG or PDF picture and its
characteristics cards as a CSV or xlsx table, without opening the program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries come from the binary itself; without dpkg-shlibdeps
# (package dpkg-dev) they are named by hand.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0")
  if(TARGET substations-export)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libcairo2, libfontconfig1, zlib1g, libxlsxwriter4")
  endif()
endif()
# The sample viewer pages the texts with less in a terminal window; the
# exporter's sheets are lettered in DejaVu Sans Condensed Oblique.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "less, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xterm | x-terminal-emulator")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/StripComments.cmake")
include(CPack)

if(SUBSTATIONS_TESTS)
  find_program(DPKG_DEB dpkg-deb)
  if(DPKG_DEB)
    add_test(NAME package.deb
      COMMAND sh "${PROJECT_SOURCE_DIR}/tests/demo/package_test.sh" "${CMAKE_BINARY_DIR}")
    set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 120)
  endif()
endif()
