# Installation the Linux way and the Debian package.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack)          # build/substations_<version>_<arch>.deb
#
# bin/substations               the program (installed beside the target)
# bin/substations-desktop       the desktop menu's start in ~/Substations
# share/applications/           the desktop entry
# share/icons/hicolor/*/apps/   the icon, drawn by the program's own symbols
# share/man/man1/               the manual page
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

# Manual pages are installed compressed, as Debian wants them.
set(MAN_PAGE "${CMAKE_BINARY_DIR}/substations.1.gz")
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${MAN_PAGE}"
  COMMAND sh -c "\"$0\" -9nc \"$1\" >\"$2\"" "${GZIP}" "${PROJECT_SOURCE_DIR}/docs/substations.1" "${MAN_PAGE}"
  DEPENDS "${PROJECT_SOURCE_DIR}/docs/substations.1"
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(install_files ALL DEPENDS ${ICON_FILES} "${MAN_PAGE}")

install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/install/substations-desktop" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/tools/install/substations.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/demo/readme.com" DESTINATION "${CMAKE_INSTALL_DATADIR}/substations")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/demo/" DESTINATION "${CMAKE_INSTALL_DATADIR}/substations/demo"
        USE_SOURCE_PERMISSIONS PATTERN ".gitattributes" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME substations)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Substation Schemes")
set(CPACK_PACKAGE_CONTACT "Substation Schemes maintainers <maintainers@users.noreply.c-seed-133747b1.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register of substations and their single-line diagrams")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps the register of a regional electricity network's substations and \
its operating instructions on an 80 x 25 text screen, and edits each \
substation's single-line diagram in a 640 x 480, 16-colour graphics editor, \
in one desktop window. Data folders of the old DOS installations open \
unchanged.")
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
endif()
# The sample viewer pages the texts with less in a terminal window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "less")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xterm | x-terminal-emulator")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(SUBSTATIONS_TESTS)
  find_program(DPKG_DEB dpkg-deb)
  if(DPKG_DEB)
    add_test(NAME package.deb
      COMMAND sh "${PROJECT_SOURCE_DIR}/tests/demo/package_test.sh" "${CMAKE_BINARY_DIR}")
    set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 120)
  endif()
endif()
