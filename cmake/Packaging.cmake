# The packages people install, made by `cpack` in this build directory:
#   - a Debian package of the programs built here, with a manual page for
#     each, and the README, the manual (docs/), the licence, a copyright
#     file and a changelog in /usr/share/doc/<package>, its dependencies
#     computed by dpkg-shlibdeps;
#   - a zip of the same programs cross-built for 64-bit Windows with
#     MinGW-w64 and linked statically, with the README, the manual and the
#     licence.
# The Windows programs are built as a project of their own, in windows/
# under this build directory, by the cross toolchain; the zip is made from
# that project's install rules (cmake/PackageGenerators.cmake).
# Both file names carry the project's version.

set(SUITE_PACKAGE_MAINTAINER
    "Linked lists suite maintainers <maintainers@users.noreply.c-seed-05a889df.example>"
    CACHE STRING "The Debian package's Maintainer field")
set(SUITE_PACKAGE_OUTPUT_DIR "" CACHE PATH
    "A folder into which cpack also copies each package it makes (empty: none)")

# --------------------------------------------------------- Windows programs

find_program(SUITE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT SUITE_MINGW_CXX)
  message(FATAL_ERROR "The Windows zip needs MinGW-w64's C++ compiler, x86_64-w64-mingw32-g++-posix "
                      "(on Debian: apt-get install g++-mingw-w64-x86-64-posix).")
endif()
include(ExternalProject)
set(suite_windows_dir ${PROJECT_BINARY_DIR}/windows)
# The programs only, optimised; the zip holds them, the README and the
# licence side by side in its one folder, as a Windows user runs them, and
# the manual in docs/ there.
ExternalProject_Add(windows_programs
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${suite_windows_dir}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DSUITE_BUILD_TESTS=OFF
             -DSUITE_WARNINGS_AS_ERRORS=${SUITE_WARNINGS_AS_ERRORS}
             -DCMAKE_INSTALL_BINDIR=.
             -DCMAKE_INSTALL_DOCDIR=.
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_CONFIGURE ON
  USES_TERMINAL_BUILD ON)

# --------------------------------------------------- Debian's documentation

# Debian expects, beside the README, the manual and the licence, the
# licence in its machine-readable copyright format and a changelog of the
# package.
set(suite_debian_dir ${PROJECT_BINARY_DIR}/debian)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE suite_copyright REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright +(\\([cC]\\) +)?" "" suite_copyright "${suite_copyright}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE suite_license)
# Each line of the text indented by one blank, an empty line written " ."
# (twice over, for empty lines in a row).
string(STRIP "${suite_license}" suite_license)
string(REPLACE "\n" "\n " suite_license " ${suite_license}")
string(REPLACE "\n \n" "\n .\n" suite_license "${suite_license}")
string(REPLACE "\n \n" "\n .\n" suite_license "${suite_license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(CONFIGURE OUTPUT ${suite_debian_dir}/copyright CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@

Files: *
Copyright: @suite_copyright@
License: Expat

License: Expat
@suite_license@
]] @ONLY)

