// The terminal pane: the program chosen runs in it as on a terminal. Each
// run is a Run, the terminal its module talks to (see browser/module.js for what
// the module asks of it); the pane shows the current run's dialogue and
// takes what a person types for it, as lines or as keys.
//
// For the page's other scripts, window.suiteTerminal:
//   open(name, args, page)    a new run in the pane, in place of the one
//                             there; `page` shows the rest of it (below)
//   current()                 the run in the pane, or null
//   keyBytes(key, ctrl, alt)  the bytes a terminal sends for a key
// and of a run, besides what its module asks of it:
//   begin(module, args)       starts its program's module with those arguments
//   type(text), endInput(), press(bytes), interrupt()  what a person does
//   name, args, status, waiting, ending, record, module, moduleEnded, live
//   typedSoFar                what was typed and pressed, in order (Ctrl-D
//                             as U+0004), as a session link gives it
// The `page` of a run is told what the page shows beyond the pane:
//   showState(run)            the run began, waits, goes on or has ended
//   takeKeyboard()            the run ended under the person's typing
//   drawingStyle(css, heads)  the drawings' style, and their arrow heads
//   movesStyle(css, sources)  with moves, their style and the program's sources
//   step(number, svg, caption, nodes, moves)  the list drawn after a step,
//                             and its moves' markup (empty without moves)
//   atExit(svg, caption)      the last drawing: what the program never released
//   drawingStops()            no memory is left to draw the list
//   flush()                   shows what came since the last flush (below)
//
// The pane costs what is written, however long the session: what a run
// writes is gathered and shown at once when the program next waits, or at
// the next frame the browser draws, with one look at the pane's height to
// keep its end in view; and its text is kept in pieces of a bounded size,
// each a block of whole lines, so that a write lays out the last piece
// only, and a piece out of sight is not laid out at all.
(function () {
  'use strict';

  var encoder = new TextEncoder();
  var byId = function (id) { return document.getElementById(id); };
  var command = byId('command');
  var terminal = byId('terminal');
  var output = byId('output');
  var tail = byId('tail');
  var line = byId('line');

  var STATUS_INTERRUPTED = 130;  // as a shell reports a program ended by Ctrl-C
  var STATUS_FAULT = 134;        // as a shell reports a program that aborted

  // Key names (KeyboardEvent.key) and the bytes a terminal sends for them.
  var ESC = '\x1b';
  var SEQUENCES = {
    Enter: '\n', Escape: ESC, Backspace: '\x7f',
    ArrowUp: ESC + '[A', ArrowDown: ESC + '[B', ArrowRight: ESC + '[C', ArrowLeft: ESC + '[D',
    Home: ESC + '[H', End: ESC + '[F', Insert: ESC + '[2~', Delete: ESC + '[3~',
    PageUp: ESC + '[5~', PageDown: ESC + '[6~',
    F1: ESC + 'OP', F2: ESC + 'OQ', F3: ESC + 'OR', F4: ESC + 'OS',
    F5: ESC + '[15~', F6: ESC + '[17~', F7: ESC + '[18~', F8: ESC + '[19~',
    F9: ESC + '[20~', F10: ESC + '[21~', F11: ESC + '[23~', F12: ESC + '[24~'
  };

  // The bytes of a key press, as a terminal sends them, or null for a key
  // that sends nothing (Shift alone, Tab, which leaves the pane, ...).
  function keyBytes(key, ctrl, alt) {
    var text = null;
    if (Object.prototype.hasOwnProperty.call(SEQUENCES, key)) {
      text = SEQUENCES[key];
    } else if (Array.from(key).length === 1) {
      text = key;
      if (ctrl) {
        var code = key.toUpperCase().charCodeAt(0);
        text = code >= 0x40 && code <= 0x5f ? String.fromCharCode(code & 0x1f) : null;
      }
    }
    if (text === null) {
      return null;
    }
    return encoder.encode(alt ? ESC + text : text);
  }

  // Takes up to `count` bytes from the front of `chunks` (Uint8Arrays).
  function take(chunks, count) {
    var taken = [];
    var size = 0;
    while (chunks.length > 0 && size < count) {
      var first = chunks[0];
      var part = first.subarray(0, count - size);
      if (part.length === first.length) {
        chunks.shift();
      } else {
        chunks[0] = first.subarray(part.length);
      }
      taken.push(part);
      size += part.length;
    }
    return taken.length === 1 ? taken[0] : concat(taken);
  }

  function concat(chunks) {
    var size = chunks.reduce(function (sum, chunk) { return sum + chunk.length; }, 0);
    var all = new Uint8Array(size);
    var at = 0;
    chunks.forEach(function (chunk) { all.set(chunk, at); at += chunk.length; });
    return all;
  }

  // ------------------------------------------------------------ One run

  // A run of one program: the terminal its module talks to, and what the
  // pane shows of it while it is the current one.
  function Run(name, args, page) {
    this.name = name;
    this.args = args;
    this.page = page;        // what shows the rest of the page
    this.live = true;        // false once another run took its place
    this.typed = [];         // standard input typed and not yet read
    this.inputEnded = false; // Ctrl-D on an empty line
    this.keys = [];          // the bytes of keys pressed and not yet read
    this.waiting = null;     // "line", "key" or null
    this.wake = null;        // resolves the wait the program is in
    this.out = [];           // standard output so far
    this.status = null;      // the exit status, once ended
    this.ending = '';        // how it ended, in words
    this.record = [];        // the session's page, as written so far
    this.module = null;      // the program's module, once made
    this.moduleEnded = false; // the module exited or aborted: it runs nothing more
    this.steps = 0;
    this.decoders = {};
    this.unshown = [];       // what the pane is yet to show: [text, kind] pairs
    this.drawing = false;    // a frame is asked for, to show it
    this.lastShown = '\n';  // the last character the pane was given
    this.typedSoFar = '';    // what the person typed and pressed, in order, for a link
  }

  // The module's side (see browser/module.js).

  Run.prototype.pending = function () {
    return this.typed.length > 0;
  };

  Run.prototype.read = function (count) {
    if (this.typed.length === 0) {
      return this.inputEnded ? null : new Uint8Array(0);
    }
    return take(this.typed, count);
  };

  Run.prototype.waitTyped = function () {
    var run = this;
    return new Promise(function (resolve) {
      if (run.pending() || run.inputEnded) {
        resolve();
        return;
      }
      run.waitFor('line', resolve);
    });
  };

  Run.prototype.dropTyped = function () {
    this.typed = [];
    this.keys = [];
  };

  Run.prototype.takeKeys = function (count) {
    return take(this.keys, count);
  };

  Run.prototype.waitKey = function () {
    var run = this;
    return new Promise(function (resolve) {
      if (run.keys.length > 0) {
        resolve();
        return;
      }
      run.waitFor('key', resolve);
    });
  };

  Run.prototype.writeTerminal = function (bytes) {
    this.show(this.text('terminal', bytes), 'written');  // on the terminal, not standard output
  };

  Run.prototype.write = function (fd, bytes) {
    if (fd === 1) {
      this.out.push(bytes);
    }
    this.show(this.text(fd, bytes), fd === 2 ? 'error' : null);
  };

  Run.prototype.recordStarts = function (bytes) {
    this.record = [bytes];
    this.refresh();
  };

  Run.prototype.recordAdds = function (bytes) {
    this.record.push(bytes);
  };

  Run.prototype.drawingStyle = function (css, heads) {
    this.page.drawingStyle(css, heads);
  };

  Run.prototype.movesStyle = function (css, sources) {
    if (this.live) {
      this.page.movesStyle(css, sources);
    }
  };

  Run.prototype.step = function (svg, caption, nodes, moves) {
    this.steps += 1;
    if (this.live) {
      this.page.step(this.steps, svg, caption, nodes, moves);
    }
  };

  // The last drawing, as the program ends: what it never released.
  Run.prototype.atExit = function (svg, caption) {
    if (this.live) {
      this.page.atExit(svg, caption);
    }
  };

  // Memory ran out drawing a step: no more steps come.
  Run.prototype.drawingStops = function () {
    if (this.live) {
      this.page.drawingStops();
    }
  };

  Run.prototype.exited = function (status) {
    this.moduleEnded = true;
    this.end(status, this.name + ' ended with exit status ' + status + '.');
  };

  Run.prototype.aborted = function (reason) {
    this.moduleEnded = true;
    this.end(STATUS_FAULT, this.name + ' stopped on a fault (' + reason + ').');
  };

  // The person's side.

  // Feeds standard input, shown as typed, as a terminal echoes it.
  Run.prototype.type = function (text) {
    if (this.status !== null || text === '') {
      return;
    }
    this.show(text, 'typed');
    this.typed.push(encoder.encode(text));
    this.typedSoFar += text;
    this.wakeUp('line');
  };

  // Ends standard input, as Ctrl-D on an empty line does.
  Run.prototype.endInput = function () {
    if (this.status === null && !this.inputEnded) {
      this.inputEnded = true;
      this.typedSoFar += '\x04';
      this.wakeUp('line');
    }
  };

  // A key pressed: its bytes, as a terminal sends them, for the key waits.
  Run.prototype.press = function (bytes) {
    if (this.status !== null) {
      return;
    }
    this.keys.push(bytes);
    this.typedSoFar += new TextDecoder().decode(bytes);
    this.wakeUp('key');
  };

  // Stops the program where it is, as Ctrl-C does on a terminal: its wait
  // is never answered, and the run is left to the garbage collector.
  Run.prototype.interrupt = function () {
    if (this.status === null) {
      this.show('^C\n', 'note');
      this.end(STATUS_INTERRUPTED, this.name + ' was stopped with Ctrl-C (exit status ' +
               STATUS_INTERRUPTED + ').');
    }
  };

  Run.prototype.outputText = function () {
    return new TextDecoder().decode(concat(this.out));
  };

  // The pane's side.

  // The program's module is made: it starts, the keyboard on the line.
  Run.prototype.begin = function (module, args) {
    this.module = module;
    this.refresh();
    line.focus();
    module.start(args);
  };

  Run.prototype.waitFor = function (what, resolve) {
    this.waiting = what;
    this.wake = resolve;
    this.flush();
    this.refresh();
  };

  Run.prototype.wakeUp = function (what) {
    if (this.waiting === what) {
      var resolve = this.wake;
      this.wake = null;
      this.waiting = null;
      this.refresh();
      resolve();
    }
  };

  Run.prototype.end = function (status, words) {
    if (this.status !== null) {
      return;
    }
    this.status = status;
    this.ending = words;
    this.waiting = null;
    this.wake = null;
    this.show((this.lastShown === '\n' ? '' : '\n') + words + '\n', 'ended');
    var typing = document.activeElement === line;
    this.flush();
    this.refresh();
    if (typing && this.live) {
      this.page.takeKeyboard();  // the line is gone: the keyboard goes on from the page
    }
  };

  // The text of some bytes of a stream, decoded as UTF-8 across writes.
  Run.prototype.text = function (stream, bytes) {
    if (!this.decoders[stream]) {
      this.decoders[stream] = new TextDecoder();
    }
    return this.decoders[stream].decode(bytes, {stream: true});
  };

  // Gathers `text` for the pane, of a kind ("typed", "note", ...) or
  // standard output (none), to be shown at the next flush.
  Run.prototype.show = function (text, kind) {
    if (!this.live || text === '') {
      return;
    }
    this.unshown.push([text, kind || '']);
    this.lastShown = text.charAt(text.length - 1);
    if (!this.drawing) {
      this.drawing = true;
      var run = this;
      window.requestAnimationFrame(function () { run.flush(); });
    }
  };

  // Shows in the pane what was gathered, and keeps its end in view.
  Run.prototype.flush = function () {
    this.drawing = false;
    if (!this.live) {
      return;
    }
    if (this.unshown.length > 0) {
      var unshown = this.unshown;
      this.unshown = [];
      unshown.forEach(function (part) { addText(part[0], part[1]); });
      terminal.scrollTop = terminal.scrollHeight;
      if (document.activeElement === line) {
        line.scrollIntoView({block: 'nearest'});  // the page too, where the pane is below
      }
    }
    this.page.flush();
  };

  Run.prototype.refresh = function () {
    if (!this.live) {
      return;
    }
    line.disabled = this.status !== null;
    terminal.classList.toggle('key', this.waiting === 'key');
    this.page.showState(this);
  };

  // ------------------------------------------------------------ The pane

  var current = null;

  // The pane's text: pieces of whole lines, each a block of about PIECE
  // characters, then the tail, where the text goes on and the line typed
  // stands at its end.
  var PIECE = 8192;
  var tailSize = 0;

  function addText(text, kind) {
    while (text !== '') {
      if (tailSize >= PIECE) {
        var end = text.indexOf('\n') + 1;
        if (end === 0) {
          put(text, kind);
          return;
        }
        put(text.slice(0, end), kind);
        closePiece();
        text = text.slice(end);
      } else {
        var room = PIECE - tailSize;
        put(text.slice(0, room), kind);
        text = text.slice(room);
      }
    }
  }

  // Puts `text` at the end of the tail: into its last text when that is of
  // the same kind, else as a text (or a span of its kind) of its own.
  function put(text, kind) {
    var last = line.previousSibling;
    if (!kind && last && last.nodeType === Node.TEXT_NODE) {
      last.appendData(text);
    } else if (kind && last && last.nodeType === Node.ELEMENT_NODE && last.className === kind) {
      last.firstChild.appendData(text);
    } else if (!kind) {
      tail.insertBefore(document.createTextNode(text), line);
    } else {
      var span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      tail.insertBefore(span, line);
    }
    tailSize += text.length;
  }

  // The tail, which ends a line, becomes a piece of its own.
  function closePiece() {
    var piece = document.createElement('div');
    piece.className = 'piece';
    while (tail.firstChild !== line) {
      piece.appendChild(tail.firstChild);
    }
    output.insertBefore(piece, tail);
    tailSize = 0;
  }

  function clearPane() {
    while (output.firstChild !== tail) {
      output.removeChild(output.firstChild);
    }
    while (tail.firstChild !== line) {
      tail.removeChild(tail.firstChild);
    }
    tailSize = 0;
  }

  // A program that ends after it has waited leaves its module by throwing
  // the runtime's ExitStatus from inside the wait's promise; its end has
  // been shown already (Run.exited), so the throw is no error.
  function endedProgram(event) {
    var thrown = event.reason || event.error;
    if (thrown && thrown.name === 'ExitStatus') {
      event.preventDefault();
    }
  }
  window.addEventListener('unhandledrejection', endedProgram);
  window.addEventListener('error', endedProgram);

  // A new run of `name` with `args` takes the pane, which is cleared for it.
  function open(name, args, page) {
    if (current) {
      current.live = false;
    }
    var run = new Run(name, args, page);
    current = run;
    clearPane();
    line.value = '';
    fitLine();
    command.textContent = '$ ' + [name].concat(args).join(' ');
    return run;
  }

  terminal.addEventListener('click', function () {
    if (!line.disabled && String(window.getSelection()) === '') {
      line.focus();
    }
  });

  line.addEventListener('keydown', function (event) {
    var run = current;
    if (!run || run.status !== null || event.isComposing || event.metaKey) {
      return;
    }
    var ctrlOnly = event.ctrlKey && !event.altKey;
    var letter = event.key.toLowerCase();
    if (ctrlOnly && letter === 'c' && line.selectionStart === line.selectionEnd) {
      event.preventDefault();
      run.interrupt();
      return;
    }
    if (run.waiting === 'key') {
      if (event.key === 'Tab') {
        return;  // leaves the pane, as the keyboard's way out
      }
      var bytes = keyBytes(event.key, event.ctrlKey, event.altKey);
      if (bytes !== null) {
        event.preventDefault();
        run.press(bytes);
      }
      return;
    }
    if (event.key === 'Enter' && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      var text = line.value;
      line.value = '';
      run.type(text + '\n');
    } else if (ctrlOnly && letter === 'd') {
      event.preventDefault();
      if (line.value === '') {
        run.endInput();
      } else {
        var partial = line.value;
        line.value = '';
        run.type(partial);
      }
    }
    fitLine();
  });

  // Text that reaches the line without a key press of its own (a phone's
  // keyboard, an input method): at a key wait it is taken as keys. The line
  // grows with what is typed, up to the pane's width.
  line.addEventListener('input', function () {
    var run = current;
    if (run && run.waiting === 'key' && line.value !== '') {
      var characters = Array.from(line.value);
      line.value = '';
      characters.forEach(function (character) { run.press(encoder.encode(character)); });
    }
    fitLine();
  });

  function fitLine() {
    line.style.width = Math.max(24, line.value.length + 2) + 'ch';
  }

  // Pasted lines go to standard input whole, as on a terminal; what follows
  // the last line end stays on the line being typed.
  line.addEventListener('paste', function (event) {
    var run = current;
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!run || run.status !== null || !/[\r\n]/.test(text)) {
      return;
    }
    event.preventDefault();
    text = text.replace(/\r\n?/g, '\n');
    if (run.waiting === 'key') {
      Array.from(text).forEach(function (c) { run.press(keyBytes(c === '\n' ? 'Enter' : c)); });
      return;
    }
    var whole = line.value.slice(0, line.selectionStart) + text + line.value.slice(line.selectionEnd);
    var cut = whole.lastIndexOf('\n') + 1;
    line.value = whole.slice(cut);
    fitLine();
    run.type(whole.slice(0, cut));
  });

  window.suiteTerminal = {
    open: open,
    current: function () { return current; },
    keyBytes: keyBytes
  };
})();
