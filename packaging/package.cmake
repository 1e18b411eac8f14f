# `make package`: build/gobix_VERSION_ARCH.deb, a Debian package in section games.
set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME gobix)
set(CPACK_PACKAGE_VERSION ${GOBIX_VERSION})
set(CPACK_PACKAGE_CONTACT "GOBIX maintainers <maintainers@users.noreply.c-seed-d5358ac8.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small maze game: eat the dots, escape the three skulls")
set(CPACK_PACKAGE_DESCRIPTION [[
GOBIX is a small single-player maze game with all its texts in French.
A red title window plays a march and scrolls a smiling face; its "GO !"
button opens the game: a maze of 15 by 13 cells in which you steer a yellow
face with the arrow keys, eat the dots and a bonus, and escape three skulls
that move faster at each level.
.
The game reads no options and no configuration and stores nothing: the high
score lasts as long as the program runs.]])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link are found by dpkg-shlibdeps; these are what no library names:
# the Qt platform plugins that reach the display, the General MIDI sound font the title march
# plays with (either package provides /usr/share/sounds/sf2/default-GM.sf2) and the font of the
# windows' texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# Reproducible: two builds of one commit give the same package, byte for byte. Every time stamp
# in it is the newest changelog entry's date, through SOURCE_DATE_EPOCH, which CPack's DEB
# generator honours (a value already set in the environment, as Debian's tools set it, wins); the
# programs carry no build folder (-ffile-prefix-map, top-level CMakeLists.txt) and are stripped.
string(REGEX MATCH ">  (.+)$" changelog_date "${trailer}")
execute_process(COMMAND date --utc --date=${CMAKE_MATCH_1} +%s
  OUTPUT_VARIABLE GOBIX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(source-date.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/source-date.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/source-date.cmake)

include(CPack)
