#!/usr/bin/env python3
"""Opens a page recorded by `namebook --record` in a real browser (headless
Chromium, or the engine named: see browser.py), from disk: reads the
rendered steps, the nodes' texts, the named links and the drawings' text
alternatives, moves with the arrow keys and the buttons, goes from move to
move on the page recorded with --record=moves, checks a phone's
width, print (where the engine can show a page as printed) and a browser
without scripts, a drawing laid out for a wide window and for a phone, takes a screenshot as a PNG, and opens the page cut short
at several places (as a killed session leaves it) to see that exactly the
whole steps show, with scripts and without.

Usage: record_page_test.py [--engine chromium|firefox|webkit] NAMEBOOK OUTPUT_DIR
Skipped, saying why, without what the engine needs (see browser.py); fails,
saying why, when the browser cannot start."""

import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import DRAWN, READ_STEPS, STEP_PARTS  # noqa: E402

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

COUNTER = "var c = document.getElementById('counter'); return c ? c.textContent : null;"


def record(program, folder, option="--record", name="names.html", session=SESSION):
    page = os.path.join(folder, name)
    # In a session of its own, without a terminal: the line saying where the
    # page is would go to the terminal of whoever runs the tests.
    result = subprocess.run([program, option, page], input=session.encode(),
                            capture_output=True, timeout=60, start_new_session=True)
    if result.returncode != 0 or not os.path.exists(page):
        raise SystemExit("namebook --record failed: status %d, %s"
                         % (result.returncode, result.stderr.decode(errors="replace")))
    return page


def shown_steps(steps):
    return [i for i, step in enumerate(steps) if step["listShown"]]


# The text alternative of steps 2 and 3's drawings, by hand: the list in
# order from head, each node's fields and what the step did to it, then end.
LABELS = {
    1: "head \u2192 Al, 1 (relinked) \u2192 Bo, 2 (new) \u2192 null; end (moved) \u2192 Bo, 2",
    2: "head \u2192 Al, 1 \u2192 Bo, 2 (relinked) \u2192 <b>x</b>, 3 (new) \u2192 null; "
       "end (moved) \u2192 <b>x</b>, 3",
}

LEGEND = ["new", "relinked", "edited", "(moved)", "released:"]


BELOW_HEADER = """
var title = document.querySelector('section.step.current h2');
var header = document.querySelector('header');
var top = title.getBoundingClientRect().top;
return top >= header.getBoundingClientRect().bottom && top < window.innerHeight;
"""


