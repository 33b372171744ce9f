// The scripting contract, window.suite: what a script (or a test) drives the
// page with, as a person would. The README's "In the browser" describes it.
(function () {
  'use strict';

  var terminal = window.suiteTerminal;
  var controls = window.suiteControls;

  window.suite = {
    // Starts `name` with `args`; resolves once the program runs.
    start: function (name, args) {
      args = args || [];
      controls.choose(name, args);
      return controls.start(name, args);
    },
    // Types `text` as a person would: each line once the program waits for
    // a line, each character once it waits for a key, at `speed` (as a
    // session link's, "instant" without it); resolves once all is typed.
    play: function (text, speed) {
      return window.suiteLink.play(terminal.current(), String(text), speed || 'instant');
    },
    // Feeds standard input, as typed.
    type: function (text) {
      var current = terminal.current();
      if (current) {
        current.type(String(text));
      }
    },
    // Presses a key, named as KeyboardEvent.key names it ("a", "Enter", "ArrowUp", "F1").
    key: function (name) {
      var bytes = terminal.keyBytes(String(name), false, false);
      var current = terminal.current();
      if (current && bytes !== null) {
        current.press(bytes);
      }
    },
    output: function () {
      var current = terminal.current();
      return current ? current.outputText() : '';
    },
    waiting: function () {
      var current = terminal.current();
      return current && current.status === null ? current.waiting : null;
    },
    status: function () {
      var current = terminal.current();
      return current ? current.status : null;
    }
  };
})();
