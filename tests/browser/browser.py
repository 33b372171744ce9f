"""The browsers of the browser tests and tools, each behind one interface,
Browser, with a fresh profile removed when it closes:
- "chromium": headless Chromium, through Selenium and chromedriver;
- "firefox": headless Firefox (Debian's firefox-esr), through WebDriver BiDi,
  the browser's own protocol, spoken here over a WebSocket (Debian:
  python3-websocket);
- "webkit": WebKitGTK, the engine of Safari, through Selenium and
  WebKitWebDriver (Debian: webkit2gtk-driver), on a display of its own
  (Xvfb) unless there is one.

A test calls require(engine) first. Without what the engine needs it says
why and ends with SKIP_STATUS, which CTest shows as skipped; where
SUITE_REQUIRE_BROWSER=1 (as in CI, which installs them all) it fails
instead. A browser that is installed but cannot start is a failure:
BrowserError says why.

    python3 browser.py [ENGINE]   says why ENGINE (every engine) cannot run here"""

import base64
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP_STATUS = 77

ENGINES = ("chromium", "firefox", "webkit")

# What the engines are called in messages.
ENGINE_NAMES = {"chromium": "Chromium", "firefox": "Firefox", "webkit": "WebKitGTK"}

# A browser's start, or any one thing asked of it, takes no longer than
# this but when it hangs.
HANG_GUARD_SECONDS = 60

# Selenium's names of the keys (selenium.webdriver.common.keys.Keys) are
# WebDriver's, which every engine here takes: a test may pass them to keys().
CONTROL = "\ue009"

# Headless Chromium, quiet: nothing reaches out to the network on the
# browser's own account. As root there is no sandbox (Chromium refuses to
# start as root with one).
CHROMIUM_ARGUMENTS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
]

# Firefox's preferences for a quiet profile: no updates, reports, studies,
# safe-browsing lists or other traffic of the browser's own, downloads
# saved without asking.
FIREFOX_PREFERENCES = {
    "app.normandy.enabled": False,
    "app.update.auto": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.alwaysOpenPanel": False,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.newtabpage.enabled": False,
    "browser.region.network.url": "",
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.search.update": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.http.speculative-parallel-limit": 0,
    "network.prefetch-next": False,
    "services.settings.server": "data:,",
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.server": "data:,",
}

# Each section.step of a page, read as a test wants it: the nodes' texts in
# order, which nodes are marked linked, the named links, the released nodes,
# the drawing's text alternative, and whether its list and dialogue show.
# A recorded page keeps a step's markup as the text of a <noscript> until
# the step is shown; its parts are read from there, what shows from the page.
STEP_PARTS = """
function inertMarkup(inert) {
  var parts = document.createElement('template');
  parts.innerHTML = inert.textContent;
  return parts.content;
}
function stepParts(step) {
  if (step.querySelector(':scope > .view, :scope > h3')) { return step; }
  var inert = step.querySelector(':scope > noscript');
  if (!inert) { return step; }
  if (inert.firstElementChild) { return inert; }
  return inertMarkup(inert);
}
"""


