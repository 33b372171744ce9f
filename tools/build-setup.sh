# shellcheck shell=bash disable=SC2154
# Sourced by ./run and ./test: checks for the tools a build needs, and
# configures a preset's build directory whenever its last configure did not
# complete. The sourcing script sets suite_root (the source tree) and
# suite_script (its name in messages). The checks of tools/ci/ source it for
# suite_need, and the web page's tests for the build's lock and configure.

# The programs of the suite, one a line: the name, a blank, the summary.
suite_programs() {
  awk '/^[a-z]/ { name = $1; sub(/^[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +/, ""); print name " " $0 }' \
    "$suite_root/programs.list"
}

# Names what is missing and the Debian package that brings it, then stops.
suite_missing() {
  echo "$suite_script: needs $1 (apt-get install $2)" >&2
  exit 2
}

# suite_need COMMAND PACKAGE
suite_need() {
  command -v "$1" >/dev/null 2>&1 || suite_missing "$1" "$2"
}

# suite_need_compiler WHAT PACKAGE ENV-VARIABLE-VALUE CANDIDATE...
# A compiler named by CC or CXX must exist; otherwise any of the usual ones.
suite_need_compiler() {
  local what=$1 package=$2 chosen=$3
  shift 3
  if [ -n "$chosen" ]; then
    command -v "${chosen%% *}" >/dev/null 2>&1 && return
  else
    local candidate
    for candidate in "$@"; do
      command -v "$candidate" >/dev/null 2>&1 && return
    done
  fi
  suite_missing "$what" "$package"
}

# CMake 3.25 or later, Ninja, and a C and a C++ compiler.
suite_need_build_tools() {
  suite_need cmake cmake
  local version
  version=$(cmake --version | awk 'NR == 1 { print $3 }')
  if ! printf '3.25\n%s\n' "$version" | sort -C -V; then
    echo "$suite_script: needs cmake 3.25 or later, found $version" >&2
    exit 2
  fi
  suite_need ninja ninja-build
  suite_need_compiler "a C++ compiler" g++ "${CXX:-}" c++ g++ clang++
  suite_need_compiler "a C compiler" gcc "${CC:-}" cc gcc clang
}

# suite_lock PRESET: one build at a time in a build directory, so that two
# ./run started together do not build over each other. The lock is file
# descriptor 9; `exec 9>&-` releases it.
suite_lock() {
  mkdir -p "$suite_root/build"
  exec 9>"$suite_root/build/.$1.lock"
  if command -v flock >/dev/null 2>&1; then
    flock 9
  fi
}

# suite_configure PRESET [CMAKE OPTION...]: configures build/PRESET unless a
# configure has completed there (it leaves build.ninja; a failed one, for
# instance for want of a tool, leaves at most CMakeCache.txt), or when
# options are given.
suite_configure() {
  local preset=$1
  shift
  if [ $# -gt 0 ] || [ ! -f "$suite_root/build/$preset/build.ninja" ]; then
    (cd "$suite_root" && cmake --preset "$preset" "$@") || {
      echo "$suite_script: setting up build/$preset failed; the messages above say why" >&2
      exit 1
    }
  fi
}

# suite_cached PRESET ENTRY: prints the value of a cache entry of build/PRESET.
suite_cached() {
  sed -n "s/^$2:[A-Z]*=//p" "$suite_root/build/$1/CMakeCache.txt" 2>/dev/null
}

# suite_skip_reasons BUILD_DIR: says why each test that skipped itself in
# the last run of that build's tests did (a line "SKIPPED: <reason>" of its
# output), which CTest itself does not show.
suite_skip_reasons() {
  local log="$suite_root/$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  grep -h '^SKIPPED: ' "$log" | sort -u | sed 's/^SKIPPED: /Skipped: /' || true
}