def check_replay(checks, engine, url, screenshot):
    from selenium.webdriver.common.keys import Keys

    with browser.open_browser(engine, width=1000, height=900) as driver:
        driver.get(url)
        run = driver.js
        press = driver.keys
        click = driver.click

        steps = run(READ_STEPS)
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
        for index, label in LABELS.items():
            checks.expect(len(steps) > index and steps[index]["label"] == label,
                          "step %d's drawing reads as its list" % (index + 1),
                          repr(steps[index]["label"] if len(steps) > index else None))
        legend = run("return Array.from(document.querySelectorAll('.legend dt'))"
                     ".map(function (t) { return t.textContent; });")
        checks.expect(legend == LEGEND, "a legend says what each mark means", repr(legend))
        checks.expect(run("return document.querySelectorAll('main section.step svg').length;") == 1,
                      "only the step shown is made: the others stay text")
        checks.expect(run("return document.querySelectorAll('main b').length;") == 0,
                      "a typed name that is markup stays text")
        typed = run(STEP_PARTS + "return Array.from(document.querySelectorAll('section.step'))"
                    ".map(function (step) { return Array.from(stepParts(step)"
                    ".querySelectorAll('kbd.typed')).map(function (k) { return k.textContent; });"
                    " }).reduce(function (all, some) { return all.concat(some); }, []);")
        checks.expect(HOSTILE + " 3" in typed, "the typed lines are on the page", repr(typed))

        checks.expect(run(COUNTER) == "Step 1 of 6", "the counter starts at step 1",
                      repr(run(COUNTER)))
        checks.expect(shown_steps(run(READ_STEPS)) == [0], "only step 1's list shows")
        press(Keys.ARROW_RIGHT)
        now = run(READ_STEPS)
        checks.expect(run(COUNTER) == "Step 2 of 6", "the right arrow moves a step",
                      repr(run(COUNTER)))
        checks.expect(shown_steps(now) == [1], "only step 2's list shows",
                      repr(shown_steps(now)))
        checks.expect(now[0]["dialogueShown"] and not now[2]["dialogueShown"],
                      "the dialogue so far shows, and nothing after it")
        press(Keys.ARROW_LEFT)
        checks.expect(run(COUNTER) == "Step 1 of 6", "the left arrow goes back")
        click("#next")
        click("#next")
        driver.screenshot(screenshot)
        checks.expect(run(COUNTER) == "Step 3 of 6", "Next moves a step",
                      repr(run(COUNTER)))
        click("#previous")
        checks.expect(run(COUNTER) == "Step 2 of 6", "Previous moves back")
        disabled = "return [document.getElementById('previous').disabled," \
                   " document.getElementById('next').disabled];"
        checks.expect(run(disabled) == [False, False], "both buttons work between the ends",
                      repr(run(disabled)))
        for _ in range(4):
            click("#next")
        checks.expect(run(COUNTER) == "Step 6 of 6" and run(disabled) == [False, True],
                      "at the last step Next is off", "%r %r" % (run(COUNTER), run(disabled)))
        press(Keys.ARROW_RIGHT)
        checks.expect(run(COUNTER) == "Step 6 of 6" and shown_steps(run(READ_STEPS)) == [5],
                      "nothing comes after the last step", repr(run(COUNTER)))
        for _ in range(5):
            click("#previous")
        checks.expect(run(COUNTER) == "Step 1 of 6" and run(disabled) == [True, False],
                      "at the first step Previous is off", "%r %r" % (run(COUNTER), run(disabled)))
        press(Keys.ARROW_RIGHT)

        # In a low window each step shown is scrolled to: its title stands
        # below the header, which stays at the top.
        driver.window(1000, 420)
        titles = []
        for button in ("#next", "#next", "#next", "#previous"):
            click(button)
            titles.append(run(BELOW_HEADER))
        checks.expect(titles == [True] * 4, "the title of each step shown is below the header",
                      repr(titles))

        driver.window(390, 844)
        overflow = run("return document.documentElement.scrollWidth - window.innerWidth;")
        checks.expect(overflow <= 0, "a phone's width needs no sideways scrolling",
                      "overflow %r px" % overflow)

        if not driver.print_media():
            print("(%s cannot show a page as printed here: the print checks are Chromium's)"
                  % browser.ENGINE_NAMES[engine])
            return
        # The page hears of print at the next frame it draws.
        browser.settle(driver)
        printed = run(READ_STEPS)
        checks.expect(all(step["listShown"] for step in printed), "printed, every step shows")
        checks.expect(all(step["breakAfter"] == "page" for step in printed),
                      "printed, each step takes a page",
                      repr([step["breakAfter"] for step in printed]))


# The moves of steps 1 and 2, by hand from namebook's add and insertnode
# (namebook/name_list.cpp): each move's function, its statement, and where
# each name it gives points; its line is the statement's in that file.
# Adding Al to the empty list: the node made, head and end on it, its next
# null; a node made in the step is new in it. Inserting Bo: the node made,
# the walk from head (prev null, stop at Al), one step on (prev at Al, stop
# past the end), the new node's next to where the walk stopped, Al's next to
# it, and end.
MADE = ("namenode* initnode(",
        "auto* ptr = static_cast<namenode*>(std::calloc(1, sizeof(namenode)));")
MOVES = [
    (MADE, [("ptr", "Al (new)")]),
    (("void add(", "head = newnode;"), [("head", "Al (new)")]),
    (("void add(", "end = newnode;"), [("end", "Al (new)")]),
    (("void add(", "newnode->next = nullptr;"), [("newnode->next", "null")]),
    (MADE, [("ptr", "Bo (new)")]),
    (("void insertnode(", "namenode* stop = head;"), [("prev", "null"), ("stop", "Al")]),
    (("void insertnode(", "stop = stop->next;"), [("prev", "Al"), ("stop", "null")]),
    (("void insertnode(", "newnode->next = stop;"), [("newnode->next", "null")]),
    (("void insertnode(", "prev->next = newnode;"), [("prev->next", "Bo (new)")]),
    (("void insertnode(", "end = newnode;"), [("end", "Bo (new)")]),
]


def line_of(function, statement):
    return browser.source_line("namebook/name_list.cpp", function, statement)


STEP_OF_MOVE = [1] * 4 + [2] * 6

