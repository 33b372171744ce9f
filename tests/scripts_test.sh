#!/usr/bin/env bash
# Checks ./run, ./test and the install rule as a user meets them.
#   tests/scripts_test.sh CASE SOURCE_DIR BUILD_DIR
# Cases:
#   usage          the usage texts, the list of programs, unknown names
#   missing-tools  each tool missing in turn from PATH
#   fresh-clone    a copy of the tree with one more program in programs.list:
#                  a set-up that failed, then ./run building and starting
#                  the program with its arguments, quiet when up to date,
#                  from a symlink; the tests that cover every program
#                  covering it, and its fuzz target (with clang); and
#                  ./test with GoogleTest missing
#   install        cmake --install of BUILD_DIR into a temporary prefix
#   progress       ./test on a terminal narrower than its tests' names (a
#                  copy of the tree whose build holds a few tests): its
#                  progress keeps to one line, cut to the width; a failure
#                  and the summary are shown whole, and the status kept
# Works on copies of the tree in a temporary directory: the tree itself and
# its build directories are only read.
set -uo pipefail

case_name=$1
source_dir=$(cd "$2" && pwd)
build_dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# capture COMMAND...: runs it; its standard output, standard error and
# status are left in $scratch/out, $scratch/err and $status.
capture() {
  "$@" >"$scratch/out" 2>"$scratch/err" </dev/null
  status=$?
}

# capture_in DIR COMMAND...: capture, with the command started in DIR.
capture_in() {
  local dir=$1
  shift
  capture sh -c 'cd "$1" && shift && exec "$@"' sh "$dir" "$@"
}

# expect WHAT STATUS STDOUT STDERR: checks the last capture; "*" accepts
# any output on that stream.
expect() {
  local what=$1 want_status=$2 want_out=$3 want_err=$4
  if [ "$status" != "$want_status" ]; then
    fail "$what: status $status, expected $want_status"
  fi
  if [ "$want_out" != "*" ] && [ "$(cat "$scratch/out"; echo .)" != "$want_out." ]; then
    fail "$what: standard output was"
    cat -A "$scratch/out"
    echo "expected"
    printf '%s' "$want_out" | cat -A
    echo
  fi
  if [ "$want_err" != "*" ] && [ "$(cat "$scratch/err"; echo .)" != "$want_err." ]; then
    fail "$what: standard error was"
    cat -A "$scratch/err"
    echo "expected"
    printf '%s' "$want_err" | cat -A
    echo
  fi
}

# first_line FILE: the file's first line.
first_line() {
  head -n 1 "$1"
}

# copy_tree DIR: the tree's sources (what git knows of, or everything but
# build/) copied into DIR, as a fresh clone would have them.
copy_tree() {
  mkdir -p "$1"
  if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    # Files deleted but not yet committed are left out.
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      tar -cf - --null --ignore-failed-read -T - 2>/dev/null) | tar -xf - -C "$1"
  else
    tar -cf - -C "$source_dir" --exclude=./build . | tar -xf - -C "$1"
  fi
}

