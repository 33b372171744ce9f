#!/usr/bin/env python3
"""The page of every program, linkedlists.html, in a real headless Chromium,
opened from disk and driven through its testing contract (window.suite) and
the keyboard:
- every sample session of the README gives the same standard output, byte
  for byte, and the same exit status, also with --show, which draws the list
  after each step as the session's saved page does;
- key waits take one key press without Enter, Enter at a line ends it,
  Ctrl-D ends the input and Ctrl-C the program, Restart starts afresh;
  pasted lines are typed lines, and what is typed ahead is read in order
  (or dropped, where staffcards drops it), however long;
- "Save session" downloads the session's page, which opens and shows its steps;
- the page loads nothing from the network, and fits a phone's width.

Usage: web_page_test.py PAGE README OUTPUT_DIR
Skipped, saying why, without Selenium, Chromium or chromedriver (see
browser.py); fails, saying why, when the browser cannot start."""

import json
import os
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import READ_STEPS  # noqa: E402

# Only a hang reaches this: every wait below ends as soon as the page is there.
HANG_GUARD_SECONDS = 60

KEY_OPEN = "\u2039"
KEY_CLOSE = "\u203a"


class Sample:
    def __init__(self, program, status):
        self.program = program
        self.status = status  # None: not stated
        self.events = []      # ("line", text with its newline) or ("key", key), in order
        self.out = ""         # standard output: the block less what was typed and pressed
        self.shown = ""       # the block as the person sees it


def parse(info, view):
    """A sample block: "{text}" is a line typed (the line break after the
    brace is its Enter), "‹k›" a key pressed, the rest standard output; the
    block's last line break closes it."""
    words = info.split()
    status = None
    for word in words[1:]:
        if word.startswith("status="):
            status = int(word[len("status="):])
    sample = Sample(words[0], status)
    shown = view[:-1] if view else view
    sample.shown = shown
    i = 0
    while i < len(shown):
        if shown[i] == "{":
            close = shown.index("}", i)
            sample.events.append(("line", shown[i + 1:close] + "\n"))
            i = close + 1
            if i < len(shown) and shown[i] == "\n":
                i += 1
        elif shown.startswith(KEY_OPEN, i):
            close = shown.index(KEY_CLOSE, i)
            sample.events.append(("key", shown[i + len(KEY_OPEN):close]))
            i = close + len(KEY_CLOSE)
        else:
            sample.out += shown[i]
            i += 1
    return sample


def read_samples(readme):
    samples = []
    lines = pathlib.Path(readme).read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("```session "):
            info = lines[i][len("```session "):]
            view = ""
            i += 1
            while i < len(lines) and lines[i] != "```":
                view += lines[i] + "\n"
                i += 1
            samples.append(parse(info, view))
        i += 1
    return samples


class Hang(Exception):
    pass