MOVE_NOW = """
var step = document.querySelector('section.step.current');
var now = step.querySelector('.move-now');
var marked = step.querySelector('.code-panel .code.current');
var svg = step.querySelector('svg.move');
var drawn = svg !== null && getComputedStyle(svg).display !== 'none';
var cursors = !drawn ? [] : Array.from(svg.querySelectorAll('g.cursor')).map(function (cursor) {
  var node = cursor.getAttribute('data-node');
  var box = node ? svg.querySelector('g.node[data-node="' + node + '"] text') : null;
  return [cursor.getAttribute('data-name'), box ? box.textContent : null,
          cursor.querySelector('path') !== null];
});
return {now: now ? now.textContent : null, code: marked ? marked.textContent.replace(/^ *[0-9]+ +/, '').trim() : null,
        counter: document.getElementById('move-counter').textContent, cursors: cursors};
"""


def move_text(code, targets):
    return code + "   " + "  ".join("%s \u2192 %s" % target for target in targets)


def check_moves(checks, engine, url):
    from selenium.webdriver.common.keys import Keys

    with browser.open_browser(engine, width=1200, height=900) as driver:
        driver.get(url)
        run = driver.js
        checks.expect(run(COUNTER) == "Step 1 of 6", "the page with moves starts at step 1")
        said = run(MOVE_NOW)["counter"]
        checks.expect(said == "4 moves", "the move counter says how many moves step 1 has",
                      repr(said))
        counts = {1: 4, 2: 6}
        seen = []
        for index, (place, targets) in enumerate(MOVES):
            code = line_of(*place)
            # The down arrow and the Next move button take turns.
            if index % 2 == 0:
                driver.keys(Keys.ARROW_DOWN)
            else:
                driver.click("#next-move")
            step = STEP_OF_MOVE[index]
            number = index + 1 - (4 if step == 2 else 0)
            now = run(MOVE_NOW)
            what = "move %d of step %d" % (number, step)
            checks.expect(run(COUNTER) == "Step %d of 6" % step, "%s: its step is shown" % what,
                          repr(run(COUNTER)))
            checks.expect(now["counter"] == "Move %d of %d" % (number, counts[step]),
                          "%s: the move counter" % what, repr(now["counter"]))
            checks.expect(now["now"] == move_text(code, targets), "%s: the move's line" % what,
                          repr(now["now"]))
            checks.expect(now["code"] == code.split("  ", 1)[1],
                          "%s: the code panel marks its line" % what, repr(now["code"]))
            names = [name for name, _ in targets]
            checks.expect([c[0] for c in now["cursors"]] == names,
                          "%s: one cursor for each name" % what, repr(now["cursors"]))
            for name, node, drawn in now["cursors"]:
                target = dict(targets).get(name, "").replace(" (new)", "")
                if target not in ("", "null") and drawn:
                    checks.expect(node == target, "%s: %s points at %s" % (what, name, target),
                                  repr(node))
            seen.append(now["cursors"])
        # Where the node it names is on the drawing, the cursor is an arrow.
        checks.expect(len(seen) == len(MOVES) and seen[6][0][2] and seen[8][0][2],
                      "the walk's cursor and the written link are drawn as arrows", repr(seen))
        driver.keys(Keys.ARROW_UP)
        checks.expect(run(MOVE_NOW)["counter"] == "Move 5 of 6", "the up arrow goes a move back")
        for _ in range(5):
            driver.click("#previous-move")
        now = run(MOVE_NOW)
        checks.expect(run(COUNTER) == "Step 1 of 6" and now["counter"] == "Move 4 of 4",
                      "going back from a step's first move goes on into the step before",
                      "%r, %r" % (run(COUNTER), now["counter"]))
        driver.click("#next")
        now = run(MOVE_NOW)
        checks.expect(now["counter"] == "6 moves" and not now["cursors"],
                      "a step shown by the step buttons shows its list without a move",
                      repr(now))


# Four long names, added in turn: the list after the fourth is too wide for
# the 64 columns the program lays a drawing out in, so it goes on in a
# second row there, after the third box, which ends at the 64th column.
LONG_NAMES = "1\nAlexander 1\n1\nBartholomew 2\n1\nChristophe 3\n1\nDominique 4\n0\n"

# The drawing of the step shown laid out again for the 64 columns the program
# laid it out in (656 CSS pixels): the arrows it draws then, the program's,
# and how many of its parts it moved.
AT_PROGRAMS_WIDTH = STEP_PARTS + """
var step = document.querySelector('section.step.current');
var svg = step.querySelector('.view > svg.list:not(.move)');
window.suiteReflow.flow(svg, 656);
var markup = inertMarkup(step.querySelector(':scope > noscript'));
function arrows(drawing) {
  return Array.from(drawing.querySelectorAll('path.arrow')).map(function (arrow) {
    return arrow.getAttribute('d');
  });
}
return [arrows(svg), arrows(markup), svg.querySelectorAll('[transform]').length];
"""


