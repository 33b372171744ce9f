// Session links: the page's address fragment, read as a query string, names
// a program, its options and the input to type, so that a link starts a
// prepared session, from disk as from any host:
//   linkedlists.html#run=namebook&args=--show&input=1%0AAda%0A1%0A
// run    the program (one of the page's)
// args   its options, apart by spaces (--show, --show=addresses or --show=moves)
// input  what to type: each line when the program waits for a line, each
//        character when it waits for a key (a line ends with %0A, which is
//        Enter at a key wait; %04 at a line wait is Ctrl-D)
// speed  how fast it is typed: instant, fast, normal (without it), slow, or
//        step, where each answer waits for the Step button
// A fragment that is not such a link (no "=" in it) is left alone; a link
// that is wrong in any way (a program or an option the page does not have,
// a field it does not know or given twice, bad percent-encoding, a control
// character or markup in the input, an input or a link too long) is refused
// with a message on the page, and nothing runs.
//
// The input is typed as a person would type it: each answer only once the
// program waits for it, after a pause and at a pace a learner can follow,
// a line shown on the line as it is typed, so that the dialogue reads with
// every answer after its prompt. "Copy link" gives the link of the program
// that runs, its options and what was typed so far.
//
// For the page's other scripts, window.suiteLink:
//   read(fragment)             {run, args, input, speed}, {refusal}, or null
//   play(run, input, speed)    types `input` into `run`; resolves once typed
//   linkOf(run)                the link of the run and what was typed so far
(function () {
  'use strict';

  var terminal = window.suiteTerminal;
  var controls = window.suiteControls;
  var byId = function (id) { return document.getElementById(id); };
  var line = byId('line');
  var refused = byId('refused');
  var bar = byId('player');
  var barState = byId('player-state');
  var pauseButton = byId('player-pause');
  var stepButton = byId('player-step');
  var stopButton = byId('player-stop');
  var linkBox = byId('link-box');
  var linkField = byId('link');
  var linkSaid = byId('link-said');
  var encoder = new TextEncoder();

  var FIELDS = ['run', 'args', 'input', 'speed'];
  var OPTIONS = ['--show', '--show=addresses', '--show=moves'];
  // The pause before each answer (ms) and the characters typed a second.
  var SPEEDS = {
    instant: {pause: 0, rate: 0},
    fast: {pause: 250, rate: 60},
    normal: {pause: 800, rate: 20},
    slow: {pause: 1800, rate: 8},
    step: {pause: 0, rate: 0, stepwise: true}
  };
  var MOST_INPUT = 65536;     // characters of input
  var MOST_LINK = 4 * 65536;  // characters of the whole fragment
  // The control characters an input may hold, those a person types as an
  // answer: Ctrl-D, Backspace, Tab, the line end, Esc and Delete.
  var TYPABLE = [0x04, 0x08, 0x09, 0x0a, 0x1b, 0x7f];
  var MARKUP = /<[A-Za-z!?/]/;

  // Whether `text` holds a control character that is not typable, a C1
  // control, or a character that reorders the text around it.
  function untypable(text) {
    for (var i = 0; i < text.length; i++) {
      var code = text.charCodeAt(i);
      if ((code < 0x20 && TYPABLE.indexOf(code) < 0) || (code >= 0x80 && code <= 0x9f) ||
          (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069)) {
        return true;
      }
    }
    return false;
  }

  function quoted(text) {
    var shown = Array.from(text);
    return '"' + (shown.length > 40 ? shown.slice(0, 40).join('') + '\u2026' : text) + '"';
  }

  function decode(text) {
    return decodeURIComponent(text.replace(/\+/g, ' '));
  }

  // The session a fragment (without its "#") names, a refusal saying why
  // it names none, or null for a fragment that is no session link.
  function read(fragment) {
    if (fragment.indexOf('=') < 0) {
      return null;
    }
    if (fragment.length > MOST_LINK) {
      return {refusal: 'the link is too long (' + fragment.length + ' characters; at most ' +
                       MOST_LINK + ')'};
    }
    var fields = {};
    var pairs = fragment.split('&').filter(function (pair) { return pair !== ''; });
    for (var i = 0; i < pairs.length; i++) {
      var at = pairs[i].indexOf('=');
      var name, value;
      try {
        name = decode(at < 0 ? pairs[i] : pairs[i].slice(0, at));
        value = at < 0 ? '' : decode(pairs[i].slice(at + 1));
      } catch (error) {
        return {refusal: 'it is not percent-encoded right (' + quoted(pairs[i]) + ')'};
      }
      if (FIELDS.indexOf(name) < 0) {
        return {refusal: 'it has a field this page does not know: ' + quoted(name)};
      }
      if (Object.prototype.hasOwnProperty.call(fields, name)) {
        return {refusal: 'it gives ' + name + ' twice'};
      }
      fields[name] = value;
    }
    if (!fields.run) {
      return {refusal: 'it names no program (run=NAME)'};
    }
    var known = window.suitePrograms.some(function (p) { return p.name === fields.run; });
    if (!known) {
      return {refusal: 'this page has no program called ' + quoted(fields.run)};
    }
    var args = (fields.args || '').split(' ').filter(function (arg) { return arg !== ''; });
    for (i = 0; i < args.length; i++) {
      if (OPTIONS.indexOf(args[i]) < 0) {
        return {refusal: 'the page runs no option ' + quoted(args[i]) + ' (it runs ' +
                         OPTIONS.join(' or ') + ')'};
      }
    }
    if (args.length > 1) {
      return {refusal: 'it gives more than one option (' + args.join(' ') + ')'};
    }
    var input = (fields.input || '').replace(/\r\n?/g, '\n');
    if (input.length > MOST_INPUT) {
      return {refusal: 'its input is too long (' + input.length + ' characters; at most ' +
                       MOST_INPUT + ')'};
    }
    if (untypable(input)) {
      return {refusal: 'its input holds a control character that cannot be typed'};
    }
    if (MARKUP.test(input)) {
      return {refusal: 'its input holds markup'};
    }
    var speed = fields.speed || 'normal';
    if (!Object.prototype.hasOwnProperty.call(SPEEDS, speed)) {
      return {refusal: 'it has no speed called ' + quoted(speed) + ' (the speeds: ' +
                       Object.keys(SPEEDS).join(', ') + ')'};
    }
    return {run: fields.run, args: args, input: input, speed: speed};
  }

  function linkOf(run) {
    var fragment = 'run=' + encodeURIComponent(run.name);
    if (run.args.length > 0) {
      fragment += '&args=' + encodeURIComponent(run.args.join(' '));
    }
    if (run.typedSoFar !== '') {
      fragment += '&input=' + encodeURIComponent(run.typedSoFar);
    }
    return location.href.split('#')[0] + '#' + fragment;
  }

  // ------------------------------------------------------------ The player

  // Types `input` into `run` at `speed`, one answer a wait; `done` is told
  // once all of it is typed, or the player stops.
  function Player(run, input, speed, done) {
    this.run = run;
    this.rest = input;
    this.speed = SPEEDS[speed];
    this.paused = !!this.speed.stepwise;
    this.done = done;
    this.timer = null;   // the pause before the next answer
    this.due = false;    // the next answer is on its way
    this.busy = false;   // an answer is being typed
    this.over = false;
  }

  var player = null;

  Player.prototype.linesLeft = function () {
    var lines = this.rest.split('\n').length - (this.rest.endsWith('\n') ? 1 : 0);
    return lines === 1 ? '1 line' : lines + ' lines';
  };

  Player.prototype.show = function () {
    bar.hidden = this.over;
    barState.textContent = this.over ? '' : 'Typing the link\u2019s input: ' + this.linesLeft() +
        ' to go' + (this.paused ? ', paused.' : '.');
    pauseButton.textContent = this.paused ? 'Play' : 'Pause';
  };

  // The run's state changed: the next answer, once it waits for one.
  Player.prototype.heard = function (run) {
    if (this.over) {
      return;
    }
    if (run !== this.run || !run.live || run.status !== null) {
      this.stop();
      return;
    }
    if (run.waiting && !this.busy && !this.paused && !this.due) {
      this.due = true;
      var self = this;
      var next = function () {
        self.due = false;
        self.timer = null;
        self.answer(false);
      };
      if (this.speed.pause === 0) {
        Promise.resolve().then(next);
      } else {
        this.timer = setTimeout(next, this.speed.pause);
      }
    }
  };

  // Types the next answer for the wait the program is in, at the player's
  // pace, or at once (`now`, the Step button).
  Player.prototype.answer = function (now) {
    var run = this.run;
    if (this.over || this.busy || !run.waiting || run.status !== null) {
      return;
    }
    if (this.rest === '') {
      this.stop();
      return;
    }
    if (run.waiting === 'key') {
      var key = Array.from(this.rest)[0];
      this.rest = this.rest.slice(key.length);
      run.press(encoder.encode(key));
      this.afterAnswer();
      return;
    }
    if (this.rest.charAt(0) === '\u0004') {
      this.rest = this.rest.slice(1);
      run.endInput();
      this.afterAnswer();
      return;
    }
    var end = this.rest.indexOf('\n');
    if (end < 0) {
      // A line without its Enter: left on the line, for the person to end.
      line.value = this.rest;
      this.rest = '';
      this.stop();
      return;
    }
    var text = this.rest.slice(0, end);
    this.rest = this.rest.slice(end + 1);
    var rate = now ? 0 : this.speed.rate;
    if (rate === 0 || text === '') {
      run.type(text + '\n');
      this.afterAnswer();
      return;
    }
    // Shown on the line as it is typed, then sent with its Enter.
    this.busy = true;
    var characters = Array.from(text);
    var typed = 0;
    var self = this;
    var tick = setInterval(function () {
      if (self.over || !run.live || run.status !== null) {
        clearInterval(tick);
        return;
      }
      typed += 1;
      line.value = characters.slice(0, typed).join('');
      if (typed >= characters.length) {
        clearInterval(tick);
        line.value = '';
        self.busy = false;
        run.type(text + '\n');
        self.afterAnswer();
      }
    }, 1000 / rate);
  };

  Player.prototype.afterAnswer = function () {
    if (this.rest === '') {
      this.stop();
    } else {
      this.show();
    }
  };

  Player.prototype.stop = function () {
    if (this.over) {
      return;
    }
    this.over = true;
    if (this.timer !== null) {
      clearTimeout(this.timer);
    }
    this.show();
    if (player === this) {
      player = null;
    }
    this.done();
  };

  function play(run, input, speed) {
    if (player) {
      player.stop();
    }
    return new Promise(function (resolve) {
      if (!run || run.status !== null) {
        resolve();
        return;
      }
      player = new Player(run, input, speed || 'normal', resolve);
      player.show();
      player.heard(run);
    });
  }

  controls.watch(function (run) {
    if (player) {
      player.heard(run);
    }
  });

  pauseButton.addEventListener('click', function () {
    if (player) {
      player.paused = !player.paused;
      player.show();
      player.heard(player.run);
    }
  });
  stepButton.addEventListener('click', function () {
    if (player) {
      if (player.timer !== null) {
        clearTimeout(player.timer);
        player.timer = null;
        player.due = false;
      }
      player.answer(true);
    }
  });
  stopButton.addEventListener('click', function () {
    if (player) {
      player.stop();
      line.focus();
    }
  });

  // ------------------------------------------------------------ The address

  // Starts the session the address names, asking first if a program runs;
  // says why, and runs nothing, when the link is wrong.
  function fromAddress() {
    var session = read(location.hash.replace(/^#/, ''));
    if (session === null) {
      return;
    }
    if (session.refusal) {
      refused.textContent = 'This link cannot start a session: ' + session.refusal +
          '. Nothing was run.';
      refused.hidden = false;
      return;
    }
    refused.hidden = true;
    var words = [session.run].concat(session.args).join(' ');
    controls.ask('End it and start the link\u2019s ' + words + '?', function () {
      controls.choose(session.run, session.args);
      controls.start(session.run, session.args).then(function () {
        return play(terminal.current(), session.input, session.speed);
      });
    });
  }

  window.addEventListener('hashchange', fromAddress);

  byId('copy-link').addEventListener('click', function () {
    var run = terminal.current();
    if (!run) {
      return;
    }
    linkField.value = linkOf(run);
    linkBox.hidden = false;
    linkField.focus();
    linkField.select();
    var fallback = function () {
      linkSaid.textContent = 'Copy it from here (Ctrl-C).';
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(linkField.value).then(function () {
        linkSaid.textContent = 'Copied.';
      }, fallback);
    } else {
      fallback();
    }
  });

  window.suiteLink = {
    read: read,
    play: play,
    linkOf: linkOf
  };

  fromAddress();
})();