class Page:
    """The page in a browser, and what a test does with it."""

    def __init__(self, driver, url):
        self.driver = driver
        self.url = url
        self.open()

    def open(self):
        self.driver.get(self.url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def start(self, program, args=()):
        error = self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "suite.start(arguments[0], arguments[1]).then(function () { done(null); },"
            " function (e) { done(String(e)); });", program, list(args))
        if error is not None:
            raise Hang("suite.start(%r, %r) failed: %s" % (program, list(args), error))

    def state(self):
        return self.js("return {waiting: suite.waiting(), status: suite.status(),"
                       " output: suite.output()};")

    def until(self, condition, what):
        """Waits until condition(state) holds; returns the state."""
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while True:
            state = self.state()
            if condition(state):
                return state
            if time.monotonic() > deadline:
                raise Hang("no %s after %d s: the program waits for %r, status %r, its output"
                           " ends %r" % (what, HANG_GUARD_SECONDS, state["waiting"],
                                         state["status"], state["output"][-300:]))
            time.sleep(0.01)

    def until_waiting(self, kind):
        return self.until(lambda s: s["waiting"] == kind or s["status"] is not None,
                          "wait for a %s" % kind)

    def until_ended(self):
        return self.until(lambda s: s["status"] is not None, "end")

    def feed(self, kind, text):
        state = self.until_waiting(kind)
        if state["status"] is not None:
            raise Hang("the program ended (status %r) before its %s %r; its output ends %r"
                       % (state["status"], kind, text, state["output"][-300:]))
        self.js("suite.type(arguments[0]);" if kind == "line" else "suite.key(arguments[0]);",
                text)

    def run(self, sample, args=()):
        self.start(sample.program, args)
        for kind, text in sample.events:
            self.feed(kind, text)
        return self.until_ended()

    def steps(self):
        return self.js(READ_STEPS.replace("section.step", "#steps section.step"))

    def pane(self):
        return self.js("return document.getElementById('output').textContent;")

    def keyboard(self, *keys):
        """Presses keys on the focused element, as a person at the keyboard."""
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(*keys).perform()

    def control(self, letter):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        (ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(letter)
         .key_up(Keys.CONTROL).perform())

    def save(self, folder):
        """Clicks "Save session" and returns the path of the page downloaded
        into `folder`, once it is whole."""
        os.makedirs(folder, exist_ok=True)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        self.js("document.getElementById('save').click();")
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while time.monotonic() < deadline:
            done = [name for name in os.listdir(folder) if name.endswith(".html")]
            if done:
                return os.path.join(folder, done[0])
            time.sleep(0.05)
        raise Hang("no page was downloaded into %s" % folder)


def check_samples(checks, page, samples, downloads):
    """Every sample as it stands, then with --show: the same output and
    status, and with --show the list drawn after each step as the saved
    session's page has it. Returns the saved pages and the steps drawn."""
    saved = []
    for sample in samples:
        for args in ([], ["--show"]):
            name = " ".join(["the sample of " + sample.program] + args)
            try:
                state = page.run(sample, args)
            except Hang as hang:
                checks.expect(False, name, str(hang))
                continue
            checks.expect(state["output"] == sample.out, name + ": standard output",
                          "\nexpected %r\n     got %r" % (sample.out, state["output"]))
            if sample.status is not None:
                checks.expect(state["status"] == sample.status, name + ": exit status",
                              "expected %r, got %r" % (sample.status, state["status"]))
            drawn = page.steps()
            if not args:
                checks.expect(drawn == [], name + ": no list drawn without --show")
                continue
            checks.expect(len(drawn) > 0, name + ": the list is drawn")
            folder = os.path.join(downloads, "%s-%d" % (sample.program, len(saved)))
            # A typed line ends with its Enter, for which the block's closing
            # line break stands when the sample ends with it.
            dialogue = sample.shown + ("\n" if sample.shown.endswith("}") else "")
            saved.append((name, page.save(folder), drawn, dialogue))
    return saved


def comparable(steps):
    return [{key: step[key] for key in ("nodes", "linked", "links", "released")}
            for step in steps]


# The dialogue of a recorded page as a README block writes it: a typed line
# in braces, a key in angle quotes.
READ_DIALOGUE = """
return Array.from(document.querySelectorAll('pre.dialogue')).map(function (pre) {
  return Array.from(pre.childNodes).map(function (node) {
    if (node.nodeType !== Node.ELEMENT_NODE) { return node.textContent; }
    if (node.classList.contains('typed')) { return '{' + node.textContent + '}'; }
    if (node.classList.contains('key')) { return '\u2039' + node.textContent + '\u203a'; }
    return node.textContent;
  }).join('');
}).join('');
"""


def check_saved_pages(checks, page, saved):
    """Each saved session opens and shows the sample's dialogue and the
    steps the page drew."""
    for name, path, drawn, dialogue in saved:
        page.driver.get(pathlib.Path(path).as_uri())
        steps = page.js(READ_STEPS)
        checks.expect(comparable(steps) == comparable(drawn),
                      name + ": the saved page shows the steps drawn beside the dialogue",
                      "\nsaved %r\ndrawn %r" % (comparable(steps), comparable(drawn)))
        recorded = page.js(READ_DIALOGUE)
        checks.expect(recorded == dialogue, name + ": the saved page holds the dialogue",
                      "\nexpected %r\n     got %r" % (dialogue, recorded))
    page.open()


