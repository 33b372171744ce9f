#!/usr/bin/env python3
"""Opens a page recorded by `namebook --record` in a real headless Chromium,
from disk: reads the rendered steps, the nodes' texts and the named links,
moves with the arrow keys and the buttons, checks a phone's width, print and
a browser without scripts, takes a screenshot as a PNG, and opens the page
cut short at several places (as a killed session leaves it) to see that
exactly the whole steps show, with scripts and without.

Usage: record_page_test.py NAMEBOOK OUTPUT_DIR
Fails, saying why, when the browser cannot start."""

import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver  # noqa: E402

# Add Al, insert Bo, add a name that is markup, delete Al, list, quit.
SESSION = "1\nAl 1\n5\nBo 2\n1\n<b>x</b> 3\n2\nAl\n3\n0\n"
HOSTILE = "<b>x</b>"
# The list after each step, by hand: each node's fields in order.
EXPECTED = [
    [["Al", "1"]],
    [["Al", "1"], ["Bo", "2"]],
    [["Al", "1"], ["Bo", "2"], [HOSTILE, "3"]],
    [["Bo", "2"], [HOSTILE, "3"]],
    [["Bo", "2"], [HOSTILE, "3"]],
    [],
]

READ_STEPS = """
return Array.from(document.querySelectorAll('section.step')).map(function (step) {
  var svg = step.querySelector('svg');
  return {
    nodes: Array.from(step.querySelectorAll('svg g.node')).map(function (node) {
      return Array.from(node.querySelectorAll('text')).map(function (t) { return t.textContent; });
    }),
    linked: Array.from(step.querySelectorAll('svg g.node')).map(function (node) {
      return node.classList.contains('linked');
    }),
    links: Array.from(step.querySelectorAll('svg g.link')).map(function (l) {
      return l.getAttribute('data-name');
    }),
    released: Array.from(step.querySelectorAll('svg g.released')).map(function (node) {
      return Array.from(node.querySelectorAll('text')).map(function (t) { return t.textContent; });
    }),
    listShown: svg !== null && getComputedStyle(svg).display !== 'none'
               && getComputedStyle(step).display !== 'none'
               && svg.getBoundingClientRect().height > 0,
    dialogueShown: getComputedStyle(step).display !== 'none'
                   && step.querySelector('pre.dialogue').getBoundingClientRect().height > 0,
    breakAfter: getComputedStyle(step).breakAfter
  };
});
"""

COUNTER = "var c = document.getElementById('counter'); return c ? c.textContent : null;"


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: %s %s" % (what, detail), flush=True)


def record(program, folder):
    page = os.path.join(folder, "names.html")
    result = subprocess.run([program, "--record", page], input=SESSION.encode(),
                            capture_output=True, timeout=60)
    if result.returncode != 0 or not os.path.exists(page):
        raise SystemExit("namebook --record failed: status %d, %s"
                         % (result.returncode, result.stderr.decode(errors="replace")))
    return page


def shown_steps(steps):
    return [i for i, step in enumerate(steps) if step["listShown"]]


def check_replay(checks, url, screenshot):
    with webdriver.Browser(width=1000, height=900) as browser:
        browser.open(url)
        steps = browser.run(READ_STEPS)
        checks.expect(len(steps) == len(EXPECTED), "one section per step",
                      "got %d" % len(steps))
        for number, (step, nodes) in enumerate(zip(steps, EXPECTED), start=1):
            checks.expect(step["nodes"] == nodes, "step %d's nodes in order" % number,
                          "got %r" % step["nodes"])
            checks.expect(step["links"] == ["head", "end"], "step %d's named links" % number,
                          "got %r" % step["links"])
        if len(steps) == len(EXPECTED):
            checks.expect(steps[0]["linked"] == [True], "step 1 marks its node as linked")
            checks.expect(steps[3]["released"] == [["Al", "1"]],
                          "step 4 shows the node it released", "got %r" % steps[3]["released"])
        checks.expect(browser.run("return document.querySelectorAll('main b').length;") == 0,
                      "a typed name that is markup stays text")
        typed = browser.run("return Array.from(document.querySelectorAll('kbd.typed'))"
                            ".map(function (k) { return k.textContent; });")
        checks.expect(HOSTILE + " 3" in typed, "the typed lines are on the page", repr(typed))

        checks.expect(browser.run(COUNTER) == "Step 1 of 6", "the counter starts at step 1",
                      repr(browser.run(COUNTER)))
        checks.expect(shown_steps(browser.run(READ_STEPS)) == [0], "only step 1's list shows")
        browser.press(webdriver.ARROW_RIGHT)
        now = browser.run(READ_STEPS)
        checks.expect(browser.run(COUNTER) == "Step 2 of 6", "the right arrow moves a step",
                      repr(browser.run(COUNTER)))
        checks.expect(shown_steps(now) == [1], "only step 2's list shows",
                      repr(shown_steps(now)))
        checks.expect(now[0]["dialogueShown"] and not now[2]["dialogueShown"],
                      "the dialogue so far shows, and nothing after it")
        browser.press(webdriver.ARROW_LEFT)
        checks.expect(browser.run(COUNTER) == "Step 1 of 6", "the left arrow goes back")
        browser.click("#next")
        browser.click("#next")
        browser.screenshot(screenshot)
        checks.expect(browser.run(COUNTER) == "Step 3 of 6", "Next moves a step",
                      repr(browser.run(COUNTER)))
        browser.click("#previous")
        checks.expect(browser.run(COUNTER) == "Step 2 of 6", "Previous moves back")

        browser.resize(390, 844)
        overflow = browser.run("return document.documentElement.scrollWidth - window.innerWidth;")
        checks.expect(overflow <= 0, "a phone's width needs no sideways scrolling",
                      "overflow %r px" % overflow)

        browser.emulate_media("print")
        printed = browser.run(READ_STEPS)
        checks.expect(all(step["listShown"] for step in printed), "printed, every step shows")
        checks.expect(all(step["breakAfter"] == "page" for step in printed),
                      "printed, each step takes a page",
                      repr([step["breakAfter"] for step in printed]))


