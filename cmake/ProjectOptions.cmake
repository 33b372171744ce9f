# Settings every target of the suite takes: the language level and the
# warnings, attached to the target itself rather than set globally. The
# warnings are errors when SUITE_WARNINGS_AS_ERRORS is on.
function(suite_target_options target)
  target_compile_features(${target} PRIVATE cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wformat=2
    -Wformat-security -Wnull-dereference -Wold-style-cast)
  # __FILE__ (a move's mark, an assertion) names a source by its path in
  # the tree, as the embedded sources do, and never the folder it was
  # built in.
  target_compile_options(${target} PRIVATE "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
  if(SUITE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# suite_sources_of(<target> <out>): the full paths of a target's own
# sources: those of its folder, and those the build made (its embedded
# files), whose paths are whole already.
function(suite_sources_of target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(paths)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    list(APPEND paths ${source})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# A console program of the suite: its sources, linked with the front door,
# the console library, the list view's step API (view.h) and its list
# library (programs.list names it; suite_list makes it first), built into
# <build dir>/bin/<name> and installed into the prefix's bin/.
# The program knows its name, its summary from programs.list and the suite's
# version: a generated header, program_info.h, defines SUITE_PROGRAM_NAME,
# SUITE_PROGRAM_SUMMARY and SUITE_VERSION as texts.
function(suite_program name)
  if(NOT DEFINED SUITE_SUMMARY_${name})
    message(FATAL_ERROR "suite_program(${name}): ${name} is not in programs.list")
  endif()
  add_executable(${name} ${ARGN})
  suite_target_options(${name})
  target_link_libraries(${name} PRIVATE program console view)
  suite_heap_calls(${name})
  # Its sources and its list's, for the moves to show their lines.
  set(sources ${ARGN})
  if(SUITE_LIST_${name})
    target_link_libraries(${name} PRIVATE ${SUITE_LIST_${name}})
    suite_sources_of(${SUITE_LIST_${name}} list_sources)
    list(APPEND sources ${list_sources})
  endif()
  suite_embed_sources(${name} ${sources})
  set(info_dir ${PROJECT_BINARY_DIR}/program_info/${name})
  set(SUITE_INFO_NAME ${name})
  set(SUITE_INFO_SUMMARY "${SUITE_SUMMARY_${name}}")
  file(CONFIGURE OUTPUT ${info_dir}/program_info.h CONTENT [[
// Generated from programs.list by CMake: what the program says of itself.
#pragma once
#define SUITE_PROGRAM_NAME "@SUITE_INFO_NAME@"
#define SUITE_PROGRAM_SUMMARY "@SUITE_INFO_SUMMARY@"
#define SUITE_VERSION "@PROJECT_VERSION@"
]] @ONLY)
  target_include_directories(${name} PRIVATE ${info_dir})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A program's list as a library of its own, so that tests, benchmarks and
# fuzz targets can drive it in-process: suite_list(<name> <sources>).
function(suite_list name)
  add_library(${name} STATIC ${ARGN})
  suite_target_options(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC console)
  suite_heap_calls(${name})
endfunction()

# suite_heap_calls(<target>): the target's own sources call malloc, calloc
# and free through view/heap_calls.h, put in front of each of them, so that
# the list view knows every block the program holds; and view/moves.h gives
# them MOVE, which marks a move of a list operation.
function(suite_heap_calls target)
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/view/heap_calls.h"
                                           "SHELL:-include ${PROJECT_SOURCE_DIR}/view/moves.h")
  target_link_libraries(${target} PUBLIC view)
endfunction()

# Reads the list of programs: sets SUITE_PROGRAMS (the names, in order),
# SUITE_PROGRAM_FOLDERS (each folder once) and, for each program,
# SUITE_SUMMARY_<name> (its one-line summary), SUITE_FOLDER_<name> (its
# folder), SUITE_LIST_<name> (its list library's target, empty for none),
# SUITE_READS_<name> (what it reads: a list of input and keys) and
# SUITE_KEEPS_<name> (ON when it keeps blocks to its end), in the caller's
# scope.
macro(suite_read_programs file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} suite_program_lines REGEX "^[a-z]")
  set(SUITE_PROGRAMS)
  set(SUITE_PROGRAM_FOLDERS)
  foreach(line IN LISTS suite_program_lines)
    string(REGEX MATCH
           "^([a-z]+) +([a-z]+) +([a-z_]+|-) +((input|keys)(,(input|keys))?|-) +(blocks|-) +(.*)$"
           matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "programs.list: cannot read the line '${line}'")
    endif()
    list(APPEND SUITE_PROGRAMS ${CMAKE_MATCH_1})
    list(APPEND SUITE_PROGRAM_FOLDERS ${CMAKE_MATCH_2})
    set(SUITE_SUMMARY_${CMAKE_MATCH_1} "${CMAKE_MATCH_9}")
    set(SUITE_KEEPS_${CMAKE_MATCH_1} OFF)
    if(CMAKE_MATCH_8 STREQUAL "blocks")
      set(SUITE_KEEPS_${CMAKE_MATCH_1} ON)
    endif()
    set(SUITE_FOLDER_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    set(SUITE_LIST_${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_3 STREQUAL "-")
      set(SUITE_LIST_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
    endif()
    set(SUITE_READS_${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_4 STREQUAL "-")
      string(REPLACE "," ";" SUITE_READS_${CMAKE_MATCH_1} "${CMAKE_MATCH_4}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES SUITE_PROGRAM_FOLDERS)
endmacro()
