// The page around the terminal pane: the choice of program and options,
// Start, Restart and Save session, the status line, and the list pane, where
// the list is drawn after every step (--show).
//
// Each run creates the program's module afresh from its factory
// (program_<name>, one per program, defined above) and gives it a run of
// window.suiteTerminal as its terminal.
//
// For the page's other scripts, window.suiteControls:
//   start(name, args)   starts `name` with `args`; resolves once it runs
//   choose(name, args)  shows `name` and `args` as the ones chosen
(function () {
  'use strict';

  var terminal = window.suiteTerminal;
  var byId = function (id) { return document.getElementById(id); };
  var form = byId('choose');
  var programChoice = byId('program');
  var summary = byId('summary');
  var restartButton = byId('restart');
  var saveButton = byId('save');
  var main = document.querySelector('main');
  var statusLine = byId('status');
  var drawing = byId('drawing');
  var steps = byId('steps');
  var noSteps = byId('no-steps');

  // Every run is recorded (--record PROGRAM-session.html), so that "Save
  // session" has the session's page; the page keeps it, never on disk, and
  // saves it under that name.
  var SESSION = '-session.html';

  // What a run shows beyond the pane (see web/terminal.js).
  var page = {
    showState: function (run) {
      saveButton.disabled = run.record.length === 0;
      restartButton.disabled = false;
      if (run.status !== null) {
        statusLine.textContent = run.ending;
      } else if (run.waiting === 'line') {
        statusLine.textContent = run.name + ' waits for a line: type it and press Enter.';
      } else if (run.waiting === 'key') {
        statusLine.textContent = run.name + ' waits for a key: press one, no Enter needed.';
      } else {
        statusLine.textContent = run.name + ' is running.';
      }
    },

    takeKeyboard: function () {
      restartButton.focus();
    },

    // The drawings' style, and the hidden drawing of the arrow heads their
    // arrows point to: both once in the page.
    drawingStyle: function (css, heads) {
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
    },

    step: function (number, svg, caption, nodes) {
      var section = document.createElement('section');
      section.className = 'step current';
      section.id = 'step-' + number;
      var title = document.createElement('h3');
      title.textContent = 'Step ' + number + (caption ? ': ' + caption : '') +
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
    },

    atExit: function (svg, caption) {
      var section = document.createElement('section');
      section.className = 'at-exit current';
      section.id = 'at-exit';
      var title = document.createElement('h3');
      title.textContent = caption;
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
    },

    drawingStops: function () {
      var note = document.createElement('p');
      note.className = 'stopped';
      note.textContent = '--show stops: no memory is left to draw the list.';
      steps.appendChild(note);
    }
  };

  function start(name, args) {
    var factory = window['program_' + name];
    if (typeof factory !== 'function') {
      return Promise.reject(new Error('no program called ' + name));
    }
    var run = terminal.open(name, args, page);
    steps.textContent = '';
    noSteps.hidden = false;
    var shows = args.some(function (arg) { return /^--show(=|$)/.test(arg); });
    drawing.hidden = !shows;
    main.classList.toggle('showing', shows);
    statusLine.textContent = 'Starting ' + name + '\u2026';
    var record = [args.indexOf('--show=addresses') >= 0 ? '--record=addresses' : '--record',
                  name + SESSION];
    return factory({terminal: run, thisProgram: name}).then(function (module) {
      if (run.live) {
        run.begin(module, record.concat(args));
      }
    });
  }

  function chosenArgs() {
    var option = form.querySelector('input[name="drawing"]:checked');
    return option && option.value ? [option.value] : [];
  }

  function choose(name, args) {
    programChoice.value = name;
    showSummary();
    form.querySelectorAll('input[name="drawing"]').forEach(function (option) {
      option.checked = option.value === '' ? args.length === 0 : args.indexOf(option.value) >= 0;
    });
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
    var current = terminal.current();
    if (current) {
      start(current.name, current.args);
    }
  });

  saveButton.addEventListener('click', function () {
    var current = terminal.current();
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

  window.suiteControls = {
    start: start,
    choose: choose
  };
})();