# The namebook sample with --show, step by step, by hand: each node's fields.
NAMEBOOK_STEPS = [
    [["delta", "4"]],
    [["alpha", "2"], ["delta", "4"]],
    [["alpha", "2"], ["delta", "4"]],
    [["alpha", "2"], ["delta", "4"]],
    [],
]


def check_drawing(checks, page, samples, downloads):
    namebook = [s for s in samples if s.program == "namebook"][0]
    page.run(namebook, ["--show"])
    steps = page.steps()
    checks.expect([s["nodes"] for s in steps] == NAMEBOOK_STEPS,
                  "namebook --show draws each step's list", repr([s["nodes"] for s in steps]))
    checks.expect(all(s["links"] == ["head", "end"] for s in steps),
                  "each step names head and end", repr([s["links"] for s in steps]))
    if len(steps) == len(NAMEBOOK_STEPS):
        checks.expect(steps[0]["linked"] == [True] and steps[1]["linked"] == [True, False],
                      "a node just inserted is marked linked",
                      repr([s["linked"] for s in steps[:2]]))
        checks.expect(steps[4]["released"] == [["alpha", "2"], ["delta", "4"]],
                      "the last step shows the nodes released", repr(steps[4]["released"]))
    checks.expect(page.js("return document.querySelectorAll('#steps .current').length") == 1,
                  "the newest step is the current one")
    styled = page.js("var box = document.querySelector('#steps g.node.linked .box');"
                     " var style = box && getComputedStyle(box);"
                     " return style && [style.fill, style.stroke];")
    checks.expect(styled == ["rgb(255, 255, 255)", "rgb(26, 127, 55)"],
                  "the drawing is styled as the recorded page's", repr(styled))
    status = page.js("return document.getElementById('status').textContent;")
    checks.expect(status == "namebook ended with exit status 0.", "the exit status is shown",
                  repr(status))

    saved = page.save(os.path.join(downloads, "namebook"))
    checks.expect(os.path.basename(saved) == "namebook-session.html",
                  "the saved session is named after the program", saved)
    page.driver.get(pathlib.Path(saved).as_uri())
    recorded = page.js(READ_STEPS)
    checks.expect([s["nodes"] for s in recorded] == NAMEBOOK_STEPS,
                  "the saved session's page shows its steps", repr([s["nodes"] for s in recorded]))
    counter = page.js("return document.getElementById('counter').textContent;")
    checks.expect(counter == "Step 1 of 5", "the saved page moves through its steps", repr(counter))
    page.open()

    # Saved while the program waits: the dialogue since the last step too.
    studentbook = [s for s in samples if s.program == "studentbook"][0]
    page.start("studentbook")
    page.until_waiting("line")
    saved = page.save(os.path.join(downloads, "studentbook"))
    page.driver.get(pathlib.Path(saved).as_uri())
    checks.expect(page.js(READ_DIALOGUE) == studentbook.shown.split("{")[0]
                  and page.js(READ_STEPS) == [],
                  "a session saved before its first step holds the dialogue so far",
                  repr(page.js(READ_DIALOGUE)))
    page.open()

    page.start("namebook", ["--show=addresses"])
    page.feed("line", "1\n")
    page.feed("line", "Ada 7\n")
    page.until_waiting("line")
    addresses = page.js("return Array.from(document.querySelectorAll('#steps text.address'))"
                        ".map(function (t) { return t.textContent; });")
    checks.expect(len(addresses) == 2 and addresses[0].startswith("at ")
                  and addresses[1].startswith("next "),
                  "--show=addresses adds each node's address and next", repr(addresses))
    saved = page.save(os.path.join(downloads, "addresses"))
    page.driver.get(pathlib.Path(saved).as_uri())
    recorded = page.js("return Array.from(document.querySelectorAll('section.step text.address'))"
                       ".map(function (t) { return t.textContent; });")
    checks.expect(recorded == addresses, "the session saved with --show=addresses has them too",
                  repr(recorded))
    page.open()

    # Each step's title: its number, what it did and the list's length.
    page.start("namebook", ["--show"])
    for line in ("3\n", "1\n", "Ada 7\n", "5\n", "Bo 2\n"):
        page.feed("line", line)
    page.until_waiting("line")
    titles = page.js("return Array.from(document.querySelectorAll('#steps section.step h3'))"
                     ".map(function (h) { return h.textContent; });")
    checks.expect(titles == ["Step 1: printlist() (0 nodes)", "Step 2: add() (1 node)",
                             "Step 3: insertnode() (2 nodes)"],
                  "each step is titled with what it did and the list's length", repr(titles))


