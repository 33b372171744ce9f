# Makes the page: the template with its style, the table of programs, each
# program's module and the page's scripts put inline, so that the page is one
# file that needs nothing else.
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css -DLEGEND=legend.html
#         -DSCRIPTS=<a.js;b.js;...> -DPROGRAM_TABLE=programs.js
#         -DMODULES=<a.js;b.js;...> -DOUTPUT=page.html -P assemble.cmake
# The legend of the drawings' marks is the recorded page's (draw/legend.html).
foreach(input TEMPLATE STYLE LEGEND SCRIPTS PROGRAM_TABLE MODULES OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "assemble.cmake: ${input} is not given")
  endif()
endforeach()

# Inline script ends at the first "</script" and treats "<!--" specially:
# neither may stand in what goes inline.
function(read_inline file variable)
  file(READ ${file} text)
  string(TOLOWER "${text}" lower)
  foreach(marker "</script" "<!--")
    string(FIND "${lower}" "${marker}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "assemble.cmake: ${file} holds '${marker}', which cannot go inline")
    endif()
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Each of the files, inline in a script element of its own, in order.
function(read_scripts files variable)
  set(scripts "")
  foreach(file IN LISTS files)
    read_inline(${file} code)
    string(APPEND scripts "<script>\n${code}\n</script>\n")
  endforeach()
  set(${variable} "${scripts}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${LEGEND} legend)
read_scripts("${SCRIPTS}" scripts)
read_inline(${PROGRAM_TABLE} programs)
read_scripts("${MODULES}" modules)

# The modules go in last, so that no marker is looked for inside them.
foreach(part style legend scripts programs modules)
  string(FIND "${page}" "/*@${part}@*/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "assemble.cmake: ${TEMPLATE} has no place for the ${part}")
  endif()
  string(REPLACE "/*@${part}@*/" "${${part}}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
