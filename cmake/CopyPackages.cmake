# Run by cpack after it has made a package (CPACK_POST_BUILD_SCRIPTS):
# copies the package into CPACK_SUITE_OUTPUT_DIR, when one is set, so that
# the packages of the "package" preset wait in one folder, build/packages.
if(CPACK_SUITE_OUTPUT_DIR)
  file(COPY ${CPACK_PACKAGE_FILES} DESTINATION "${CPACK_SUITE_OUTPUT_DIR}")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    message(STATUS "Package: ${CPACK_SUITE_OUTPUT_DIR}/${name}")
  endforeach()
endif()