def check_without_scripts(checks, url):
    with webdriver.Browser(scripts=False) as browser:
        browser.open(url)
        steps = browser.run(READ_STEPS)
        checks.expect(bool(steps) and steps[-1]["listShown"],
                      "without scripts the last step's list shows")
        nav = browser.run("return getComputedStyle(document.querySelector('nav')).display;")
        checks.expect(nav == "none", "without scripts the buttons, which need them, are hidden")


SHOWN = """
return Array.from(document.querySelectorAll('section.step')).filter(function (step) {
  return getComputedStyle(step).display !== 'none';
}).map(function (step) { return step.id; });
"""

NOTE = "return getComputedStyle(document.querySelector('main'), '::after').content;"


def cut_pages(page, folder):
    """The page cut short at several places, as (file, whole steps, ended)."""
    with open(page, "rb") as whole:
        html = whole.read()
    starts = [html.index(b'<section class="step" id="step-%d"' % n)
              for n in range(1, len(EXPECTED) + 1)]
    end = html.index(b'<section class="end"')
    cuts = [
        (html.index(b"<g ", starts[2]) + 20, 2, False),      # inside step 3's drawing
        (html.index(b'<span class="wh', starts[1]) + 8, 1, False),  # in step 2's last mark
        (html.index(b"</pre>", starts[3]), 3, False),        # inside step 4's dialogue
        (html.index(b"</section>", starts[4]), 5, False),    # step 5 whole, not closed
        (end + 40, len(EXPECTED), False),                    # inside the end
        (len(html), len(EXPECTED), True),                    # the whole page
    ]
    pages = []
    for number, (at, steps, ended) in enumerate(cuts):
        path = os.path.join(folder, "cut%d.html" % number)
        with open(path, "wb") as cut:
            cut.write(html[:at])
        pages.append((pathlib.Path(path).as_uri(), steps, ended))
    return pages


def check_cut_pages(checks, pages):
    note = '"The record stops here'
    for scripts in (True, False):
        with webdriver.Browser(scripts=scripts) as browser:
            for url, steps, ended in pages:
                what = "%s cut to %d whole steps%s" % (
                    url.rsplit("/", 1)[1], steps, " with scripts" if scripts else "")
                browser.open(url)
                said = browser.run(NOTE)
                checks.expect(said.startswith(note) != ended,
                              "%s: the note that the record stops there" % what, repr(said))
                if scripts:
                    counter = browser.run(COUNTER)
                    checks.expect(counter == "Step 1 of %d" % steps, "%s: the counter" % what,
                                  repr(counter))
                    for _ in range(steps + 1):
                        browser.press(webdriver.ARROW_RIGHT)
                    shown = shown_steps(browser.run(READ_STEPS))
                    checks.expect(shown == [steps - 1], "%s: the last step is the last whole one"
                                  % what, repr(shown))
                else:
                    shown = browser.run(SHOWN)
                    checks.expect(shown == ["step-%d" % n for n in range(1, steps + 1)],
                                  "%s: exactly the whole steps show" % what, repr(shown))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    program, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    screenshot = os.path.join(output, "record_page.png")
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        page = record(program, folder)
        url = pathlib.Path(page).as_uri()
        try:
            check_replay(checks, url, screenshot)
            check_without_scripts(checks, url)
            check_cut_pages(checks, cut_pages(page, folder))
        except webdriver.BrowserError as error:
            print("FAILED: the browser: %s" % error, flush=True)
            return 1
    with open(screenshot, "rb") as png:
        checks.expect(png.read(8) == b"\x89PNG\r\n\x1a\n", "the screenshot is a PNG")
    print("screenshot: %s" % screenshot)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
