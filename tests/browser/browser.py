"""Headless Chromium for the browser tests and tools, driven through Selenium
and chromedriver, with a fresh profile that is removed when it closes.

A test calls require() first. Without Selenium (Debian: python3-selenium,
for /usr/bin/python3), Chromium or chromedriver it says why and ends with
SKIP_STATUS, which CTest shows as skipped; where SUITE_REQUIRE_BROWSER=1 (as
in CI, which installs them) it fails instead. A browser that is installed
but cannot start is a failure: BrowserError says why."""

import contextlib
import os
import shutil
import sys
import tempfile

SKIP_STATUS = 77

# Headless, as root on a machine without a display, and quiet: nothing
# reaches out to the network on the browser's own account.
ARGUMENTS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
]

# Each section.step of a page, read as a test wants it: the nodes' texts in
# order, which nodes are marked linked, the named links, the released nodes,
# and whether its list and dialogue show.
READ_STEPS = """
return Array.from(document.querySelectorAll('section.step')).map(function (step) {
  var svg = step.querySelector('svg');
  var dialogue = step.querySelector('pre.dialogue');
  function texts(node) {
    return Array.from(node.querySelectorAll('text')).map(function (t) { return t.textContent; });
  }
  return {
    nodes: Array.from(step.querySelectorAll('svg g.node')).map(texts),
    linked: Array.from(step.querySelectorAll('svg g.node')).map(function (node) {
      return node.classList.contains('linked');
    }),
    links: Array.from(step.querySelectorAll('svg g.link')).map(function (l) {
      return l.getAttribute('data-name');
    }),
    released: Array.from(step.querySelectorAll('svg g.released')).map(texts),
    listShown: svg !== null && getComputedStyle(svg).display !== 'none'
               && getComputedStyle(step).display !== 'none'
               && svg.getBoundingClientRect().height > 0,
    dialogueShown: dialogue !== null && getComputedStyle(step).display !== 'none'
                   && dialogue.getBoundingClientRect().height > 0,
    breakAfter: getComputedStyle(step).breakAfter
  };
});
"""


class BrowserError(Exception):
    pass


def find(names, env):
    """The path in $`env` when it is set, else the first of `names` on PATH."""
    if os.environ.get(env):
        return os.environ[env]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def missing():
    """Why the browser tests cannot run here, or None when they can."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return ("Selenium is not installed for %s (Debian: apt-get install python3-selenium, "
                "for /usr/bin/python3)" % sys.executable)
    if find(["chromium", "chromium-browser"], "CHROMIUM") is None:
        return "Chromium is not installed (Debian: apt-get install chromium)"
    if find(["chromedriver"], "CHROMEDRIVER") is None:
        return "chromedriver is not installed (Debian: apt-get install chromium-driver)"
    return None


def require():
    """Returns when the browser tests can run; otherwise ends the test as
    skipped, or as failed where SUITE_REQUIRE_BROWSER=1."""
    reason = missing()
    if reason is None:
        return
    if os.environ.get("SUITE_REQUIRE_BROWSER") == "1":
        print("FAILED: the browser tests cannot run: %s (SUITE_REQUIRE_BROWSER=1)" % reason,
              flush=True)
        sys.exit(1)
    print("SKIPPED: %s" % reason, flush=True)
    sys.exit(SKIP_STATUS)


@contextlib.contextmanager
def chromium(width=1000, height=900, scripts=True, downloads=None, network_log=False):
    """A headless Chromium of the window size given, as a Selenium driver.
    scripts=False turns JavaScript off; `downloads` is the folder downloads
    go to; network_log=True keeps the DevTools log of every request, which
    driver.get_log("performance") returns."""
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="suite-browser-")
    options = webdriver.ChromeOptions()
    options.binary_location = find(["chromium", "chromium-browser"], "CHROMIUM")
    for argument in ARGUMENTS + ["--user-data-dir=" + os.path.join(profile, "data"),
                                 "--window-size=%d,%d" % (width, height)]:
        options.add_argument(argument)
    prefs = {}
    if not scripts:
        prefs["profile.managed_default_content_settings.javascript"] = 2
    if downloads is not None:
        prefs["download.default_directory"] = downloads
        prefs["download.prompt_for_download"] = False
    if prefs:
        options.add_experimental_option("prefs", prefs)
    if network_log:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    service = Service(find(["chromedriver"], "CHROMEDRIVER"),
                      log_path=os.path.join(profile, "chromedriver.log"))
    try:
        driver = webdriver.Chrome(service=service, options=options)
    except WebDriverException as error:
        shutil.rmtree(profile, ignore_errors=True)
        raise BrowserError("Chromium did not start: %s" % error.msg) from None
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


class Checks:
    """Counts the checks of a test script, and names each that fails."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: %s %s" % (what, detail), flush=True)
        return condition

    def summary(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 else 1


if __name__ == "__main__":
    # Says why the browser tests cannot run here, if they cannot.
    print(missing() or "")