def check_keyboard(checks, page):
    """A person at the keyboard: the line typed into the pane, and keys."""
    from selenium.webdriver.common.keys import Keys

    page.start("studentbook")
    state = page.until_waiting("line")
    checks.expect(state["output"].endswith(" Your option ? "),
                  "the prompt before a line wait reaches the pane", repr(state["output"][-80:]))
    page.keyboard("4", Keys.ENTER)
    state = page.until_waiting("key")
    checks.expect(state["waiting"] == "key", "Enter sends the line typed in the pane")
    checks.expect(state["output"].endswith("Press a Key to Continue . . . "),
                  "the prompt before a key wait reaches the pane", repr(state["output"][-80:]))
    pane, output = page.pane(), state["output"]
    page.keyboard("x")
    state = page.until_waiting("line")
    checks.expect(state["waiting"] == "line", "a key wait takes one key, without Enter")
    checks.expect(page.pane()[len(pane):] == state["output"][len(output):],
                  "a key taken by getch is not echoed", repr(page.pane()[len(pane):][:80]))
    checks.expect(" 4\n" in page.pane(), "the line typed shows in the pane")

    page.start("staffcards")
    page.until_waiting("key")
    page.keyboard("9")
    page.until_waiting("key")
    pane, output = page.pane(), page.state()["output"]
    refused = "\n Invalid choice.\n\n>> Enter your choice: "
    checks.expect(pane.endswith("choice: 9" + refused), "staffcards echoes the key pressed",
                  repr(pane[-80:]))
    checks.expect(output.endswith("choice: " + refused), "the echo is not standard output",
                  repr(output[-80:]))
    page.keyboard(Keys.ARROW_UP)
    state = page.until_waiting("key")
    checks.expect(state["output"] == output + refused and page.pane() == pane + refused,
                  "an arrow key is one key, echoed nothing", repr(page.pane()[-80:]))
    output = state["output"]
    page.js("suite.key('8'); suite.key('9');")
    state = page.until_waiting("key")
    checks.expect(state["output"] == output + refused + refused
                  and page.pane().endswith("choice: 8" + refused + "9" + refused),
                  "keys pressed together are taken one a wait, in order",
                  repr(page.pane()[-120:]))
    # Beside a line typed in the pane: an echo is text of the pane's, not a box.
    page.js("suite.key('1');")
    page.feed("line", "7\n")
    sizes = page.js("var spans = Array.from(document.querySelectorAll('#output span'));"
                    " var echo = spans.filter(function (s) { return s.textContent === '9'; }).pop();"
                    " var typed = document.querySelector('#output .typed');"
                    " return echo && typed && [echo.getClientRects()[0].height,"
                    " typed.getClientRects()[0].height];")
    checks.expect(sizes is not None and sizes[0] == sizes[1], "the echo shows as the pane's text",
                  repr(sizes))

    page.start("staffroll")
    page.feed("line", "0\n")
    page.until_waiting("key")
    page.keyboard(Keys.ENTER)
    checks.expect(page.until_ended()["status"] == 10, "Enter at a key wait is code 10")

    page.start("staffroll")
    page.feed("line", "0\n")
    page.until_waiting("key")
    page.keyboard(Keys.BACKSPACE)
    checks.expect(page.until_ended()["status"] == 127, "Backspace at a key wait is code 127")

    page.start("staffroll")
    page.feed("line", "0\n")
    page.until_waiting("key")
    page.control("@")
    checks.expect(page.until_ended()["status"] == 0, "Ctrl-@ at a key wait is code 0, NUL")

    # Pasted lines go to standard input whole, each with its Enter; what
    # follows the last line end stays on the line.
    page.start("namebook")
    page.until_waiting("line")
    kept = page.js("var line = document.getElementById('line'); line.focus();"
                   " var data = new DataTransfer(); data.setData('text/plain', arguments[0]);"
                   " line.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data,"
                   " bubbles: true, cancelable: true})); return line.value;",
                   "1\r\nAda 7\n5\nGra")
    state = page.until(lambda s: s["output"].endswith(NAMEBOOK_ENTRY + NAMEBOOK_MENU +
                                                      NAMEBOOK_NAME)
                       or s["status"] is not None, "the pasted lines read")
    checks.expect(state["output"] == NAMEBOOK_MENU + NAMEBOOK_ENTRY + NAMEBOOK_MENU + NAMEBOOK_NAME
                  and state["waiting"] == "line",
                  "pasted lines are read, each ended by its Enter", repr(state["output"]))
    checks.expect(kept == "Gra", "what follows the last pasted line end stays on the line",
                  repr(kept))

    page.start("namebook")
    page.until_waiting("line")
    page.control("d")
    checks.expect(page.until_ended()["status"] == 0, "Ctrl-D on an empty line ends the input")

    page.start("wordpair")
    page.until_waiting("line")
    page.control("c")
    checks.expect(page.until_ended()["status"] == 130, "Ctrl-C stops the program")

    page.start("namebook")
    page.feed("line", "1\n")
    page.until_waiting("line")
    page.js("document.getElementById('restart').click();")
    state = page.until_waiting("line")
    checks.expect(state["output"].count("0 quit") == 1 and state["status"] is None,
                  "Restart starts the program afresh", repr(state["output"]))


