# suite_embedded_literal(<file> <out> <marker>...): the text of <file>, byte
# for byte, as a C++ raw string literal, into <out>. A file that holds one
# of the markers (in any case), or what would end the literal early, cannot
# be embedded. The file is read when the build is configured; a change to
# it configures again, so the build always embeds it as it is.
function(suite_embedded_literal file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  string(TOLOWER "${text}" lower)
  foreach(marker IN LISTS ARGN ITEMS ")embedded\"")
    string(FIND "${lower}" "${marker}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} holds '${marker}', which cannot be embedded")
    endif()
  endforeach()
  set(${out} "R\"embedded(${text})embedded\"" PARENT_SCOPE)
endfunction()

# suite_embedded_source(<target> <source> <content>): <content> as the
# generated <source> of <target>, written only when it changes, so that a
# configure alone rebuilds nothing.
function(suite_embedded_source target source content)
  set(before "")
  if(EXISTS ${source})
    file(READ ${source} before)
  endif()
  if(NOT before STREQUAL content)
    file(WRITE ${source} "${content}")
  endif()
  target_sources(${target} PRIVATE ${source})
endfunction()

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
    suite_embedded_literal(${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_2} literal
                           "</style" "</script" "<!--")
    string(APPEND definitions "const char ${symbol}[] = ${literal};\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  set(content "// Made by the build from the files named in ${CMAKE_CURRENT_LIST_FILE}.\n")
  string(APPEND content "#include \"${header}\"\n\nnamespace ${namespace} {\n\n")
  string(APPEND content "${definitions}\n}  // namespace ${namespace}\n")
  suite_embedded_source(${target} ${source} "${content}")
endfunction()

# suite_embed_sources(<target> <source>...): the program's own source files,
# as they are, known to the list view at the program's start (view/sources.h),
# so that a move shows its line of code from the file that was built. Each
# source is a path from the calling folder, or whole.
function(suite_embed_sources target)
  set(entries "")
  foreach(source IN LISTS ARGN)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    suite_embedded_literal(${source} literal)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND entries "    {\"${path}\", ${literal}},\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cpp)
  set(content "// Made by the build from the sources of ${target}, as they are.\n")
  string(APPEND content "#include \"sources.h\"\n\nnamespace {\n\n")
  string(APPEND content "const listview::SourceFile files[] = {\n${entries}};\n\n")
  string(APPEND content "// Known to the view before main starts.\n")
  string(APPEND content "[[maybe_unused]] const bool added =\n")
  string(APPEND content "    (listview::addSources(files, sizeof files / sizeof files[0]), true);\n\n")
  string(APPEND content "}  // namespace\n")
  suite_embedded_source(${target} ${file} "${content}")
endfunction()