def source_line(path, function, statement):
    """The first line that is `statement` (but for its indent) after the
    head of `function` in the file `path` of the source tree, as the moves
    write it: "N  statement"."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, path), encoding="utf-8") as source:
        lines = source.read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith(function))
    found = next(i for i in range(start, len(lines)) if lines[i].strip() == statement)
    return "%d  %s" % (found + 1, statement)

READ_STEPS = STEP_PARTS + """
return Array.from(document.querySelectorAll('section.step')).map(function (step) {
  var parts = stepParts(step);
  var svg = step.querySelector('svg');
  var dialogue = step.querySelector('pre.dialogue');
  var drawing = parts.querySelector('svg');
  function texts(node) {
    return Array.from(node.querySelectorAll('text')).map(function (t) { return t.textContent; });
  }
  return {
    nodes: Array.from(parts.querySelectorAll('svg g.node')).map(texts),
    linked: Array.from(parts.querySelectorAll('svg g.node')).map(function (node) {
      return node.classList.contains('linked');
    }),
    links: Array.from(parts.querySelectorAll('svg g.link')).map(function (l) {
      return l.getAttribute('data-name');
    }),
    released: Array.from(parts.querySelectorAll('svg g.released')).map(texts),
    label: drawing ? drawing.getAttribute('aria-label') : null,
    listShown: svg !== null && getComputedStyle(svg).display !== 'none'
               && getComputedStyle(step).display !== 'none'
               && svg.getBoundingClientRect().height > 0,
    dialogueShown: dialogue !== null && getComputedStyle(step).display !== 'none'
                   && dialogue.getBoundingClientRect().height > 0,
    breakAfter: getComputedStyle(step).breakAfter
  };
});
"""


# A window wider than any list of a few nodes, in CSS pixels.
WIDE = 2200

# The drawing of the step that arguments[0] selects, as laid out and as the
# program laid it out (in the step's markup, on the recorded page; else as
# its cells say): its rows (of boxes), its boxes, where each arrow starts and
# ends (in the window's coordinates, as the boxes are), how large its text
# is drawn, and how far the page goes past the window's width.
DRAWN = STEP_PARTS + """
var step = document.querySelector(arguments[0]);
var svg = step.querySelector('.view > svg.list:not(.move)');
function rect(e) {
  var r = e.getBoundingClientRect();
  return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
}
function rowsOf(tops) {
  return tops.filter(function (top, i) { return tops.indexOf(top) === i; }).length;
}
function point(path, at) {
  var p = path.getPointAtLength(at);
  var m = path.getScreenCTM();
  return [m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f];
}
var boxes = Array.from(svg.querySelectorAll('g.node rect.box')).map(rect);
var markup = step.querySelector(':scope > noscript');
var program;
if (markup) {
  program = Array.from(inertMarkup(markup).querySelectorAll('svg.list g.node rect.box'))
    .map(function (box) { return box.getAttribute('y'); });
} else {
  program = Array.from(svg.querySelectorAll('g.cell')).filter(function (cell) {
    return cell.querySelector('g.node');
  }).map(function (cell) { return cell.getAttribute('data-cell').split(' ')[3]; });
}
var field = svg.querySelector('g.node text.field');
return {
  // By their middle lines: an engine may count a box's stroke in its
  // rectangle, and a box just linked has a wider one.
  rows: rowsOf(boxes.map(function (box) { return Math.round((box.top + box.bottom) / 2); })),
  programRows: rowsOf(program),
  boxes: boxes,
  end: rect(svg.querySelector('g.null text')),
  arrows: Array.from(svg.querySelectorAll('path.arrow')).map(function (arrow) {
    return [point(arrow, 0), point(arrow, arrow.getTotalLength())];
  }),
  scale: svg.getBoundingClientRect().width / svg.viewBox.baseVal.width,
  field: [rect(field).bottom - rect(field).top, parseFloat(getComputedStyle(field).fontSize)],
  overflow: document.documentElement.scrollWidth - window.innerWidth
};
"""


def settle(driver):
    """Returns once the page has drawn three frames: what it does on a
    change of the window's size, or after it, is done."""
    driver.js_async("var done = arguments[0];"
                    " requestAnimationFrame(function () { requestAnimationFrame(function () {"
                    " requestAnimationFrame(done); }); });")


def check_arrows(checks, what, drawn):
    """Every arrow starts at the right edge of the box it leaves (give or
    take the box's stroke, which an engine may count in its rectangle), and
    ends just before the box (or null) it leads to."""
    boxes = drawn["boxes"]
    targets = boxes[1:] + [drawn["end"]]
    checks.expect(len(drawn["arrows"]) == len(boxes), "%s: an arrow from each box" % what,
                  repr(drawn["arrows"]))
    for i, ((start, end), box, target) in enumerate(zip(drawn["arrows"], boxes, targets)):
        starts = abs(start[0] - box["right"]) <= 2 and box["top"] < start[1] < box["bottom"]
        checks.expect(starts, "%s: arrow %d starts at the right edge of its node's box" % (what, i),
                      "starts at %r, the box %r" % (start, box))
        ends = (target["left"] - 12 <= end[0] <= target["left"] + 1
                and target["top"] < end[1] < target["bottom"])
        checks.expect(ends, "%s: arrow %d ends at the next box" % (what, i),
                      "ends at %r, the box %r" % (end, target))


