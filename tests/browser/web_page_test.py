#!/usr/bin/env python3
"""The page of every program, linkedlists.html, in a real browser (headless
Chromium, or the engine named: see browser.py), opened from disk and driven
through its testing contract (window.suite) and the keyboard:
- every sample session of the documentation (the manual's page of the
  programs and the README, a copy of a sample counted once) gives the same
  standard output, byte
  for byte, and the same exit status, also with --show, which draws the list
  after each step as the session's saved page does;
- key waits take one key press without Enter, Enter at a line ends it,
  Ctrl-D ends the input (on an empty line and at a key wait alike) and
  Ctrl-C the program, Restart starts afresh; pasted lines are typed lines,
  and what is typed ahead is read in order (or dropped, where staffcards
  drops it), however long;
- "Save session" downloads the session's page, which opens and shows its steps;
- the list pane goes from step to step, and with --show=moves from move to
  move, with its buttons and the arrow keys, while the program waits, and
  lays each drawing out for the width it shows it at (a wide window's, a
  phone's);
- the page loads nothing from the network, and fits a phone's width.

Usage: web_page_test.py [--engine chromium|firefox|webkit] PAGE OUTPUT_DIR SAMPLE_FILE...
Skipped, saying why, without what the engine needs (see browser.py); fails,
saying why, when the browser cannot start."""

import os
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import READ_STEPS, STEP_PARTS  # noqa: E402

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


