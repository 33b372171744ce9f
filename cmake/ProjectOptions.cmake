# Settings every target of the suite takes: the language level and the
# warnings, attached to the target itself rather than set globally.
function(suite_target_options target)
  target_compile_features(${target} PRIVATE cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wformat=2
    -Wformat-security -Wnull-dereference -Wold-style-cast -Werror)
endfunction()

# A console program of the suite: its sources, linked with the console
# library, built into <build dir>/bin/<name>.
function(suite_program name)
  add_executable(${name} ${ARGN})
  suite_target_options(${name})
  target_link_libraries(${name} PRIVATE console)
endfunction()

# A program's list as a library of its own, so that tests, benchmarks and
# fuzz targets can drive it in-process: suite_list(<name> <sources>).
function(suite_list name)
  add_library(${name} STATIC ${ARGN})
  suite_target_options(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC console)
endfunction()