def check_readable(checks, what, drawn):
    """The drawing is neither made smaller than its natural size, one unit a
    CSS pixel, nor wider than the page lets it be."""
    height, size = drawn["field"]
    checks.expect(drawn["scale"] >= 0.999 and height >= 12 and size >= 12,
                  "%s: the text is drawn at its natural size" % what,
                  "scale %r, a field %r px high in a font of %r px" % (drawn["scale"], height, size))
    checks.expect(drawn["overflow"] <= 0, "%s: the page needs no sideways scrolling" % what,
                  "overflow %r px" % drawn["overflow"])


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


def chromium_path():
    return find(["chromium", "chromium-browser"], "CHROMIUM")


def firefox_path():
    return find(["firefox-esr", "firefox"], "FIREFOX")


def webkit_driver_path():
    return find(["WebKitWebDriver"], "WEBKIT_WEBDRIVER")


def webkit_browser_path():
    """MiniBrowser, the browser WebKitGTK's WebDriver drives, or None."""
    if os.environ.get("WEBKIT_BROWSER"):
        return os.environ["WEBKIT_BROWSER"]
    for folder in ("/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"):
        for version in ("webkit2gtk-4.1", "webkit2gtk-4.0", "webkitgtk-6.0"):
            path = os.path.join(folder, version, "MiniBrowser")
            if os.access(path, os.X_OK):
                return path
    return None


def needs_display():
    return not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY")


def as_root():
    return hasattr(os, "geteuid") and os.geteuid() == 0


