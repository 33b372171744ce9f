// The page: the program chosen runs in a terminal-like pane, with its list
// drawn beside it after every step (--show), and window.suite lets a script
// drive it as a person would.
//
// Each run creates the program's module afresh from its factory
// (program_<name>, one per program, defined above) and gives it a Run as its
// terminal (see web/module.js for what the module asks of it).
(function () {
  'use strict';

  var encoder = new TextEncoder();
  var byId = function (id) { return document.getElementById(id); };
  var form = byId('choose');
  var programChoice = byId('program');
  var summary = byId('summary');
  var restartButton = byId('restart');
  var saveButton = byId('save');
  var main = document.querySelector('main');
  var command = byId('command');
  var terminal = byId('terminal');
  var output = byId('output');
  var line = byId('line');
  var statusLine = byId('status');
  var drawing = byId('drawing');
  var steps = byId('steps');
  var noSteps = byId('no-steps');

  // Every run is recorded (--record PROGRAM-session.html), so that "Save
  // session" has the session's page; the page keeps it, never on disk, and
  // saves it under that name.
  var SESSION = '-session.html';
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
  // page shows of it while it is the current one.
  function Run(name, args) {
    this.name = name;
    this.args = args;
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
  }

  // The module's side (see web/module.js).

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

  // The drawings' style, and the hidden drawing of the arrow heads their
  // arrows point to: both once in the page.
  Run.prototype.drawingStyle = function (css, heads) {
    var style = byId('drawing-style');
    if (!style) {
      style = document.createElement('style');
      style.id = 'drawing-style';
      style.textContent = css;
      document.head.appendChild(style);
      var holder = document.createElement('div');
      holder.id = 'drawing-heads';
      holder.innerHTML = heads;  // the renderer's own markup
      document.body.appendChild(holder);
    }
  };

  Run.prototype.step = function (svg, caption, nodes) {
    this.steps += 1;
    if (!this.live) {
      return;
    }
    var section = document.createElement('section');
    section.className = 'step current';
    section.id = 'step-' + this.steps;
    var title = document.createElement('h3');
    title.textContent = 'Step ' + this.steps + (caption ? ': ' + caption : '') +
        ' (' + nodes + (nodes === 1 ? ' node)' : ' nodes)');
    var view = document.createElement('div');
    view.className = 'view';
    view.innerHTML = svg;  // the renderer's own markup, its texts escaped
    section.appendChild(title);
    section.appendChild(view);
    var before = steps.querySelector('.step.current');
    if (before) {
      before.classList.remove('current');
    }
    steps.appendChild(section);
    noSteps.hidden = true;
    steps.scrollTop = steps.scrollHeight;
  };

  // Memory ran out drawing a step: no more steps come.
  Run.prototype.drawingStops = function () {
    if (this.live) {
      var note = document.createElement('p');
      note.className = 'stopped';
      note.textContent = '--show stops: no memory is left to draw the list.';
      steps.appendChild(note);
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
    this.wakeUp('line');
  };

  // Ends standard input, as Ctrl-D on an empty line does.
  Run.prototype.endInput = function () {
    if (this.status === null) {
      this.inputEnded = true;
      this.wakeUp('line');
    }
  };

  // A key pressed: its bytes, as a terminal sends them, for the key waits.
  Run.prototype.press = function (bytes) {
    if (this.status !== null) {
      return;
    }
    this.keys.push(bytes);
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

  // The page's side.

  Run.prototype.waitFor = function (what, resolve) {
    this.waiting = what;
    this.wake = resolve;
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
    var shown = output.textContent;
    this.show((shown === '' || shown.endsWith('\n') ? '' : '\n') + words + '\n', 'ended');
    var typing = document.activeElement === line;
    this.refresh();
    if (typing && this.live) {
      restartButton.focus();  // the line is gone: the keyboard goes on from here
    }
  };

  // The text of some bytes of a stream, decoded as UTF-8 across writes.
  Run.prototype.text = function (stream, bytes) {
    if (!this.decoders[stream]) {
      this.decoders[stream] = new TextDecoder();
    }
    return this.decoders[stream].decode(bytes, {stream: true});
  };

  Run.prototype.show = function (text, kind) {
    if (!this.live || text === '') {
      return;
    }
    var last = output.lastChild;
    if (!kind && last && last.nodeType === Node.TEXT_NODE) {
      last.appendData(text);
    } else if (!kind) {
      output.appendChild(document.createTextNode(text));
    } else {
      var span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      output.appendChild(span);
    }
    terminal.scrollTop = terminal.scrollHeight;
  };

  Run.prototype.refresh = function () {
    if (!this.live) {
      return;
    }
    var running = this.status === null;
    line.disabled = !running;
    terminal.classList.toggle('key', this.waiting === 'key');
    saveButton.disabled = this.record.length === 0;
    restartButton.disabled = false;
    if (!running) {
      statusLine.textContent = this.ending;
    } else if (this.waiting === 'line') {
      statusLine.textContent = this.name + ' waits for a line: type it and press Enter.';
    } else if (this.waiting === 'key') {
      statusLine.textContent = this.name + ' waits for a key: press one, no Enter needed.';
    } else {
      statusLine.textContent = this.name + ' is running.';
    }
  };

  // ------------------------------------------------------------ The page

  var current = null;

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

  function start(name, args) {
    var factory = window['program_' + name];
    if (typeof factory !== 'function') {
      return Promise.reject(new Error('no program called ' + name));
    }
    if (current) {
      current.live = false;
    }
    var run = new Run(name, args);
    current = run;
    output.textContent = '';
    line.value = '';
    fitLine();
    steps.textContent = '';
    noSteps.hidden = false;
    var shows = args.some(function (arg) { return /^--show(=|$)/.test(arg); });
    drawing.hidden = !shows;
    main.classList.toggle('showing', shows);
    command.textContent = '$ ' + [name].concat(args).join(' ');
    statusLine.textContent = 'Starting ' + name + '\u2026';
    var record = [args.indexOf('--show=addresses') >= 0 ? '--record=addresses' : '--record',
                  name + SESSION];
    return factory({terminal: run, thisProgram: name}).then(function (module) {
      if (run.live) {
        run.module = module;
        run.refresh();
        line.focus();
        module.start(record.concat(args));
      }
    });
  }

  function chosenArgs() {
    var option = form.querySelector('input[name="drawing"]:checked');
    return option && option.value ? [option.value] : [];
  }

  function showSummary() {
    var chosen = window.suitePrograms.filter(function (p) { return p.name === programChoice.value; });
    summary.textContent = chosen.length ? chosen[0].name + ': ' + chosen[0].summary : '';
  }

  window.suitePrograms.forEach(function (program) {
    var option = document.createElement('option');
    option.value = program.name;
    option.textContent = program.name;
    programChoice.appendChild(option);
  });
  programChoice.addEventListener('change', showSummary);
  showSummary();

  form.addEventListener('submit', function (event) {
    event.preventDefault();
    start(programChoice.value, chosenArgs());
  });

  restartButton.addEventListener('click', function () {
    if (current) {
      start(current.name, current.args);
    }
  });

  saveButton.addEventListener('click', function () {
    if (!current || current.record.length === 0) {
      return;
    }
    var parts = current.record.slice();
    if (!current.moduleEnded && current.module) {
      // The program goes on (or was stopped where it waited): the steps not
      // yet written, the dialogue since the last one and the page's end.
      parts.push(current.module.sessionSoFar());
    }
    var url = URL.createObjectURL(new Blob(parts, {type: 'text/html'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = current.name + SESSION;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  });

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

  // The testing contract: what a script (or a test) drives the page with.
  window.suite = {
    // Starts `name` with `args`; resolves once the program runs.
    start: function (name, args) {
      args = args || [];
      programChoice.value = name;
      showSummary();
      form.querySelectorAll('input[name="drawing"]').forEach(function (option) {
        option.checked = option.value === '' ? args.length === 0 : args.indexOf(option.value) >= 0;
      });
      return start(name, args);
    },
    // Feeds standard input, as typed.
    type: function (text) {
      if (current) {
        current.type(String(text));
      }
    },
    // Presses a key, named as KeyboardEvent.key names it ("a", "Enter", "ArrowUp", "F1").
    key: function (name) {
      var bytes = keyBytes(String(name), false, false);
      if (current && bytes !== null) {
        current.press(bytes);
      }
    },
    output: function () { return current ? current.outputText() : ''; },
    waiting: function () { return current && current.status === null ? current.waiting : null; },
    status: function () { return current ? current.status : null; }
  };
})();