NAMEBOOK_MENU = ("1 add a name \n2 delete a name \n3 list all names \n4 search for name \n"
                 "5 insert a name \n0 quit\n")
NAMEBOOK_NAME = "Enter in name -- "
NAMEBOOK_ENTRY = NAMEBOOK_NAME + "Enter in id -- "

STAFFCARDS_NUMBER = "\n Enter the Employee Number      : "
STAFFCARDS_NAME = "Enter the Employee name        : "
STAFFCARDS_DESIGNATION = "Enter the Employee Designation : "


def staffcards_card(number, name, designation):
    return ("\n Employee Details...\n\n Emp No       : %d\n Name           : %s"
            "\n Designation    : %s\n-------------------------------------\n"
            % (number, name, designation))


def check_typed_ahead(checks, page):
    """What is typed before the program reads it: pieces typed together,
    more than one read of standard input takes, are read whole and in
    order; what staffcards drops after a number goes, however long."""
    # Two names, their words split across the pieces and far apart: the
    # first read takes the first two pieces and part of the third.
    pieces = ["1\n" + " " * 4000 + "Ad", "a" + " " * 4000 + "7",
              "\n1\n" + "\t" * 3000 + "Bo 8\n3\n0\n"]
    page.start("namebook")
    page.until_waiting("line")
    page.js("arguments[0].forEach(function (piece) { suite.type(piece); });", pieces)
    state = page.until_ended()
    expected = (NAMEBOOK_MENU + (NAMEBOOK_ENTRY + NAMEBOOK_MENU) * 2
                + "Name ->Ada\nID   ->7\nName ->Bo\nID   ->8\n" + NAMEBOOK_MENU)
    checks.expect(state["output"] == expected and state["status"] == 0,
                  "pieces typed together, more than a read takes, are read whole and in order",
                  "status %r, output %r" % (state["status"], state["output"]))

    # staffcards drops what follows the number on its line, and anything
    # typed ahead, before it asks for the name.
    page.start("staffcards")
    page.until_waiting("key")
    page.js("suite.key('1');")
    page.feed("line", "7 Ann\nClerk\n")
    state = page.until_waiting("line")
    checks.expect(state["output"].endswith(STAFFCARDS_NUMBER + STAFFCARDS_NAME),
                  "staffcards asks for the name after dropping what followed the number",
                  repr(state["output"][-120:]))
    page.feed("line", "Ada Cole\n")
    page.feed("line", "Cook\n")
    page.until_waiting("key")
    page.js("suite.key('1');")
    page.feed("line", "8 " + "x" * 9000 + "\nBea\n")
    state = page.until_waiting("line")
    checks.expect(state["output"].endswith(STAFFCARDS_NUMBER + STAFFCARDS_NAME),
                  "what was typed ahead is dropped, more than a read takes",
                  repr(state["output"][-120:]))
    page.feed("line", "Bea Lee\n")
    page.feed("line", "Clerk\n")
    page.until_waiting("key")
    page.js("suite.key('3');")
    state = page.until_waiting("key")
    shown = staffcards_card(8, "Bea Lee", "Clerk") + staffcards_card(7, "Ada Cole", "Cook")
    checks.expect(shown in state["output"], "the cards hold the names typed after the drop",
                  repr(state["output"][-400:]))