def missing(engine="chromium"):
    """Why `engine` cannot run here, or None when it can."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return ("Selenium is not installed for %s (Debian: apt-get install python3-selenium, "
                "for /usr/bin/python3)" % sys.executable)
    if engine == "chromium":
        if chromium_path() is None:
            return "Chromium is not installed (Debian: apt-get install chromium)"
        if find(["chromedriver"], "CHROMEDRIVER") is None:
            return "chromedriver is not installed (Debian: apt-get install chromium-driver)"
    elif engine == "firefox":
        if firefox_path() is None:
            return "Firefox is not installed (Debian: apt-get install firefox-esr)"
        try:
            import websocket  # noqa: F401
        except ImportError:
            return ("the WebSocket client that speaks to Firefox is not installed for %s "
                    "(Debian: apt-get install python3-websocket)" % sys.executable)
    elif engine == "webkit":
        if webkit_driver_path() is None:
            return "WebKitWebDriver is not installed (Debian: apt-get install webkit2gtk-driver)"
        if webkit_browser_path() is None:
            return "WebKitGTK's MiniBrowser is not installed (Debian: apt-get install libwebkit2gtk-4.1-0)"
        if needs_display() and shutil.which("Xvfb") is None:
            return "there is no display, and no Xvfb to make one (Debian: apt-get install xvfb)"
    else:
        return "no engine called %r (the engines: %s)" % (engine, ", ".join(ENGINES))
    return None


def require(engine="chromium"):
    """Returns when `engine` can run; otherwise ends the test as skipped, or
    as failed where SUITE_REQUIRE_BROWSER=1."""
    reason = missing(engine)
    if reason is None:
        return
    if os.environ.get("SUITE_REQUIRE_BROWSER") == "1":
        print("FAILED: the browser tests cannot run in %s: %s (SUITE_REQUIRE_BROWSER=1)"
              % (ENGINE_NAMES.get(engine, engine), reason), flush=True)
        sys.exit(1)
    print("SKIPPED: %s" % reason, flush=True)
    sys.exit(SKIP_STATUS)


def engine_argument(argv):
    """Takes "--engine NAME" off the front of `argv`; returns the engine
    (chromium without it) and the rest."""
    if argv[:1] == ["--engine"] and len(argv) >= 2:
        return argv[1], argv[2:]
    return "chromium", argv


# ------------------------------------------------------------------ Browser

class Browser:
    """One browser with one page, as every test drives it. Downloads go into
    `downloads`, given when it opened."""

    engine = ""

    def __init__(self, downloads):
        self.downloads = downloads

    def get(self, url):
        raise NotImplementedError

    def js(self, script, *args):
        """Runs `script` as a function's body with `args` as its arguments,
        and returns what it returns."""
        raise NotImplementedError

    def js_async(self, script, *args):
        """Runs `script` with `args` and a callback as its last argument, and
        returns what the callback is called with."""
        raise NotImplementedError

    def keys(self, *keys):
        """Presses each key in turn on what has the focus: characters, or
        WebDriver's key codes (selenium's Keys)."""
        raise NotImplementedError

    def control(self, letter):
        """Presses Ctrl and `letter` together."""
        raise NotImplementedError

    def click(self, css):
        """Clicks the first element `css` selects, as a person with a mouse."""
        raise NotImplementedError

    def window(self, width, height):
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def requests(self):
        """Every address the pages asked for since the browser opened, or
        None where the engine does not say (WebKitGTK)."""
        return None

    def print_media(self):
        """Shows the page as printed, where the engine can; says whether it did."""
        return False

    def close(self):
        raise NotImplementedError

    def download(self, start, folder):
        """Calls start(), which begins a download, and returns the path of the
        page downloaded, once whole, moved into `folder`."""
        os.makedirs(folder, exist_ok=True)
        before = set(os.listdir(self.downloads))
        start()
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        sizes = {}
        while time.monotonic() < deadline:
            names = set(os.listdir(self.downloads)) - before
            busy = [n for n in names if re.search(r"\.(part|crdownload|download|wkdownload)$", n)]
            done = sorted(n for n in names if n.endswith(".html"))
            if done and not busy:
                path = os.path.join(self.downloads, done[0])
                size = os.path.getsize(path)
                if size > 0 and sizes.get(path) == size:
                    moved = os.path.join(folder, done[0])
                    shutil.move(path, moved)
                    return moved
                sizes[path] = size
            time.sleep(0.05)
        raise BrowserError("no page was downloaded into %s in %d s" % (folder, HANG_GUARD_SECONDS))


class SeleniumBrowser(Browser):
    """Chromium or WebKitGTK, through their WebDriver and Selenium."""

    def __init__(self, driver, downloads, stop=None):
        super().__init__(downloads)
        self.driver = driver
        self.stop = stop

    def get(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(*keys).perform()

    def control(self, letter):
        from selenium.webdriver.common.action_chains import ActionChains
        (ActionChains(self.driver).key_down(CONTROL).send_keys(letter)
         .key_up(CONTROL).perform())

    def click(self, css):
        from selenium.webdriver.common.by import By
        self.driver.find_element(By.CSS_SELECTOR, css).click()

    def window(self, width, height):
        self.driver.set_window_size(width, height)

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def close(self):
        try:
            self.driver.quit()
        finally:
            if self.stop:
                self.stop()


class ChromiumBrowser(SeleniumBrowser):
    engine = "chromium"

    def __init__(self, driver, downloads):
        super().__init__(driver, downloads)
        self.log = []

    def requests(self):
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.log.append(message["params"]["request"]["url"])
        return list(self.log)

    def print_media(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        return True


class WebKitBrowser(SeleniumBrowser):
    engine = "webkit"


def quietly_removed(folder):
    shutil.rmtree(folder, ignore_errors=True)


def open_chromium(profile, width, height, scripts, downloads):
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium_path()
    arguments = CHROMIUM_ARGUMENTS + (["--no-sandbox"] if as_root() else [])
    for argument in arguments + ["--user-data-dir=" + os.path.join(profile, "data"),
                                 "--window-size=%d,%d" % (width, height)]:
        options.add_argument(argument)
    prefs = {"download.default_directory": downloads, "download.prompt_for_download": False}
    if not scripts:
        prefs["profile.managed_default_content_settings.javascript"] = 2
    options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    service = Service(find(["chromedriver"], "CHROMEDRIVER"),
                      log_path=os.path.join(profile, "chromedriver.log"))
    try:
        driver = webdriver.Chrome(service=service, options=options)
    except WebDriverException as error:
        raise BrowserError("Chromium did not start: %s" % error.msg) from None
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    browser = ChromiumBrowser(driver, downloads)
    browser.requests()  # the browser's own start, before any page
    browser.log = []
    return browser


@contextlib.contextmanager
def virtual_display():
    """A display for a browser that needs one: the one there is, or an Xvfb
    of its own while the block runs. Yields the environment to start it in."""
    env = dict(os.environ)
    if not needs_display():
        yield env
        return
    reader, writer = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(writer,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writer)
    try:
        with os.fdopen(reader) as said:
            number = said.readline().strip()
        if not number:
            raise BrowserError("Xvfb did not start")
        env["DISPLAY"] = ":" + number
        yield env
    finally:
        server.terminate()
        server.wait(timeout=HANG_GUARD_SECONDS)


def open_webkit(stack, profile, width, height, scripts, downloads):
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.webkitgtk.options import Options
    from selenium.webdriver.webkitgtk.service import Service

    env = stack.enter_context(virtual_display())
    # MiniBrowser saves downloads in its home folder.
    env["HOME"] = downloads
    env["XDG_CONFIG_HOME"] = os.path.join(profile, "config")
    env["XDG_CACHE_HOME"] = os.path.join(profile, "cache")
    env["XDG_DATA_HOME"] = os.path.join(profile, "data")
    options = Options()
    options.binary_location = webkit_browser_path()
    options.add_argument("--automation")
    if not scripts:
        options.add_argument("--enable-javascript=false")
    service = Service(webkit_driver_path(), log_path=os.path.join(profile, "webkitdriver.log"),
                      env=env)
    service.start()
    try:
        driver = webdriver.Remote(command_executor=service.service_url, options=options)
    except WebDriverException as error:
        service.stop()
        raise BrowserError("WebKitGTK did not start: %s" % error.msg) from None
    driver.set_window_size(width, height)
    return WebKitBrowser(driver, downloads, stop=service.stop)


@contextlib.contextmanager
def open_browser(engine="chromium", width=1000, height=900, scripts=True):
    """A browser of `engine`, its page `width` by `height` (CSS pixels),
    as a Browser. scripts=False turns JavaScript off."""
    profile = tempfile.mkdtemp(prefix="suite-browser-")
    downloads = os.path.join(profile, "downloads")
    os.makedirs(downloads)
    with contextlib.ExitStack() as stack:
        stack.callback(quietly_removed, profile)
        if engine == "chromium":
            browser = open_chromium(profile, width, height, scripts, downloads)
        elif engine == "firefox":
            browser = FirefoxBrowser(profile, width, height, scripts, downloads)
        elif engine == "webkit":
            browser = open_webkit(stack, profile, width, height, scripts, downloads)
        else:
            raise BrowserError("no engine called %r" % engine)
        try:
            yield browser
        finally:
            browser.close()


@contextlib.contextmanager
def chromium(width=1000, height=900):
    """A headless Chromium of the window size given, as a Selenium driver,
    for the tools that make the documentation's pictures."""
    with open_browser("chromium", width, height) as browser:
        yield browser.driver


