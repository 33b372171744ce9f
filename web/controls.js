// The page around the terminal pane: the choice of program and options,
// Start, Restart and Save session, the status line, and the list pane, where
// the list is drawn after every step (--show), with buttons and keys (the
// left and right arrows) from step to step, and with --show=moves from move
// to move (the up and down arrows; draw/moves.js).
//
// Each run creates the program's module afresh from its factory
// (program_<name>, one per program, defined above) and gives it a run of
// window.suiteTerminal as its terminal.
//
// For the page's other scripts, window.suiteControls:
//   start(name, args)   starts `name` with `args`; resolves once it runs
//   choose(name, args)  shows `name` and `args` as the ones chosen
//   ask(question, yes)  asks on the page before ending a program that
//                       runs; calls yes() if the person says so
//   watch(listener)     listener(run) hears of every change of a run's state
//
// The list pane, like the terminal pane, costs what is drawn: the steps
// that came since the last flush are added at once, with one look at the
// pane's height, in pieces of a few dozen steps, and a piece out of sight
// is not laid out. The step shown is the newest while the person has not
// gone back to an earlier one; once they come back to the newest, it
// follows the program again. Each drawing is laid out for the width the pane
// shows it at (draw/reflow.js).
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
  var legend = byId('legend');
  var startButton = byId('start');
  var confirmation = byId('confirm');
  var question = byId('confirm-question');
  var yesButton = byId('confirm-yes');
  var noButton = byId('confirm-no');
  var copyButton = byId('copy-link');
  var previousStep = byId('previous-step');
  var nextStep = byId('next-step');
  var stepCounter = byId('step-counter');
  var moveNav = byId('move-nav');
  var listeners = [];
  var pendingSteps = [];
  var stepsAsked = false;
  // The steps stand in pieces of STEPS_A_PIECE, the last one open.
  var STEPS_A_PIECE = 32;
  var piece = null;
  var sections = [];   // the steps in the pane, in order
  var shown = -1;      // the one shown, index into sections
  var withMoves = false;
  var moves = window.suiteMoves.attach({
    steps: function () { return sections; },
    show: function (index) { showStep(index); },
    make: function () {},
    current: function () { return shown; },
    next: byId('next-move'),
    previous: byId('previous-move'),
    counter: byId('move-counter'),
    keys: null,
    sources: function () { return byId('sources'); }
  });

  // The drawings are laid out for the width the pane shows them at
  // (draw/reflow.js): each new step's as it comes, the step shown's again
  // as it becomes the one shown or stops being it (the step shown stands
  // indented), and when the pane's width changes, the ones in view; a step
  // out of view then is laid out once it comes into view. So a change of
  // width costs what is in view, however many steps the pane holds.
  var reflow = window.suiteReflow;
  var paneWidth = -1;
  var inView = [];  // the pieces in the pane's view
  var pieceWatch = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
    var coming = [];
    entries.forEach(function (entry) {
      var at = inView.indexOf(entry.target);
      if (entry.isIntersecting && at < 0) {
        inView.push(entry.target);
        coming.push(entry.target);
      } else if (!entry.isIntersecting && at >= 0) {
        inView.splice(at, 1);
      }
    });
    flowPieces(coming);
  }, {root: steps}) : null;

  function viewsOf(some) {
    return some.map(function (section) {
      return section.querySelector(':scope > .view');
    });
  }

  // The steps in the pieces given; the step shown and the last drawing too.
  function flowPieces(pieces) {
    var sectionsIn = [];
    pieces.forEach(function (each) {
      sectionsIn = sectionsIn.concat(Array.prototype.slice.call(each.children));
    });
    if (shown >= 0) {
      sectionsIn.push(sections[shown]);
    }
    reflow.flowIn(viewsOf(sectionsIn));
  }

  if (window.ResizeObserver) {
    new ResizeObserver(function () {
      if (steps.clientWidth === paneWidth) {
        return;
      }
      paneWidth = steps.clientWidth;
      // Laid out after the observers have been told, so that what changes
      // size is no news to them in this frame.
      window.requestAnimationFrame(function () {
        flowPieces(inView);
        moves.redraw();
      });
    }).observe(steps);
  }

  // A new piece of steps: its drawings laid out again whenever it comes
  // into view.
  function newPiece() {
    var made = document.createElement('div');
    steps.appendChild(made);
    if (pieceWatch) {
      pieceWatch.observe(made);
    }
    return made;
  }

  // Every run is recorded (--record PROGRAM-session.html), so that "Save
  // session" has the session's page; the page keeps it, never on disk, and
  // saves it under that name.
  var SESSION = '-session.html';

  // Puts `css` in the page as the style `id`, unless it is there already;
  // says whether it put it.
  function addStyle(id, css) {
    if (byId(id)) {
      return false;
    }
    var style = document.createElement('style');
    style.id = id;
    style.textContent = css;
    document.head.appendChild(style);
    return true;
  }

  // What a run shows beyond the pane (see web/terminal.js).
  var page = {
    showState: function (run) {
      saveButton.disabled = run.record.length === 0;
      restartButton.disabled = false;
      copyButton.disabled = false;
      if (run.status !== null) {
        statusLine.textContent = run.ending;
      } else if (run.waiting === 'line') {
        statusLine.textContent = run.name + ' waits for a line: type it and press Enter.';
      } else if (run.waiting === 'key') {
        statusLine.textContent = run.name + ' waits for a key: press one, no Enter needed.';
      } else {
        statusLine.textContent = run.name + ' is running.';
      }
      listeners.forEach(function (listener) { listener(run); });
    },

    takeKeyboard: function () {
      restartButton.focus();
    },

    // The drawings' style, and the hidden drawing of the arrow heads their
    // arrows point to: both once in the page.
    drawingStyle: function (css, heads) {
      if (addStyle('drawing-style', css)) {
        var holder = document.createElement('div');
        holder.id = 'drawing-heads';
        holder.innerHTML = heads;  // the renderer's own markup
        document.body.appendChild(holder);
      }
    },

    // With moves: their style, once in the page, and the program's sources
    // for this run.
    movesStyle: function (css, sources) {
      addStyle('moves-style', css);
      var old = byId('sources');
      if (old) {
        old.remove();
      }
      var holder = document.createElement('div');
      holder.innerHTML = sources;  // the renderer's own markup, a <template>
      document.body.appendChild(holder.firstElementChild);
    },

    step: function (number, svg, caption, nodes, movesMarkup) {
      pendingSteps.push([number, svg, caption, nodes, movesMarkup]);
      if (!stepsAsked) {
        stepsAsked = true;
        window.requestAnimationFrame(flushSteps);
      }
    },

    // The last drawing, as the program ends: what it never released, after
    // every step drawn.
    atExit: function (svg, caption) {
      flushSteps();
      var section = drawnSection('at-exit', 'at-exit', caption, svg);
      (piece || steps).appendChild(section);
      noSteps.hidden = true;
      var follow = following();
      if (follow) {
        if (shown >= 0) {
          sections[shown].classList.remove('current');
        }
        section.classList.add('current');
      }
      reflow.flowIn(viewsOf(follow && shown >= 0 ? [section, sections[shown]] : [section]));
      if (follow) {
        steps.scrollTop = steps.scrollHeight;
      }
    },

    flush: flushSteps,

    drawingStops: function () {
      flushSteps();
      var note = document.createElement('p');
      note.className = 'stopped';
      note.textContent = '--show stops: no memory is left to draw the list.';
      steps.appendChild(note);
    }
  };

  // A section of the pane, of the class `kind`: its heading, and the drawing
  // in its view.
  function drawnSection(kind, id, heading, svg) {
    var section = document.createElement('section');
    section.className = kind;
    section.id = id;
    var title = document.createElement('h3');
    title.textContent = heading;
    var view = document.createElement('div');
    view.className = 'view';
    view.innerHTML = svg;  // the renderer's own markup, its texts escaped
    section.appendChild(title);
    section.appendChild(view);
    return section;
  }

  function stepSection(number, svg, caption, nodes, movesMarkup) {
    var heading = 'Step ' + number + (caption ? ': ' + caption : '') +
        ' (' + nodes + (nodes === 1 ? ' node)' : ' nodes)');
    var section = drawnSection('step', 'step-' + number, heading, svg);
    if (movesMarkup) {
      var holder = document.createElement('div');
      holder.innerHTML = movesMarkup;  // the renderer's own markup, its texts escaped
      section.appendChild(holder.firstElementChild);
    }
    return section;
  }

  // Whether the step shown is the newest, so that the pane follows the
  // program.
  function following() {
    return shown === sections.length - 1;
  }

  // Shows step `index` (into sections) as the current one, in view.
  function showStep(index, keepScroll) {
    flushSteps();
    if (sections.length === 0) {
      return;
    }
    index = Math.max(0, Math.min(index, sections.length - 1));
    var atExit = byId('at-exit');
    if (atExit) {
      atExit.classList.remove('current');
    }
    var before = shown;
    if (shown >= 0 && shown !== index) {
      sections[shown].classList.remove('current');
    }
    shown = index;
    sections[shown].classList.add('current');
    reflow.flowIn(viewsOf(before >= 0 && before !== index ?
      [sections[before], sections[shown]] : [sections[shown]]));
    if (!keepScroll) {
      sections[shown].scrollIntoView({block: 'nearest'});
    }
    showStepCounter();
    moves.stepShown(shown);
  }

  function showStepCounter() {
    stepCounter.textContent = sections.length ?
      'Step ' + (shown + 1) + ' of ' + sections.length : '';
    previousStep.disabled = shown <= 0;
    nextStep.disabled = shown >= sections.length - 1;
  }

  // Adds the steps drawn since the last flush, the newest the current one,
  // and keeps it in view.
  function flushSteps() {
    stepsAsked = false;
    if (pendingSteps.length === 0) {
      return;
    }
    var follow = following();
    var added = [];
    pendingSteps.forEach(function (step) {
      if (!piece || piece.childElementCount >= STEPS_A_PIECE) {
        if (piece) {
          piece.className = 'piece';  // whole: laid out only while in sight
        }
        piece = newPiece();
      }
      var section = stepSection(step[0], step[1], step[2], step[3], step[4]);
      piece.appendChild(section);
      sections.push(section);
      added.push(section);
    });
    pendingSteps = [];
    noSteps.hidden = true;
    // Every new step's view is as wide as the first's: one look at it.
    var views = viewsOf(added);
    var width = views[0].clientWidth;
    views.forEach(function (view) {
      var list = view.querySelector(':scope > svg.list');
      if (list) {
        reflow.flow(list, width);
      }
    });
    if (follow) {
      showStep(sections.length - 1, true);
      steps.scrollTop = steps.scrollHeight;
    } else {
      showStepCounter();
    }
  }

  function start(name, args) {
    var factory = window['program_' + name];
    if (typeof factory !== 'function') {
      return Promise.reject(new Error('no program called ' + name));
    }
    var run = terminal.open(name, args, page);
    pendingSteps = [];
    piece = null;
    sections = [];
    shown = -1;
    if (pieceWatch) {
      pieceWatch.disconnect();
    }
    inView = [];
    steps.textContent = '';
    noSteps.hidden = false;
    confirmation.hidden = true;
    var shows = args.some(function (arg) { return /^--show(=|$)/.test(arg); });
    drawing.hidden = !shows;
    main.classList.toggle('showing', shows);
    withMoves = args.some(function (arg) { return /^--show=(.*,)?moves(,|$)/.test(arg); });
    moveNav.hidden = !withMoves;
    showStepCounter();
    moves.reset();
    if (shows && window.matchMedia('(max-width: 46rem)').matches) {
      legend.open = false;  // at a phone's width the list needs the room
    }
    statusLine.textContent = 'Starting ' + name + '\u2026';
    var record = [recordOption(args), name + SESSION];
    return factory({terminal: run, thisProgram: name}).then(function (module) {
      if (run.live) {
        run.begin(module, record.concat(args));
      }
    });
  }

  // The session is recorded with what it shows: its addresses, its moves.
  function recordOption(args) {
    var values = [];
    args.forEach(function (arg) {
      var match = /^--show=(.*)$/.exec(arg);
      if (match) {
        values = values.concat(match[1].split(','));
      }
    });
    var wanted = ['moves', 'addresses'].filter(function (value) {
      return values.indexOf(value) >= 0;
    });
    return wanted.length ? '--record=' + wanted.join(',') : '--record';
  }

  // From step to step with the left and right arrows, from move to move
  // with the up and down ones, while the list pane has the keyboard.
  previousStep.addEventListener('click', function () { showStep(shown - 1); });
  nextStep.addEventListener('click', function () { showStep(shown + 1); });
  drawing.addEventListener('keydown', function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
      return;
    }
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      showStep(shown + (event.key === 'ArrowLeft' ? -1 : 1));
      event.preventDefault();
    } else if (withMoves && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      flushSteps();
      (event.key === 'ArrowDown' ? moves.next : moves.previous)();
      event.preventDefault();
    }
  });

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

  // Asks before `yes()` ends the program that runs, if one does: on the
  // page, not in a dialogue box, the keyboard on the answer that keeps it.
  var answer = null;
  function ask(words, yes) {
    var running = terminal.current();
    if (!running || running.status !== null) {
      yes();
      return;
    }
    answer = yes;
    question.textContent = running.name + ' is still running. ' + words;
    confirmation.hidden = false;
    noButton.focus();
  }

  function answered(yes) {
    var then = answer;
    answer = null;
    confirmation.hidden = true;
    if (yes && then) {
      then();
    } else {
      startButton.focus();
    }
  }
  yesButton.addEventListener('click', function () { answered(true); });
  noButton.addEventListener('click', function () { answered(false); });
  confirmation.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      answered(false);
    }
  });

  form.addEventListener('submit', function (event) {
    event.preventDefault();
    var name = programChoice.value;
    var args = chosenArgs();
    ask('End it and start ' + [name].concat(args).join(' ') + '?', function () {
      start(name, args);
    });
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
    choose: choose,
    ask: ask,
    watch: function (listener) { listeners.push(listener); }
  };
})();
