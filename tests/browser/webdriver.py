"""A small WebDriver client over chromedriver's HTTP protocol, standard
library only: starts chromedriver and a headless Chromium with a fresh
profile, and stops both on close. Raises BrowserError, saying why, when the
browser cannot be started."""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

ARROW_RIGHT = "\ue014"
ARROW_LEFT = "\ue012"


class BrowserError(Exception):
    pass


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def find(names, env):
    """The first of `names` on the PATH, or the path in $`env` if set."""
    if os.environ.get(env):
        return os.environ[env]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


class Browser:
    def __init__(self, width=1000, height=900, scripts=True):
        driver = find(["chromedriver"], "CHROMEDRIVER")
        chromium = find(["chromium", "chromium-browser"], "CHROMIUM")
        if driver is None:
            raise BrowserError("chromedriver is not installed (Debian: chromium-driver)")
        if chromium is None:
            raise BrowserError("chromium is not installed")
        self.profile = tempfile.mkdtemp(prefix="record-browser-")
        self.port = _free_port()
        self.log = open(os.path.join(self.profile, "chromedriver.log"), "w+")
        try:
            self.driver = subprocess.Popen(
                [driver, "--port=%d" % self.port],
                stdout=self.log, stderr=subprocess.STDOUT)
        except OSError as error:
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise BrowserError("cannot start %s: %s" % (driver, error)) from None
        self.base = "http://127.0.0.1:%d" % self.port
        self.session = None
        try:
            self._wait_ready()
            options = {
                "binary": chromium,
                "args": [
                    "--headless=new", "--no-sandbox", "--disable-gpu",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--no-first-run", "--disable-dev-shm-usage",
                    "--user-data-dir=" + os.path.join(self.profile, "data"),
                    "--window-size=%d,%d" % (width, height),
                ],
            }
            if not scripts:
                options["prefs"] = {"profile.managed_default_content_settings.javascript": 2}
            answer = self._call("POST", "/session", {
                "capabilities": {"alwaysMatch": {"goog:chromeOptions": options}}})
            self.session = answer["sessionId"]
        except BaseException:
            self.close()
            raise

    def _wait_ready(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.driver.poll() is not None:
                raise BrowserError("chromedriver ended at once: " + self._driver_log())
            try:
                with urllib.request.urlopen(self.base + "/status", timeout=2) as reply:
                    if json.load(reply)["value"].get("ready"):
                        return
            except (urllib.error.URLError, OSError, ValueError):
                pass
            time.sleep(0.1)
        raise BrowserError("chromedriver did not answer within 30 s")

    def _driver_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-2000:]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            self.base + path, data=data, method=method,
            headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            detail = error.read().decode(errors="replace")
            raise BrowserError("%s %s: %s" % (method, path, detail[:2000])) from None
        except (urllib.error.URLError, OSError) as error:
            raise BrowserError("%s %s: %s; chromedriver says: %s"
                               % (method, path, error, self._driver_log())) from None

    def _in_session(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)

    def open(self, url):
        self._in_session("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs `script` (a function body) in the page and returns its value."""
        return self._in_session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def press(self, key):
        self._in_session("POST", "/actions", {"actions": [{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})
        self._in_session("DELETE", "/actions")

    def click(self, css):
        element = self._in_session("POST", "/element", {"using": "css selector", "value": css})
        self._in_session("POST", "/element/%s/click" % list(element.values())[0], {})

    def resize(self, width, height):
        self._in_session("POST", "/window/rect", {"width": width, "height": height})

    def emulate_media(self, media):
        self._in_session("POST", "/goog/cdp/execute", {
            "cmd": "Emulation.setEmulatedMedia", "params": {"media": media}})

    def screenshot(self, path):
        with open(path, "wb") as png:
            png.write(base64.b64decode(self._in_session("GET", "/screenshot")))

    def close(self):
        if self.session is not None:
            try:
                self._in_session("DELETE", "")
            except BrowserError:
                pass
            self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