# ------------------------------------------------------------------ Firefox

def to_bidi(value):
    """A Python value as WebDriver BiDi's LocalValue."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [to_bidi(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(k), to_bidi(v)] for k, v in value.items()]}
    raise BrowserError("cannot hand %r to the page" % (value,))


def from_bidi(remote):
    """WebDriver BiDi's RemoteValue as a Python value, as Selenium returns one."""
    kind = remote.get("type")
    value = remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"),
                "-Infinity": float("-inf")}.get(value, value) if isinstance(value, str) else value
    if kind in ("string", "boolean", "bigint"):
        return value
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [from_bidi(v) for v in value or []]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else str(from_bidi(k))): from_bidi(v)
                for k, v in value or []}
    return {"type": kind}


class FirefoxBrowser(Browser):
    """Headless Firefox, driven over WebDriver BiDi on a WebSocket."""

    engine = "firefox"

    def __init__(self, profile, width, height, scripts, downloads):
        import websocket

        super().__init__(downloads)
        self.next_id = 0
        self.log = []
        prefs = dict(FIREFOX_PREFERENCES, **{"browser.download.dir": downloads})
        if not scripts:
            prefs["javascript.enabled"] = False
        folder = os.path.join(profile, "firefox")
        os.makedirs(folder)
        with open(os.path.join(folder, "user.js"), "w", encoding="utf-8") as user:
            for name, value in prefs.items():
                user.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.said = open(os.path.join(profile, "firefox.log"), "w+b")
        self.process = subprocess.Popen(
            [firefox_path(), "--headless", "--no-remote", "--profile", folder,
             "--remote-debugging-port=0", "about:blank"],
            stdout=self.said, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        try:
            address = self.address()
            # The browser refuses a connection that names an origin.
            self.socket = websocket.create_connection(address + "/session", suppress_origin=True,
                                                      timeout=HANG_GUARD_SECONDS)
            self.call("session.new", {"capabilities": {}})
            self.call("session.subscribe", {"events": ["network.beforeRequestSent"]})
            tree = self.call("browsingContext.getTree", {})
            self.context = tree["contexts"][0]["context"]
            # Focused, as a window a person types in is: a key then does
            # what it does there (Enter on a button presses it).
            self.call("browsingContext.activate", {"context": self.context})
            self.window(width, height)
        except Exception:
            self.end_process()
            raise

    def address(self):
        """The WebSocket address the browser says it listens on."""
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while time.monotonic() < deadline:
            self.said.seek(0)
            found = re.search(rb"WebDriver BiDi listening on (ws://\S+)", self.said.read())
            if found:
                return found.group(1).decode()
            if self.process.poll() is not None:
                raise BrowserError("Firefox did not start (status %d)" % self.process.returncode)
            time.sleep(0.05)
        raise BrowserError("Firefox did not start in %d s" % HANG_GUARD_SECONDS)

    def call(self, method, params):
        """Sends one command, keeps the events that come before its answer,
        and returns its result; an error is a BrowserError."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("type") == "event":
                if message["method"] == "network.beforeRequestSent":
                    self.log.append(message["params"]["request"]["url"])
                continue
            if message.get("id") != self.next_id:
                continue
            if message.get("type") == "error":
                raise BrowserError("Firefox: %s: %s" % (message.get("error"),
                                                        message.get("message")))
            return message["result"]

    def run(self, declaration, args, wait):
        result = self.call("script.callFunction", {
            "functionDeclaration": declaration,
            "arguments": [to_bidi(a) for a in args],
            "awaitPromise": wait,
            "target": {"context": self.context},
            "resultOwnership": "none",
        })
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise BrowserError("the page's script failed: %s" % details.get("text"))
        return from_bidi(result["result"])

    def get(self, url):
        self.call("browsingContext.navigate",
                  {"context": self.context, "url": url, "wait": "complete"})

    def js(self, script, *args):
        return self.run("function () {\n%s\n}" % script, args, False)

    def js_async(self, script, *args):
        return self.run("function () { var args = Array.prototype.slice.call(arguments);"
                        " return new Promise(function (resolve) { args.push(resolve);"
                        " (function () {\n%s\n}).apply(null, args); }); }" % script, args, True)

    def perform(self, actions):
        self.call("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})

    def keys(self, *keys):
        actions = []
        for key in "".join(keys):
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.perform(actions)

    def control(self, letter):
        self.perform([{"type": "keyDown", "value": CONTROL}, {"type": "keyDown", "value": letter},
                      {"type": "keyUp", "value": letter}, {"type": "keyUp", "value": CONTROL}])

    def click(self, css):
        found = self.js("var e = document.querySelector(arguments[0]);"
                        " if (!e) { return null; }"
                        " e.scrollIntoView({block: 'center'});"
                        " var r = e.getBoundingClientRect();"
                        " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
                        css)
        if found is None:
            raise BrowserError("nothing on the page to click is %s" % css)
        self.call("input.performActions", {"context": self.context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
                {"type": "pointerMove", "x": found[0], "y": found[1]},
                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})

    def window(self, width, height):
        self.call("browsingContext.setViewport",
                  {"context": self.context, "viewport": {"width": width, "height": height}})

    def screenshot(self, path):
        shot = self.call("browsingContext.captureScreenshot", {"context": self.context})
        with open(path, "wb") as picture:
            picture.write(base64.b64decode(shot["data"]))

    def requests(self):
        self.call("browsingContext.getTree", {})  # gathers the events so far
        return list(self.log)

    def end_process(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=HANG_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.said.close()

    def close(self):
        try:
            self.call("browser.close", {})
        except Exception:  # pylint: disable=broad-except
            pass  # the browser is ended below all the same
        finally:
            self.socket.close()
            self.end_process()


# ------------------------------------------------------------ Accessibility

# axe-core, from the npm registry (tests/browser/package.json; .ci/run
# installs it with npm ci), or the file $AXE_CORE names.
AXE_CORE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core",
                        "axe.min.js")


def axe_path():
    return os.environ.get("AXE_CORE") or AXE_CORE


def axe_missing():
    """Why the accessibility checks cannot run here, or None when they can."""
    if os.path.isfile(axe_path()):
        return None
    return ("axe-core is not installed (npm ci --prefix tests/browser, from the npm registry; "
            "or AXE_CORE=path/to/axe.min.js)")


def axe_wanted():
    """Whether to run the accessibility checks: yes when axe-core is there;
    without it, says so, and where SUITE_REQUIRE_BROWSER=1 fails the test."""
    reason = axe_missing()
    if reason is None:
        return True
    if os.environ.get("SUITE_REQUIRE_BROWSER") == "1":
        print("FAILED: the accessibility checks cannot run: %s (SUITE_REQUIRE_BROWSER=1)"
              % reason, flush=True)
        sys.exit(1)
    print("(the accessibility checks are left out: %s)" % reason, flush=True)
    return False


def axe_violations(driver):
    """axe-core's violations on the page as it is now, every rule but the
    experimental ones: one line for each element of each, or [] for none."""
    with open(axe_path(), encoding="utf-8") as source:
        axe = source.read()
    found = driver.js_async(
        axe + "\n;var done = arguments[arguments.length - 1];"
        " axe.run(document, {resultTypes: ['violations']}).then(function (results) {"
        " done(results.violations.map(function (v) {"
        " return [v.id, v.impact, v.help, v.nodes.map(function (n) {"
        " return n.target.join(' ') + ': ' + n.failureSummary; })]; })); },"
        " function (error) { done([['axe', 'error', String(error), []]]); });")
    return ["%s (%s): %s; %s" % (rule, impact, words, " | ".join(nodes))
            for rule, impact, words, nodes in found]


# ------------------------------------------------------------------ Checks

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
    # Says why an engine (or each) cannot run here, if it cannot.
    wanted = sys.argv[1:] or list(ENGINES)
    print("; ".join("%s: %s" % (ENGINE_NAMES.get(e, e), missing(e)) for e in wanted
                    if missing(e)))
