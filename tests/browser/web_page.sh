#!/usr/bin/env bash
# The web page's tests, from the everyday tests: builds the page of every
# program (preset web, build/web, built again only where its sources
# changed) and runs its tests in Chromium, Firefox and WebKitGTK (ctest
# --preset web).
# Without Emscripten, or without what every engine needs (see
# browser.py), it says why and ends with status 77, which CTest shows as
# skipped; with SUITE_REQUIRE_BROWSER=1 in the environment (CI, which
# installs them) it fails instead. An engine that cannot run skips its own
# test only, which is said. A build or a test that fails fails.
#   tests/browser/web_page.sh SOURCE_DIR [PYTHON]
set -euo pipefail
suite_root=$1
python=${2:-}
suite_script="the web page's tests"

cannot() {
  if [ "${SUITE_REQUIRE_BROWSER:-}" = 1 ]; then
    echo "FAILED: the web page's tests cannot run: $1 (SUITE_REQUIRE_BROWSER=1)"
    exit 1
  fi
  echo "SKIPPED: the web page's tests: $1"
  exit 77
}

# The toolchain file preset web names, where Debian's emscripten puts it.
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
if ! command -v emcc >/dev/null 2>&1 || [ ! -f "$toolchain" ]; then
  cannot "Emscripten is not installed (Debian: apt-get install emscripten)"
fi
if [ -z "$python" ]; then
  cannot "python3 is not installed (Debian: apt-get install python3 python3-selenium)"
fi
# Skipped whole only when no engine can run; otherwise each engine's test
# skips itself (or fails, under SUITE_REQUIRE_BROWSER=1).
runnable=0
for engine in chromium firefox webkit; do
  if [ -z "$("$python" "$suite_root/tests/browser/browser.py" "$engine")" ]; then
    runnable=1
  fi
done
if [ "$runnable" = 0 ]; then
  cannot "$("$python" "$suite_root/tests/browser/browser.py")"
fi

. "$suite_root/tools/build-setup.sh"
cd "$suite_root"
suite_lock web
suite_configure web
cmake --build --preset web
exec 9>&-
status=0
ctest --preset web || status=$?
# The engines that skipped their test say why; when none of them ran (a
# browser went missing meanwhile), this test is skipped too.
log=build/web/Testing/Temporary/LastTest.log
skipped=$(grep -h '^SKIPPED: ' "$log" 2>/dev/null | sort -u || true)
if [ -n "$skipped" ] && [ "$status" -eq 0 ]; then
  echo "$skipped"
  if [ "$(grep -c '^SKIPPED: ' "$log")" -ge "$(grep -c '" start time: ' "$log")" ]; then
    exit 77
  fi
fi
exit "$status"
