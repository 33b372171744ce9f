# The browser tests: Python scripts that drive a real browser (browser.py:
# headless Chromium through Selenium, headless Firefox through WebDriver
# BiDi, WebKitGTK through Selenium on a display of its own), labelled
# "browser". A script that finds no Selenium or no browser of its engine
# ends with status 77, which CTest shows as skipped, the reason in its
# output; with SUITE_REQUIRE_BROWSER=1 in the environment (CI, which
# installs them) it fails instead.
#
# The Python that runs them, SUITE_BROWSER_PYTHON unless set: the first of
# the python3 on PATH and Debian's /usr/bin/python3 that has Selenium. Debian's
# python3-selenium is for /usr/bin/python3 alone, and another python3 (pyenv's,
# a virtual environment's) may come first on PATH.
if(NOT SUITE_BROWSER_PYTHON)
  find_program(SUITE_PYTHON_ON_PATH NAMES python3)
  set(SUITE_BROWSER_PYTHON "")
  foreach(candidate IN ITEMS ${SUITE_PYTHON_ON_PATH} /usr/bin/python3)
    if(NOT EXISTS ${candidate})
      continue()
    endif()
    if(NOT SUITE_BROWSER_PYTHON)
      set(SUITE_BROWSER_PYTHON ${candidate})  # says the tests are skipped, and why
    endif()
    execute_process(COMMAND ${candidate} -c "import selenium" RESULT_VARIABLE without
                    OUTPUT_QUIET ERROR_QUIET)
    if(without EQUAL 0)
      set(SUITE_BROWSER_PYTHON ${candidate})
      break()
    endif()
  endforeach()
  if(NOT SUITE_BROWSER_PYTHON)
    message(WARNING "No python3 was found, so the browser tests are left out "
                    "(on Debian: apt-get install python3 python3-selenium).")
  endif()
endif()
if(SUITE_BROWSER_PYTHON)
  execute_process(COMMAND ${SUITE_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/browser.py
                  OUTPUT_VARIABLE reason OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(reason)
    message(STATUS "Browser tests will be skipped: ${reason}")
  endif()
endif()

# suite_browser_test(NAME SCRIPT [ARGUMENT...]): one test script, in
# Chromium; with ENGINES, once in each engine (NAME in Chromium, NAME.Firefox
# and NAME.WebKit in the others), given `--engine ENGINE` first.
function(suite_browser_test name script)
  if(NOT SUITE_BROWSER_PYTHON)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 test "ENGINES" "" "")
  set(engines chromium)
  if(test_ENGINES)
    list(APPEND engines firefox webkit)
  endif()
  foreach(engine IN LISTS engines)
    set(test ${name})
    set(choice "")
    if(test_ENGINES)
      set(choice --engine ${engine})
    endif()
    if(engine STREQUAL firefox)
      string(APPEND test .Firefox)
    elseif(engine STREQUAL webkit)
      string(APPEND test .WebKit)
    endif()
    add_test(NAME ${test}
             COMMAND ${SUITE_BROWSER_PYTHON} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${choice}
                     ${test_UNPARSED_ARGUMENTS})
    set_tests_properties(${test} PROPERTIES LABELS browser TIMEOUT 600 SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