set(SUITE_DEBIAN_REVISION 1)
# The day of the build (or of SOURCE_DATE_EPOCH, for a reproducible one).
string(TIMESTAMP suite_changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
file(CONFIGURE OUTPUT ${suite_debian_dir}/changelog.Debian CONTENT [[
@PROJECT_NAME@ (@PROJECT_VERSION@-@SUITE_DEBIAN_REVISION@) unstable; urgency=medium

  * Version @PROJECT_VERSION@ of the programs, packaged from the project's sources.

 -- @SUITE_PACKAGE_MAINTAINER@  @suite_changelog_date@
]] @ONLY)
add_custom_command(OUTPUT ${suite_debian_dir}/changelog.Debian.gz
                   COMMAND gzip -9nkf changelog.Debian
                   DEPENDS ${suite_debian_dir}/changelog.Debian
                   WORKING_DIRECTORY ${suite_debian_dir} VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${suite_debian_dir}/changelog.Debian.gz)
install(FILES ${suite_debian_dir}/copyright ${suite_debian_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ------------------------------------------------------------ Manual pages

# One page for each program, made by help2man: its name and summary from
# programs.list; its description (what it does, its dialogue in short, what
# ends it and its exit status) from its section of the manual,
# docs/programs.md (cmake/ManualPageText.cmake); its options from its
# --help; and what every page says alike: the exit statuses all programs
# share and where the manual is.
find_program(SUITE_HELP2MAN help2man)
if(NOT SUITE_HELP2MAN)
  message(FATAL_ERROR "The Debian package's manual pages are made by help2man "
                      "(on Debian: apt-get install help2man).")
endif()
# The Debian package's prefix (the zip has none: cmake/PackageGenerators.cmake).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(suite_man_dir ${PROJECT_BINARY_DIR}/man)
set(suite_doc_dir ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR})
file(CONFIGURE OUTPUT ${suite_man_dir}/every-page.h2m CONTENT [[
[EXIT STATUS]
The status the description gives; besides, every program ends with status 2 after a usage error (an unknown option or a stray argument, named on standard error with the usage line), and with status 74 when a read of standard input failed or standard output could not be written (said on standard output or on standard error).

[SEE ALSO]
The manual's page of the programs, @suite_doc_dir@/docs/programs.md, says what each program does and shows a sample session of each; @suite_doc_dir@/docs/input.md says how the programs read numbers, lines and keys; the README, @suite_doc_dir@/README.md, is where the manual begins.
]] @ONLY)
set(suite_programs_page ${PROJECT_SOURCE_DIR}/docs/programs.md)
set(suite_pages)
foreach(program IN LISTS SUITE_PROGRAMS)
  add_custom_command(OUTPUT ${suite_man_dir}/${program}.h2m
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DSOURCE=${suite_programs_page}
                             -DOUTPUT=${suite_man_dir}/${program}.h2m
                             -P ${PROJECT_SOURCE_DIR}/cmake/ManualPageText.cmake
                     DEPENDS ${suite_programs_page} ${PROJECT_SOURCE_DIR}/cmake/ManualPageText.cmake
                     VERBATIM)
  # A summary's semicolons are text, not list separators.
  string(REPLACE ";" "$<SEMICOLON>" summary "${SUITE_SUMMARY_${program}}")
  add_custom_command(OUTPUT ${suite_man_dir}/${program}.1.gz
                     COMMAND ${SUITE_HELP2MAN} --no-info "--name=${summary}"
                             --include=${program}.h2m --include=every-page.h2m
                             --output=${program}.1 $<TARGET_FILE:${program}>
                     COMMAND gzip -9nf ${program}.1
                     DEPENDS ${program} ${suite_man_dir}/${program}.h2m
                             ${suite_man_dir}/every-page.h2m
                     WORKING_DIRECTORY ${suite_man_dir} VERBATIM)
  list(APPEND suite_pages ${suite_man_dir}/${program}.1.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${suite_pages})
install(FILES ${suite_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --------------------------------------------------------------------- CPack

# The programs' names, wrapped to lines of at most 72 columns for the
# package's description.
set(suite_names_text "The programs:")
set(suite_names_line "${suite_names_text}")
foreach(program IN LISTS SUITE_PROGRAMS)
  string(LENGTH "${suite_names_line} ${program}," width)
  if(width GREATER 72)
    string(APPEND suite_names_text "\n")
    set(suite_names_line "")
  else()
    string(APPEND suite_names_text " ")
    string(APPEND suite_names_line " ")
  endif()
  string(APPEND suite_names_text "${program},")
  string(APPEND suite_names_line "${program},")
endforeach()
string(REGEX REPLACE ",$" "." suite_names_text "${suite_names_text}")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${SUITE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs that keep their data in singly linked lists")
set(CPACK_PACKAGE_DESCRIPTION "\
Small interactive console programs for people who learn and teach data
structures, each keeping its data in a singly linked list: record managers
under a menu, short or scripted dialogues, and walkthroughs that link nodes
by hand. Without options each program behaves exactly as written; with
--show it draws its real list on the terminal as it changes, and with
--record it keeps the session as a web page that replays it.

${suite_names_text}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SUITE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The zip: the Windows programs' install rules, in a folder named after the
# package, its version and the platform.
set(CPACK_SUITE_WINDOWS_BUILD_DIR ${suite_windows_dir})
set(CPACK_SUITE_WINDOWS_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageGenerators.cmake)
set(CPACK_SUITE_OUTPUT_DIR "${SUITE_PACKAGE_OUTPUT_DIR}")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CopyPackages.cmake)
include(CPack)