def check_network(checks, page):
    """Nothing but the page itself and the data inside it is ever loaded."""
    ours, network = [], []
    for entry in page.driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            params = message["params"]
            url = params["request"]["url"]
            if url.split(":")[0] in ("http", "https", "ws", "wss", "ftp"):
                network.append(url)
            if params.get("documentURL", "").startswith("file:"):
                ours.append(url)
    checks.expect(network == [], "nothing is fetched from the network", repr(network[:5]))
    foreign = [url for url in ours if not url.startswith(("file:", "data:", "blob:"))]
    checks.expect(ours != [] and foreign == [],
                  "the pages load only themselves and the data inside them", repr(foreign[:5]))
    policy = page.js("var m = document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]');"
                     " return m ? m.content : null;")
    checks.expect(policy is not None and "default-src 'none'" in policy,
                  "the page forbids loading anything", repr(policy))
    checks.expect(page.js("return document.querySelectorAll('script[src], link[href]').length")
                  == 0, "no external script or style")


def check_phone(checks, page, screenshot):
    page.driver.set_window_size(390, 844)
    sample = Sample("namebook", 0)
    sample.events = [("line", "5\n"), ("line", "Grace 3\n")]
    page.start("namebook", ["--show"])
    for kind, text in sample.events:
        page.feed(kind, text)
    page.until_waiting("line")
    overflow = page.js("return document.documentElement.scrollWidth - window.innerWidth;")
    checks.expect(overflow <= 0, "a phone's width needs no sideways scrolling",
                  "overflow %r px" % overflow)
    page.driver.save_screenshot(screenshot)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    page_path, readme, output = sys.argv[1:]
    browser.require()
    os.makedirs(output, exist_ok=True)
    samples = read_samples(readme)
    checks = browser.Checks()
    checks.expect(len(samples) > 0, "the README has sample sessions")
    with tempfile.TemporaryDirectory() as downloads:
        try:
            with browser.chromium(width=1200, height=900, network_log=True) as driver:
                driver.get_log("performance")  # the browser's own start, before the page
                page = Page(driver, pathlib.Path(page_path).resolve().as_uri())
                saved = check_samples(checks, page, samples, downloads)
                check_saved_pages(checks, page, saved)
                check_drawing(checks, page, samples, downloads)
                check_keyboard(checks, page)
                check_typed_ahead(checks, page)
                check_network(checks, page)
                check_phone(checks, page, os.path.join(output, "web_page_phone.png"))
        except browser.BrowserError as error:
            print("FAILED: the browser: %s" % error, flush=True)
            return 1
        except Hang as hang:
            print("FAILED: %s" % hang, flush=True)
            return 1
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
