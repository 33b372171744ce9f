# suite_embed(<target> <header> <namespace> <symbol>=<file>...): the text of
# each file, byte for byte, in the target's C++: a source made from the
# files defines each <symbol> as a zero-ended char array in <namespace>,
# and <header>, a file of the target's own folder, declares them. The
# files are style sheets and scripts that go inline into a page, so none
# may hold what would end its element early ("</style", "</script" or
# "<!--"). They are read when the build is configured; a change to one
# configures again, so the build always embeds the files as they are.
function(suite_embed target header namespace)
  set(definitions "")
  foreach(pair IN LISTS ARGN)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$" matched "${pair}")
    if(NOT matched)
      message(FATAL_ERROR "suite_embed: '${pair}' is not <symbol>=<file>")
    endif()
    set(symbol ${CMAKE_MATCH_1})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_2})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} text)
    string(TOLOWER "${text}" lower)
    foreach(marker "</style" "</script" "<!--" ")embedded\"")
      string(FIND "${lower}" "${marker}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "suite_embed: ${file} holds '${marker}', which cannot be embedded")
      endif()
    endforeach()
    string(APPEND definitions "const char ${symbol}[] = R\"embedded(${text})embedded\";\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  set(content "// Made by the build from the files named in ${CMAKE_CURRENT_LIST_FILE}.\n")
  string(APPEND content "#include \"${header}\"\n\nnamespace ${namespace} {\n\n")
  string(APPEND content "${definitions}\n}  // namespace ${namespace}\n")
  # Written only when it changes, so that a configure alone rebuilds nothing.
  set(before "")
  if(EXISTS ${source})
    file(READ ${source} before)
  endif()
  if(NOT before STREQUAL content)
    file(WRITE ${source} "${content}")
  endif()
  target_sources(${target} PRIVATE ${source})
endfunction()
