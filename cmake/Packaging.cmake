# What `cmake --install` puts beside the programs, and the Debian package made by
# `cpack -G DEB`. The programs' own install rules are in the top-level CMakeLists.txt.
include(GNUInstallDirs)

set(TARVIK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# Debian wants manual pages compressed; gzip -n keeps the file the same from build to build.
set(TARVIK_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/tarvik-cli.1.gz)
add_custom_command(OUTPUT ${TARVIK_MAN_PAGE}
  COMMAND gzip -9 -n -c ${TARVIK_PACKAGING_DIR}/tarvik-cli.1 > ${TARVIK_MAN_PAGE}
  DEPENDS ${TARVIK_PACKAGING_DIR}/tarvik-cli.1
  VERBATIM)
add_custom_target(tarvik_man_page ALL DEPENDS ${TARVIK_MAN_PAGE})
install(FILES ${TARVIK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARVIK_WITH_UI)
  install(FILES ${TARVIK_PACKAGING_DIR}/tarvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 64 128)
    install(FILES ${TARVIK_PACKAGING_DIR}/icons/tarvik-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME tarvik.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik")
set(CPACK_PACKAGE_CONTACT "Tarvik maintainers <maintainers@tarvik.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Makes X11 bitmap fonts (BDF, PCF, OTB) from installed outline fonts")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvik draws an installed outline font with FreeType, in monochrome, at every point size of a range, and writes X11 BDF bitmap fonts: Latin (ISO 8859-1), Hangul (KS X 1001) and Unicode (ISO 10646-1). It can also make them ready to use (PCF with fonts.dir, OpenType bitmap fonts) and install them for the user, and write TrueType fonts whose outlines are the pixels, for programs that take outline fonts only and for device converters. A Korean desktop window (tarvik) and a headless front end (tarvik-cli).")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link are found by dpkg-shlibdeps (Qt 6, FreeType, fontconfig,
# ICU, the C++ run-time); the programs they run and the face the window starts with are named
# here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-utils, fontconfig, fonts-baekmuk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-xserver-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