def check_widths(checks, engine, url):
    """The drawing laid out for the width it is shown at: a list the program
    wraps at 64 columns in one row in a wide window, in more rows at a
    phone's width, its text never smaller, every arrow from its box."""
    with browser.open_browser(engine, width=browser.WIDE, height=900) as driver:
        driver.get(url + "#step-4")
        browser.settle(driver)
        drawn = driver.js(DRAWN, "section.step.current")
        checks.expect(drawn["programRows"] == 2, "the program wraps the list at 64 columns",
                      repr(drawn["programRows"]))
        checks.expect(drawn["rows"] == 1, "opened wide, the list stands in one row",
                      "%r rows" % drawn["rows"])
        browser.check_arrows(checks, "opened wide", drawn)
        browser.check_readable(checks, "opened wide", drawn)
        driver.window(390, 844)
        browser.settle(driver)
        drawn = driver.js(DRAWN, "section.step.current")
        checks.expect(drawn["rows"] > drawn["programRows"],
                      "at a phone's width the list takes more rows than at 64 columns",
                      "%r rows" % drawn["rows"])
        browser.check_arrows(checks, "at a phone's width", drawn)
        browser.check_readable(checks, "at a phone's width", drawn)
        flowed, program, moved = driver.js(AT_PROGRAMS_WIDTH)
        checks.expect(flowed == program and moved == 0,
                      "laid out for the program's 64 columns, the drawing is the program's",
                      "arrows %r, the program's %r; %d parts moved" % (flowed, program, moved))


def check_without_scripts(checks, engine, url):
    with browser.open_browser(engine, scripts=False) as driver:
        driver.get(url)
        run = driver.js
        steps = run(READ_STEPS)
        checks.expect(bool(steps) and steps[-1]["listShown"],
                      "without scripts the last step's list shows")
        nav = run("return getComputedStyle(document.querySelector('nav')).display;")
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


def check_cut_pages(checks, engine, pages):
    from selenium.webdriver.common.keys import Keys

    note = '"The record stops here'
    for scripts in (True, False):
        with browser.open_browser(engine, scripts=scripts) as driver:
            run = driver.js
            for url, steps, ended in pages:
                what = "%s cut to %d whole steps%s" % (
                    url.rsplit("/", 1)[1], steps, " with scripts" if scripts else "")
                driver.get(url)
                said = run(NOTE)
                checks.expect(said.startswith(note) != ended,
                              "%s: the note that the record stops there" % what, repr(said))
                if scripts:
                    counter = run(COUNTER)
                    checks.expect(counter == "Step 1 of %d" % steps, "%s: the counter" % what,
                                  repr(counter))
                    for _ in range(steps + 1):
                        driver.keys(Keys.ARROW_RIGHT)
                    shown = shown_steps(run(READ_STEPS))
                    checks.expect(shown == [steps - 1], "%s: the last step is the last whole one"
                                  % what, repr(shown))
                else:
                    shown = run(SHOWN)
                    checks.expect(shown == ["step-%d" % n for n in range(1, steps + 1)],
                                  "%s: exactly the whole steps show" % what, repr(shown))


def main():
    engine, args = browser.engine_argument(sys.argv[1:])
    if len(args) != 2:
        raise SystemExit(__doc__)
    program, output = args
    browser.require(engine)
    os.makedirs(output, exist_ok=True)
    screenshot = os.path.join(output, "record_page_%s.png" % engine)
    checks = browser.Checks()
    with tempfile.TemporaryDirectory() as folder:
        page = record(program, folder)
        url = pathlib.Path(page).as_uri()
        try:
            check_replay(checks, engine, url, screenshot)
            check_without_scripts(checks, engine, url)
            check_cut_pages(checks, engine, cut_pages(page, folder))
            moves = record(program, folder, "--record=moves", "moves.html")
            check_moves(checks, engine, pathlib.Path(moves).as_uri())
            wrapping = record(program, folder, name="long.html", session=LONG_NAMES)
            check_widths(checks, engine, pathlib.Path(wrapping).as_uri())
        except browser.BrowserError as error:
            print("FAILED: the browser: %s" % error, flush=True)
            return 1
    with open(screenshot, "rb") as png:
        checks.expect(png.read(8) == b"\x89PNG\r\n\x1a\n", "the screenshot is a PNG")
    print("screenshot: %s" % screenshot)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
