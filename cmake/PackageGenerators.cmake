# Read by cpack once for each generator (CPACK_PROJECT_CONFIG_FILE). The
# zip holds the Windows programs: it is made from the install rules of the
# cross-built project, not of this build's, and its files lie in its one
# folder, not under the Debian package's /usr.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_SUITE_WINDOWS_BUILD_DIR};${CPACK_PACKAGE_NAME};ALL;/")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_SUITE_WINDOWS_FILE_NAME}")
endif()