# path_without DIR COMMAND...: fills DIR with links to every command on
# PATH but those named, for a PATH on which they are missing.
path_without() {
  local dir=$1 entry name
  shift
  mkdir -p "$dir"
  local IFS=:
  for entry in $PATH; do
    # A name already linked from an earlier entry stays: ln refuses it.
    [ -d "$entry" ] && ln -s -t "$dir" "$entry"/* 2>/dev/null
  done
  unset IFS
  for name in "$@"; do
    rm -f "$dir/$name"
  done
}

# The names in programs.list, one a line.
listed_programs() {
  awk '/^[a-z]/ { print $1 }' "$1/programs.list"
}

case_usage() {
  capture "$source_dir/run"
  expect "./run alone" 0 "*" ""
  [ "$(first_line "$scratch/out")" = "Usage: ./run PROGRAM [OPTION...]" ] ||
    fail "./run alone does not start with its usage line"
  # The programs, in the order of programs.list, each with its summary.
  local shown
  shown=$(sed -n '/^Programs:$/,/^$/p' "$scratch/out" | awk 'NF > 1 { print $1 }')
  [ "$shown" = "$(listed_programs "$source_dir")" ] ||
    fail "./run lists the programs '$shown'"
  grep -q '^  nodecount  *builds a ten-node list and counts it with a loop$' "$scratch/out" ||
    fail "./run does not give nodecount's summary"
  grep -q '^  --show  ' "$scratch/out" || fail "./run does not list --show"
  grep -q '^  --record FILE\.html  ' "$scratch/out" || fail "./run does not list --record FILE.html"
  cp "$scratch/out" "$scratch/listing"

  local option
  for option in --help -h; do
    capture "$source_dir/run" "$option"
    expect "./run $option" 0 "$(cat "$scratch/listing")
" ""
  done

  capture "$source_dir/run" nosuch
  expect "./run nosuch" 2 "" "*"
  [ "$(first_line "$scratch/err")" = "./run: no program called 'nosuch'" ] ||
    fail "./run nosuch says '$(first_line "$scratch/err")'"

  capture "$source_dir/run" --nosuch
  expect "./run --nosuch" 2 "" "*"
  [ "$(first_line "$scratch/err")" = "./run: unknown option '--nosuch'" ] ||
    fail "./run --nosuch says '$(first_line "$scratch/err")'"

  capture "$source_dir/test" --help
  expect "./test --help" 0 "*" ""
  [ "$(first_line "$scratch/out")" = "Usage: ./test [PRESET] [CTEST OPTION...]" ] ||
    fail "./test --help does not start with its usage line"

  capture "$source_dir/test" nosuch
  expect "./test nosuch" 2 "" "*"
  [ "$(first_line "$scratch/err")" = "./test: no preset called 'nosuch'" ] ||
    fail "./test nosuch says '$(first_line "$scratch/err")'"
}

case_missing_tools() {
  local tree=$scratch/tree
  copy_tree "$tree"

  path_without "$scratch/no-ninja" ninja
  capture env PATH="$scratch/no-ninja" "$tree/run" nodecount
  expect "./run without ninja" 2 "" "./run: needs ninja (apt-get install ninja-build)
"
  capture env PATH="$scratch/no-ninja" "$tree/test"
  expect "./test without ninja" 2 "" "./test: needs ninja (apt-get install ninja-build)
"

  path_without "$scratch/no-cmake" cmake
  capture env PATH="$scratch/no-cmake" "$tree/run" nodecount
  expect "./run without cmake" 2 "" "./run: needs cmake (apt-get install cmake)
"

  path_without "$scratch/old-cmake" cmake
  printf '#!/bin/sh\necho "cmake version 3.18.4"\n' >"$scratch/old-cmake/cmake"
  chmod +x "$scratch/old-cmake/cmake"
  capture env PATH="$scratch/old-cmake" "$tree/run" nodecount
  expect "./run with cmake 3.18" 2 "" "./run: needs cmake 3.25 or later, found 3.18.4
"

  path_without "$scratch/no-c++" c++ g++ clang++
  capture env -u CXX PATH="$scratch/no-c++" "$tree/run" nodecount
  expect "./run without a C++ compiler" 2 "" "./run: needs a C++ compiler (apt-get install g++)
"

  path_without "$scratch/no-cc" cc gcc clang
  capture env -u CC PATH="$scratch/no-cc" "$tree/test"
  expect "./test without a C compiler" 2 "" "./test: needs a C compiler (apt-get install gcc)
"

  path_without "$scratch/no-python" python3
  capture env PATH="$scratch/no-python" "$tree/test" browser
  expect "./test browser without python3" 2 "" "./test: needs python3 (apt-get install python3)
"

  path_without "$scratch/no-valgrind" valgrind
  capture env PATH="$scratch/no-valgrind" "$tree/test" memcheck
  expect "./test memcheck without valgrind" 2 "" "./test: needs valgrind (apt-get install valgrind)
"

  [ ! -e "$tree/build/default" ] || fail "a check for a tool left a build directory behind"
}

case_fresh_clone() {
  local tree=$scratch/tree elsewhere=$scratch/elsewhere
  copy_tree "$tree"
  mkdir -p "$elsewhere" "$scratch/links"
  # One more program is one line in programs.list and a folder.
  echo "argecho      argecho       -               input       -       writes its arguments and the directory it runs in" \
    >>"$tree/programs.list"
  mkdir -p "$tree/argecho"
  echo "suite_program(argecho main.cpp)" >"$tree/argecho/CMakeLists.txt"
  cat >"$tree/argecho/main.cpp" <<'SOURCE'
#include <unistd.h>

#include <cstdio>

#include "program_info.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("<%s>\n", argv[i]);
  char here[4096];
  std::printf("%s in %s\n", SUITE_PROGRAM_NAME, getcwd(here, sizeof here) ? here : "?");
  return 3;
}
SOURCE

  # A set-up that failed for want of ninja, as it did before the scripts
  # checked for their tools.
  path_without "$scratch/no-ninja" ninja
  (cd "$tree" && PATH="$scratch/no-ninja" cmake --preset default) >/dev/null 2>&1 &&
    fail "cmake --preset default without ninja succeeded"
  [ -f "$tree/build/default/CMakeCache.txt" ] || fail "the failed set-up left no CMakeCache.txt"

  # ./run sets up again, builds the new program and passes the arguments on,
  # in the directory it was started in; build progress only on stderr.
  capture_in "$elsewhere" "$tree/run" argecho one "two words" ""
  expect "./run argecho after a failed set-up" 3 "<one>
<two words>
<>
argecho in $elsewhere
" "*"
  grep -q 'Linking CXX executable bin/argecho' "$scratch/err" ||
    fail "./run showed no build progress on standard error"

  # Nothing to build: nothing but the program's own output.
  capture_in "$elsewhere" "$tree/run" argecho again
  expect "./run argecho when up to date" 3 "<again>
argecho in $elsewhere
" ""

  # Through a relative symlink, from another directory.
  ln -s ../tree/run "$scratch/links/lists"
  capture_in "$elsewhere" "$scratch/links/lists" argecho linked
  expect "./run through a symlink" 3 "<linked>
argecho in $elsewhere
" ""

  # The tests that cover every program cover it.
  (cd "$tree" && cmake --build build/default --target show_test) >"$scratch/build.log" 2>&1 ||
    fail "the tests of every program do not build with argecho: $(tail -n 20 "$scratch/build.log")"
  capture ctest --test-dir "$tree/build/default" -N -R argecho
  grep -q 'Suite/CommandLine\.HelpVersionAndUsageErrors/argecho' "$scratch/out" ||
    fail "the command line test does not cover argecho: $(cat "$scratch/out")"

  # It reads standard input, so it is fuzzed: its target builds and runs.
  if command -v clang++ >/dev/null 2>&1; then
    (cd "$tree" && cmake --preset fuzz && cmake --build build/fuzz --target argecho_fuzzer) \
      >"$scratch/build.log" 2>&1 ||
      fail "argecho's fuzz target does not build: $(tail -n 20 "$scratch/build.log")"
    capture "$tree/build/fuzz/bin/argecho_fuzzer" -runs=100
    expect "argecho's fuzz target" 0 "*" "*"
  else
    echo "clang++ is missing: argecho's fuzz target is not built"
  fi

  # Without GoogleTest the programs build and run; ./test says what to
  # install.
  (cd "$tree" && cmake --preset default -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON) >/dev/null 2>&1 ||
    fail "configuring without GoogleTest failed"
  capture "$tree/run" nodecount
  expect "./run nodecount without GoogleTest" 0 "The number of nodes are: 10
" "*"
  capture "$tree/test"
  expect "./test without GoogleTest" 2 "*" "*"
  [ "$(tail -n 1 "$scratch/err")" = "./test: needs GoogleTest (apt-get install libgtest-dev)" ] ||
    fail "./test without GoogleTest ends with '$(tail -n 1 "$scratch/err")'"
}

case_install() {
  local prefix=$scratch/prefix
  capture cmake --install "$build_dir" --prefix "$prefix"
  expect "cmake --install" 0 "*" ""
  [ "$(ls "$prefix/bin")" = "$(listed_programs "$source_dir" | sort)" ] ||
    fail "bin/ of the prefix holds: $(ls "$prefix/bin" | tr '\n' ' ')"
  capture_in "$scratch" "$prefix/bin/nodecount"
  expect "the installed nodecount" 0 "The number of nodes are: 10
" ""
  # The README and the manual beside it, where the README's links lead.
  local page
  for page in LICENSE README.md $(cd "$source_dir" && printf '%s\n' docs/*.md); do
    [ -f "$prefix/share/doc/linkedlists/$page" ] || fail "no $page in share/doc/linkedlists"
  done
}

# screen WIDTH FILE: the rows a terminal WIDTH columns wide shows once the
# bytes of FILE have been written on it, one a line: a character at the last
# column wraps the next one onto a new row, a carriage return goes back to
# the row's start, and ESC [ K clears the row from the cursor on (any other
# escape sequence shows nothing).
screen() {
  local width=$1 file=$2 row=0 column=0 char sequence
  local -a rows=("")
  while IFS= read -r -d '' -n 1 char; do
    case $char in
      $'\r') column=0 ;;
      $'\n')
        row=$((row + 1))
        rows[row]=${rows[row]-}
        ;;
      $'\e')
        sequence=
        IFS= read -r -d '' -n 1 char
        if [ "$char" = "[" ]; then
          while IFS= read -r -d '' -n 1 char && [[ $char == [0-9\;?] ]]; do
            sequence+=$char
          done
          if [ "$char" = K ]; then
            rows[row]=${rows[row]:0:column}
          fi
        fi
        ;;
      *)
        if [ "$column" -ge "$width" ]; then
          row=$((row + 1))
          column=0
        fi
        local line=${rows[row]-}
        while [ "${#line}" -lt "$column" ]; do
          line+=" "
        done
        rows[row]=${line:0:column}$char${line:column+1}
        column=$((column + 1))
        ;;
    esac
  done <"$file"
  local i
  for ((i = 0; i <= row; i++)); do
    printf '%s\n' "${rows[i]-}"
  done
}

case_progress() {
  local tree=$scratch/tree tiny=$scratch/tiny width=60
  command -v script >/dev/null 2>&1 || {
    fail "script (util-linux, Debian's bsdutils) is missing: no terminal to run ./test on"
    return
  }
  copy_tree "$tree"
  # The tests: names far longer than the terminal is wide, and a failure
  # among them.
  local name=abcdefghij
  name=$name$name$name$name$name$name$name$name
  mkdir -p "$tiny"
  cat >"$tiny/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(tiny NONE)
enable_testing()
set(SUITE_TESTS_BUILT ON CACHE BOOL "")
add_test(NAME First.$name COMMAND true)
add_test(NAME Second.$name COMMAND true)
add_test(NAME Broken COMMAND sh -c "echo what it said; exit 1")
add_test(NAME Third.$name COMMAND true)
add_test(NAME Fourth.$name COMMAND true)
CMAKE
  cmake -S "$tiny" -B "$tree/build/default" -G Ninja >"$scratch/build.log" 2>&1 ||
    fail "the tests' build does not configure: $(tail -n 20 "$scratch/build.log")"
  # One test at a time, in their order.
  TERM=xterm CTEST_PARALLEL_LEVEL=1 script -qfec "stty cols $width rows 24; '$tree/test'" \
    /dev/null >"$scratch/typescript" 2>&1 </dev/null
  status=$?
  [ "$status" != 0 ] || fail "./test with a failing test gave status 0"
  screen "$width" "$scratch/typescript" >"$scratch/screen"
  # Every row of progress but the last has been written over; the last,
  # that of the fifth test, is cut to the width.
  local shown
  shown=$(grep -c 'ghij' "$scratch/screen")
  [ "$shown" = 1 ] || {
    fail "the progress shows on $shown rows, not one:"
    cat "$scratch/screen"
  }
  grep -qx "5/5 Test #5: Fourth\.$name" "$scratch/screen" && fail "the progress was not cut"
  grep -q "^5/5 Test #5: Fourth\.abcdef" "$scratch/screen" ||
    fail "the last test's progress is not shown"
  # The failure (longer than a row) and what it said whole, on rows of their
  # own in place of the progress, and the summary on a row of its own.
  tr -d '\r' <"$scratch/typescript" >"$scratch/lines"
  grep -q $'\e\\[K3/5 Test #3: Broken \\.\\.\\.*\\*\\*\\*Failed  *[0-9.]* sec$' "$scratch/lines" ||
    fail "the failed test is not shown whole in place of the progress"
  grep -qx 'what it said' "$scratch/screen" || fail "the failed test's output is not shown"
  grep -qx '80% tests passed, 1 tests failed out of 5' "$scratch/screen" ||
    fail "the summary does not stand on a row of its own"
}

case $case_name in
  usage) case_usage ;;
  missing-tools) case_missing_tools ;;
  fresh-clone) case_fresh_clone ;;
  install) case_install ;;
  progress) case_progress ;;
  *)
    echo "scripts_test.sh: no case called '$case_name'" >&2
    exit 2
    ;;
esac
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every check passed"
