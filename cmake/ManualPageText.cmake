# Writes the description of one program's manual page, for help2man's
# --include, from the program's section of the manual, so that the two
# never say different things:
#   cmake -DPROGRAM=namebook -DSOURCE=docs/programs.md -DOUTPUT=namebook.h2m
#         -P cmake/ManualPageText.cmake
# The description is the prose of the section "## <program>" before its
# first code block (a sample or an example of the output); a last paragraph
# that ends with a colon introduces that block, and stays with it. It
# replaces the one help2man would make from --help, which only repeats the
# name. Markdown becomes *roff: code in bold, a link its text, a blank line
# a new paragraph.
cmake_minimum_required(VERSION 3.25)

foreach(variable PROGRAM SOURCE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ManualPageText.cmake: -D${variable}=... is missing")
  endif()
endforeach()

file(READ "${SOURCE}" manual)
string(PREPEND manual "\n")  # so that a section at the very start is found too
string(FIND "${manual}" "\n## ${PROGRAM}\n" start)
if(start LESS 0)
  message(FATAL_ERROR "ManualPageText.cmake: ${SOURCE} has no section \"## ${PROGRAM}\"")
endif()
string(LENGTH "\n## ${PROGRAM}\n" heading)
math(EXPR start "${start} + ${heading}")
string(SUBSTRING "${manual}" ${start} -1 text)
# Up to the next section, then up to the first code block.
foreach(end_mark "\n## " "\n```")
  string(FIND "${text}" "${end_mark}" end)
  if(end GREATER_EQUAL 0)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
endforeach()
string(STRIP "${text}" text)
string(REGEX REPLACE "\n\n[^\n]([^\n]|\n[^\n])*:$" "" text "${text}")
if(text STREQUAL "")
  message(FATAL_ERROR "ManualPageText.cmake: the section \"## ${PROGRAM}\" of ${SOURCE} "
                      "has no text before its first code block")
endif()

# A link is its text.
string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
# *roff: a backslash is written \e; a minus (an option's, a negative
# number's) \-, a hyphen between two letters stays one.
string(REPLACE "\\" "\\e" text "${text}")
string(REPLACE "-" "\\-" text "${text}")
foreach(pass 1 2)
  string(REGEX REPLACE "([A-Za-z])\\\\-([A-Za-z])" "\\1-\\2" text "${text}")
endforeach()
# An ellipsis by its name, which a terminal without UTF-8 shows as "...";
# any other character is left in UTF-8, which man-db reads.
string(REPLACE "…" "\\[u2026]" text "${text}")
string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
# A line that begins with a dot or an apostrophe would be a request.
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
string(REPLACE "\n\n" "\n.PP\n" text "${text}")

file(WRITE "${OUTPUT}" "[=DESCRIPTION]\n${text}\n")