def read_samples(files):
    """The samples of the files in order, each once: a block that is the same
    as one before it (the README's copy of a sample) is that sample."""
    samples = []
    seen = set()
    for path in files:
        lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
        i = 0
        while i < len(lines):
            if lines[i].startswith("```session "):
                info = lines[i][len("```session "):]
                view = ""
                i += 1
                while i < len(lines) and lines[i] != "```":
                    view += lines[i] + "\n"
                    i += 1
                if (info, view) not in seen:
                    seen.add((info, view))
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

    def open_saved(self, path):
        """Opens the page of a session saved at `path`, in place of the page
        (open() comes back to it)."""
        self.driver.get(pathlib.Path(path).as_uri())

    def js(self, script, *args):
        return self.driver.js(script, *args)

    def start(self, program, args=()):
        error = self.driver.js_async(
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
        # Only a hang reaches the guard: the wait ends as soon as the page is there.
        deadline = time.monotonic() + browser.HANG_GUARD_SECONDS
        while True:
            state = self.state()
            if condition(state):
                return state
            if time.monotonic() > deadline:
                raise Hang("no %s after %d s: the program waits for %r, status %r, its output"
                           " ends %r" % (what, browser.HANG_GUARD_SECONDS, state["waiting"],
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

    def start_typed(self, program, args, lines):
        """Starts `program` with `args` and types each of `lines` once it
        waits for a line; returns the state once it waits for one again (or
        has ended)."""
        self.start(program, args)
        for line in lines:
            self.feed("line", line)
        return self.until_waiting("line")

    def run(self, sample, args=()):
        self.start(sample.program, args)
        for kind, text in sample.events:
            self.feed(kind, text)
        return self.until_ended()

    def open_link(self, fragment):
        """Opens the page afresh at the address with `fragment`, as a link
        does (a change of the fragment alone would not load it again)."""
        self.driver.get("about:blank")
        self.driver.get(self.url + "#" + fragment)

    def shown(self, element_id):
        return self.js("var e = document.getElementById(arguments[0]);"
                       " return !!e && !e.hidden && e.getClientRects().length > 0;", element_id)

    def steps(self):
        return self.js(READ_STEPS.replace("section.step", "#steps section.step"))

    def pane(self):
        return self.js("return document.getElementById('output').textContent;")

    def keyboard(self, *keys):
        """Presses keys on the focused element, as a person at the keyboard."""
        self.driver.keys(*keys)

    def control(self, letter):
        self.driver.control(letter)

    def save(self, folder):
        """Clicks "Save session" and returns the path of the page downloaded
        into `folder`, once it is whole."""
        try:
            return self.driver.download(
                lambda: self.js("document.getElementById('save').click();"), folder)
        except browser.BrowserError as error:
            raise Hang(str(error)) from None


def check_outcome(checks, name, sample, state):
    """The run `state` ended with the standard output and (where the sample
    states one) the exit status of `sample`."""
    checks.expect(state["output"] == sample.out, name + ": standard output",
                  "\nexpected %r\n     got %r" % (sample.out, state["output"]))
    if sample.status is not None:
        checks.expect(state["status"] == sample.status, name + ": exit status",
                      "expected %r, got %r" % (sample.status, state["status"]))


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
            check_outcome(checks, name, sample, state)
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


# The dialogue of a recorded page as a sample block writes it: a typed line
# in braces, a key in angle quotes.
READ_DIALOGUE = STEP_PARTS + """
return Array.from(document.querySelectorAll('main > section')).map(function (section) {
  return stepParts(section).querySelector('pre.dialogue');
}).filter(function (pre) { return pre !== null; }).map(function (pre) {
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
        page.open_saved(path)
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
                  "the newest drawing is the current one")
    last = page.js("var end = document.querySelector('#steps section.at-exit.current');"
                   " return end && [end.querySelector('h3').textContent,"
                   " end.querySelectorAll('svg').length];")
    checks.expect(last == ["at exit: everything released", 1],
                  "the last drawing says what namebook never released", repr(last))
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
    page.open_saved(saved)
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
    page.open_saved(saved)
    checks.expect(page.js(READ_DIALOGUE) == studentbook.shown.split("{")[0]
                  and page.js(READ_STEPS) == [],
                  "a session saved before its first step holds the dialogue so far",
                  repr(page.js(READ_DIALOGUE)))
    page.open()

    page.start_typed("namebook", ["--show=addresses"], ["1\n", "Ada 7\n"])
    addresses = page.js("return Array.from(document.querySelectorAll('#steps text.address'))"
                        ".map(function (t) { return t.textContent; });")
    checks.expect(len(addresses) == 2 and addresses[0].startswith("at ")
                  and addresses[1].startswith("next "),
                  "--show=addresses adds each node's address and next", repr(addresses))
    saved = page.save(os.path.join(downloads, "addresses"))
    page.open_saved(saved)
    recorded = page.js("return Array.from(document.querySelectorAll('section.step text.address'))"
                       ".map(function (t) { return t.textContent; });")
    checks.expect(recorded == addresses, "the session saved with --show=addresses has them too",
                  repr(recorded))
    page.open()

    # Each step's title: its number, what it did and the list's length.
    page.start_typed("namebook", ["--show"], ["3\n", "1\n", "Ada 7\n", "5\n", "Bo 2\n"])
    titles = page.js("return Array.from(document.querySelectorAll('#steps section.step h3'))"
                     ".map(function (h) { return h.textContent; });")
    checks.expect(titles == ["Step 1: printlist() (0 nodes)", "Step 2: add() (1 node)",
                             "Step 3: insertnode() (2 nodes)"],
                  "each step is titled with what it did and the list's length", repr(titles))


# The list pane of namebook --show=moves, read: the step and move counters,
# the move shown and the cursors drawn on the list.
PANE_MOVES = """
var step = document.querySelector('#steps section.step.current');
var now = step && step.querySelector('.move-now');
var svg = step && step.querySelector('svg.move');
var drawn = !!svg && getComputedStyle(svg).display !== 'none';
return {step: document.getElementById('step-counter').textContent,
        move: document.getElementById('move-counter').textContent,
        now: now ? now.textContent : '',
        cursors: drawn ? Array.from(svg.querySelectorAll('g.cursor')).map(function (c) {
          return c.getAttribute('data-name'); }) : []};
"""


def check_pane_moves(checks, page, downloads):
    """The list pane, from step to step and from move to move, while namebook
    --show=moves waits: Al added, Bo inserted after it."""
    from selenium.webdriver.common.keys import Keys

    page.open()
    page.start("namebook", ["--show=moves"])
    page.until_waiting("line")
    errors = page.js("window.paneErrors = [];"
                     "window.addEventListener('error', function (e) {"
                     "  paneErrors.push(e.message); });"
                     "document.getElementById('next-move').click();"
                     "document.getElementById('previous-move').click();"
                     "return paneErrors;")
    checks.expect(errors == [], "the move buttons do nothing before the first step",
                  repr(errors))
    for line in ("1\n", "Al 1\n", "5\n", "Bo 2\n"):
        page.feed("line", line)
    page.until_waiting("line")
    page.js("document.getElementById('steps').focus();")
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 2 of 2" and said["move"] == "6 moves",
                  "the pane shows the newest step and how many moves it has", repr(said))
    page.keyboard(Keys.ARROW_UP)
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 1 of 2" and said["move"] == "Move 4 of 4"
                  and said["now"] == browser.source_line(
                      "namebook/name_list.cpp", "void add(", "newnode->next = nullptr;")
                  + "   newnode->next \u2192 null",
                  "the up arrow goes back to the last move of the step before", repr(said))
    page.keyboard(Keys.ARROW_DOWN)
    page.js("document.getElementById('next-move').click();")
    page.js("document.getElementById('next-move').click();")
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 2 of 2" and said["move"] == "Move 3 of 6"
                  and said["now"] == browser.source_line(
                      "namebook/name_list.cpp", "void insertnode(", "stop = stop->next;")
                  + "   prev \u2192 Al  stop \u2192 null"
                  and said["cursors"] == ["prev", "stop"],
                  "the down arrow and Next move go on into the walk, its cursors drawn",
                  repr(said))
    page.keyboard(Keys.ARROW_LEFT)
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 1 of 2" and said["move"] == "4 moves"
                  and said["cursors"] == [],
                  "the left arrow shows the step before, no move drawn", repr(said))
    page.feed("line", "3\n")
    page.until_waiting("line")
    page.js("document.getElementById('steps').focus();")
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 1 of 3",
                  "a new step leaves the step a person went back to shown", repr(said))
    page.js("document.getElementById('next-step').click();")
    page.keyboard(Keys.ARROW_RIGHT)
    page.feed("line", "3\n")
    page.until_waiting("line")
    said = page.js(PANE_MOVES)
    checks.expect(said["step"] == "Step 4 of 4",
                  "back at the newest step, the pane follows the program again", repr(said))
    saved = page.save(os.path.join(downloads, "moves"))
    page.open_saved(saved)
    kept = page.js("return [document.getElementById('next-move') !== null,"
                   " document.querySelectorAll('section.step noscript').length];")
    checks.expect(kept == [True, 4], "the session saved with --show=moves keeps its moves",
                  repr(kept))
    page.open()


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
    # Enter ended the run before, which gave the keyboard to Restart: the
    # person clicks into the pane again.
    page.js("document.getElementById('line').focus();")
    page.keyboard(Keys.BACKSPACE)
    checks.expect(page.until_ended()["status"] == 127, "Backspace at a key wait is code 127")

    # WebKitGTK's driver sends Ctrl-@ as Ctrl and the key 2, without Shift.
    if page.driver.engine == "webkit":
        print("(WebKitGTK's driver presses no Ctrl-@: that check is the other engines')")
    else:
        page.start("staffroll")
        page.feed("line", "0\n")
        page.until_waiting("key")
        page.js("document.getElementById('line').focus();")
        page.control("@")
        checks.expect(page.until_ended()["status"] == 0, "Ctrl-@ at a key wait is code 0, NUL")

    # Pasted lines go to standard input whole, each with its Enter; what
    # follows the last line end stays on the line.
    # A script's paste carries its text in Chromium and WebKitGTK; Firefox
    # keeps it from the page, as it keeps the clipboard from scripts.
    pastes = page.js("var data = new DataTransfer(); data.setData('text/plain', 'x');"
                     " var event = new ClipboardEvent('paste', {clipboardData: data});"
                     " return !!event.clipboardData &&"
                     " event.clipboardData.getData('text/plain') === 'x';")
    if not pastes:
        print("(%s gives a script's paste no text: the paste checks are the other engines')"
              % browser.ENGINE_NAMES[page.driver.engine])
    else:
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

    page.start("staffcards")
    page.until_waiting("key")
    page.control("d")
    state = page.until_ended()
    checks.expect(state["status"] == 0 and state["output"].endswith("choice: "),
                  "Ctrl-D at a key wait ends the input, as the help line says",
                  repr(state["output"][-80:]))

    page.start("wordpair")
    page.until_waiting("line")
    page.control("c")
    checks.expect(page.until_ended()["status"] == 130, "Ctrl-C stops the program")

    page.start_typed("namebook", [], ["1\n"])
    page.js("document.getElementById('restart').click();")
    state = page.until_waiting("line")
    checks.expect(state["output"].count("0 quit") == 1 and state["status"] is None,
                  "Restart starts the program afresh", repr(state["output"]))


def typed_input(sample):
    """What a person types for `sample`, as a session link's input: each line
    with its line end, each key as its character (Enter as a line end)."""
    return "".join(text if kind == "line" else "\n" if text == "Enter" else text
                   for kind, text in sample.events)


def check_links(checks, page, samples):
    """A session link starts its program with its options and types its
    input as a person would: each answer once the program waits for it, so
    that the pane reads with every answer after its prompt."""
    from urllib.parse import quote

    for sample in samples:
        for args in ([], ["--show"]):
            name = " ".join(["the link of the sample of " + sample.program] + args)
            fragment = "run=%s&args=%s&input=%s&speed=instant" % (
                sample.program, quote(" ".join(args)), quote(typed_input(sample), safe=""))
            page.open_link(fragment)
            try:
                state = page.until_ended()
            except Hang as hang:
                checks.expect(False, name, str(hang))
                continue
            check_outcome(checks, name, sample, state)
            checks.expect(bool(page.steps()) == bool(args), name + ": the list drawn with --show")
            if all(kind == "line" for kind, _ in sample.events):
                # A terminal shows lines typed ahead before the prompts that
                # take them; the link types each after its prompt.
                dialogue = sample.shown.replace("{", "").replace("}", "")
                pane = page.pane()
                checks.expect(pane.startswith(dialogue), name + ": each answer after its prompt",
                              "\nexpected %r\n     got %r" % (dialogue, pane[:len(dialogue) + 40]))

    # The README's own link.
    readme = [f for f in sys.argv if f.endswith("README.md")]
    if readme:
        text = pathlib.Path(readme[0]).read_text(encoding="utf-8")
        fragment = text.split("linkedlists.html#", 1)[1].split()[0]
        page.open_link(fragment + "&speed=instant")
        state = page.until_ended()
        checks.expect(state["status"] == 0 and "Ada" in state["output"]
                      and len(page.steps()) > 0, "the README's link runs its session",
                      repr(state["output"][-80:]))

    # At the pace of a learner, step by step with the Step button.
    page.open_link("run=namebook&args=--show&input=1%0AAda%201%0A3%0A0%0A&speed=step")
    state = page.until_waiting("line")
    checks.expect(page.shown("player") and state["output"].count("0 quit") == 1
                  and page.js("return suite.waiting() === 'line' &&"
                              " document.getElementById('output').textContent"
                              ".indexOf('1\\n') < 0;"),
                  "with speed=step nothing is typed before Step is pressed")
    page.driver.click("#player-step")
    state = page.until(lambda s: "Enter in name" in s["output"], "the first answer typed")
    checks.expect(state["output"].endswith("Enter in name -- ") and "1\n" in page.pane(),
                  "Step types one answer", repr(state["output"][-40:]))
    page.driver.click("#player-pause")  # it says Play, paused as it was
    state = page.until_ended()
    checks.expect(state["status"] == 0 and state["output"].count("0 quit") == 3,
                  "Play types the rest, each answer at its wait", repr(state["output"][-60:]))
    checks.expect(not page.shown("player"), "the player goes once all is typed")

    # At a learner's pace, a line shows on the line as it is typed.
    page.open_link("run=namebook&input=1%0AAdalovelace%201%0A0%0A&speed=slow")
    seen = page.until(lambda s: s["output"].endswith("Enter in name -- ")
                      and page.js("return document.getElementById('line').value;") != "",
                      "a line typed at a learner's pace")
    partial = page.js("return document.getElementById('line').value;")
    checks.expect("Adalovelace 1".startswith(partial) and seen["waiting"] == "line",
                  "a line typed slowly shows on the line before its Enter", repr(partial))


# Fragments no session starts from, and what the page says of each.
REFUSED = [
    ("run=nosuch", 'this page has no program called "nosuch"'),
    ("run=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E", "this page has no program called"),
    ("run=namebook&args=--record%20x.html", 'the page runs no option "--record"'),
    ("run=namebook&args=--show%20--show=addresses", "more than one option"),
    ("run=namebook&input=%E0%A4%A", "not percent-encoded right"),
    ("run=namebook&input=%3Cscript%3Ealert(1)%3C%2Fscript%3E", "its input holds markup"),
    ("run=namebook&input=a%00b", "a control character that cannot be typed"),
    ("run=namebook&input=" + "x" * 70000, "its input is too long (70000 characters"),
    ("run=namebook&colour=red", 'a field this page does not know: "colour"'),
    ("run=namebook&run=staffroll", "it gives run twice"),
    ("args=--show&input=1%0A", "it names no program"),
    ("run=namebook&speed=warp", 'no speed called "warp"'),
]


def check_refused_links(checks, page):
    """A bad or hostile link starts nothing, and the page says why."""
    for fragment, words in REFUSED:
        page.open_link(fragment)
        said = page.js("return document.getElementById('refused').textContent;")
        idle = page.js("return suite.status() === null && suite.waiting() === null &&"
                       " document.getElementById('command').textContent === 'No program running'"
                       " && document.querySelectorAll('img').length === 0;")
        checks.expect(page.shown("refused") and words in said and said.endswith("Nothing was run.")
                      and idle, "the link #%s is refused" % fragment[:60], repr(said))
    page.open_link("dialogue")
    checks.expect(not page.shown("refused"), "a fragment that is no link is left alone")


def check_copy_link(checks, page):
    """"Copy link" gives the link of the program, its options and what was
    typed so far, which opens the same session again."""
    state = page.start_typed("namebook", ["--show"], ["1\n", "Ada 1\n"])
    page.driver.click("#copy-link")
    link = page.js("return document.getElementById('link').value;")
    fragment = link.partition("#")[2]
    read = page.js("return suiteLink.read(arguments[0]);", fragment)
    checks.expect(page.shown("link-box") and link.startswith(page.url + "#")
                  and read == {"run": "namebook", "args": ["--show"], "input": "1\nAda 1\n",
                               "speed": "normal"},
                  "Copy link gives the program, its options and what was typed", repr(link))
    page.open_link(fragment + "&speed=instant")
    again = page.until(lambda s: s["output"] == state["output"], "the copied session again")
    checks.expect(again["waiting"] == "line" and len(page.steps()) == 1,
                  "the copied link opens the session as it was")


def check_start_asks(checks, page):
    """Start asks before it ends a program that runs; the answer is given
    from the keyboard or the mouse."""
    from selenium.webdriver.common.keys import Keys

    page.start("namebook")
    page.until_waiting("line")
    page.js("document.getElementById('program').value = 'staffroll';")
    page.driver.click("#start")
    asked = page.js("return document.getElementById('confirm-question').textContent;")
    checks.expect(page.shown("confirm") and asked.startswith("namebook is still running.")
                  and page.js("return document.activeElement.id;") == "confirm-no",
                  "Start asks before it ends the program that runs", repr(asked))
    page.keyboard(Keys.ESCAPE)
    state = page.until_waiting("line")
    checks.expect(not page.shown("confirm") and state["status"] is None
                  and page.js("return document.getElementById('command').textContent;")
                  == "$ namebook", "Esc, as \"Keep it running\", keeps it")
    page.driver.click("#start")
    page.driver.click("#confirm-yes")
    page.until(lambda s: "1 add a name" not in s["output"] and s["waiting"] is not None,
               "staffroll's start")
    checks.expect(page.js("return document.getElementById('command').textContent;")
                  == "$ staffroll", "\"End it and start\" starts the one chosen")


def audit(checks, page, when):
    """axe-core finds nothing wrong on the page as it is now."""
    found = browser.axe_violations(page.driver)
    checks.expect(found == [], "no accessibility violations " + when, "\n" + "\n".join(found))


def check_accessibility(checks, page):
    """axe-core finds nothing wrong on the page before a session, during one
    with --show, after it, and on the page the session saves."""
    if not browser.axe_wanted():
        return
    page.open()
    audit(checks, page, "before a session")
    page.start_typed("namebook", ["--show"], ["1\n", "Ada 1\n", "5\n", "Bo 2\n"])
    page.driver.click("#copy-link")
    audit(checks, page, "during a session with --show")
    page.feed("line", "0\n")
    page.until_ended()
    audit(checks, page, "after the session")


def check_saved_page_accessibility(checks, page, downloads):
    if browser.axe_missing() is not None:
        return
    page.start_typed("namebook", ["--show"],
                     ["1\n", "Ada 1\n", "5\n", "Bo 2\n", "2\n", "Ada\n", "0\n"])
    page.until_ended()
    saved = page.save(os.path.join(downloads, "accessible"))
    page.open_saved(saved)
    audit(checks, page, "on the saved page")
    page.js("document.getElementById('next').click(); document.getElementById('next').click();")
    audit(checks, page, "on the saved page at its step 3")
    page.open()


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
    asked = page.driver.requests()
    if asked is None:
        print("(%s does not say what a page fetches: that check is the other engines')"
              % browser.ENGINE_NAMES[page.driver.engine])
    else:
        network = [url for url in asked
                   if url.split(":")[0] in ("http", "https", "ws", "wss", "ftp")]
        checks.expect(network == [], "nothing is fetched from the network", repr(network[:5]))
        foreign = [url for url in asked if not url.startswith(("file:", "data:", "blob:"))]
        checks.expect(asked != [] and foreign == [],
                      "the pages load only themselves and the data inside them",
                      repr(foreign[:5]))
    policy = page.js("var m = document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]');"
                     " return m ? m.content : null;")
    checks.expect(policy is not None and "default-src 'none'" in policy,
                  "the page forbids loading anything", repr(policy))
    checks.expect(page.js("return document.querySelectorAll('script[src], link[href]').length")
                  == 0, "no external script or style")


def check_phone(checks, page, screenshot):
    page.driver.window(390, 844)
    page.start_typed("namebook", ["--show"], ["5\n", "Grace 3\n"])
    overflow = page.js("return document.documentElement.scrollWidth - window.innerWidth;")
    checks.expect(overflow <= 0, "a phone's width needs no sideways scrolling",
                  "overflow %r px" % overflow)
    # Typing on the line, which the browser brings into view: the newest
    # step stays in view above it.
    page.js("document.getElementById('line').focus();")
    page.feed("line", "Ada 4\n")
    page.until_waiting("line")
    seen = page.js("function place(e) { var r = e.getBoundingClientRect();"
                   " return [Math.round(r.top), Math.round(r.bottom)]; }"
                   " return [place(document.querySelector('#steps .step.current svg')),"
                   " place(document.getElementById('line')), window.innerHeight];")
    inside = [top >= 0 and bottom <= seen[2] and bottom > top for top, bottom in seen[:2]]
    checks.expect(inside == [True, True],
                  "at a phone's width the newest step stays in view with the line typed on",
                  "(the step's drawing and the line from top to bottom, and the window's"
                  " height: %r)" % seen)
    page.driver.screenshot(screenshot)


# namebook --show, four long names added: the list after the fourth is too
# wide for the 64 columns the program lays a drawing out in.
LONG_NAMES = ["1\n", "Alexander 1\n", "1\n", "Bartholomew 2\n", "1\n", "Christophe 3\n", "1\n",
              "Dominique 4\n"]


def check_pane_widths(checks, page):
    """The list pane lays each drawing out for the width it shows it at: in a
    wide window the list the program wraps at 64 columns stands in one row,
    at a phone's width in more rows than the program's, the text never made
    smaller, every arrow from the box it leaves; the step before, shown
    again, as well."""
    page.start_typed("namebook", ["--show"], LONG_NAMES)
    newest = "#steps section.step.current"
    browser.settle(page.driver)
    drawn = page.js(browser.DRAWN, newest)
    checks.expect(drawn["programRows"] == 2, "the program wraps the pane's list at 64 columns",
                  repr(drawn["programRows"]))
    checks.expect(drawn["rows"] == 1, "in a wide window the pane's list stands in one row",
                  "%r rows" % drawn["rows"])
    browser.check_arrows(checks, "the pane in a wide window", drawn)
    browser.check_readable(checks, "the pane in a wide window", drawn)
    page.driver.window(390, 844)
    browser.settle(page.driver)
    for what in ("the pane at a phone's width", "the step before, shown at a phone's width"):
        drawn = page.js(browser.DRAWN, newest)
        checks.expect(drawn["rows"] > drawn["programRows"],
                      "%s: the list takes more rows than at 64 columns" % what,
                      "%r rows" % drawn["rows"])
        browser.check_arrows(checks, what, drawn)
        browser.check_readable(checks, what, drawn)
        page.js("document.getElementById('previous-step').click();")


def main():
    engine, args = browser.engine_argument(sys.argv[1:])
    if len(args) < 3:
        raise SystemExit(__doc__)
    page_path, output = args[:2]
    sample_files = args[2:]
    browser.require(engine)
    os.makedirs(output, exist_ok=True)
    samples = read_samples(sample_files)
    url = pathlib.Path(page_path).resolve().as_uri()
    checks = browser.Checks()
    checks.expect(len(samples) > 0, "the documentation has sample sessions")
    with tempfile.TemporaryDirectory() as downloads:
        try:
            with browser.open_browser(engine, width=1200, height=900) as driver:
                page = Page(driver, url)
                saved = check_samples(checks, page, samples, downloads)
                check_saved_pages(checks, page, saved)
                check_drawing(checks, page, samples, downloads)
                check_pane_moves(checks, page, downloads)
                check_keyboard(checks, page)
                check_links(checks, page, samples)
                check_refused_links(checks, page)
                check_copy_link(checks, page)
                check_start_asks(checks, page)
                check_accessibility(checks, page)
                check_saved_page_accessibility(checks, page, downloads)
                check_typed_ahead(checks, page)
                check_network(checks, page)
            # In a window of its own: a browser's downloads may have taken
            # room from the page's (WebKitGTK's MiniBrowser lists them).
            with browser.open_browser(engine, width=1200, height=900) as driver:
                page = Page(driver, url)
                check_phone(checks, page, os.path.join(output, "web_page_phone_%s.png" % engine))
            with browser.open_browser(engine, width=browser.WIDE, height=900) as driver:
                check_pane_widths(checks, Page(driver, url))
        except browser.BrowserError as error:
            print("FAILED: the browser: %s" % error, flush=True)
            return 1
        except Hang as hang:
            print("FAILED: %s" % hang, flush=True)
            return 1
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
