// The moves of a page's steps, one by one: the recorded page's
// (--record=moves) and the web page's list pane (--show=moves) alike. A
// second pair of buttons (and the up and down arrow keys) goes from move to
// move, within a step and on into the next or back into the one before.
// The move shown is drawn over its step's list: each name its mark gives
// (a cursor, a link just written) as an arrow to the node it points at, on
// the list as the step before left it while the operation has not changed
// it yet, and as the step leaves it after; beside it the operation's source,
// its line marked. Every move is read from its step's data (moves_html.h).
//
// window.suiteMoves.attach(host) starts it on a page; `host` says
//   steps()             the step sections, in order: each holds a .view with
//                       its svg.list and, with moves, a .moves (or, not made
//                       yet, the markup of both as a <noscript>'s text)
//   show(index)         shows step `index`, as the step buttons do
//   make(index)         makes step `index` whole, if it is not
//   current()           the step shown
//   next, previous,     the buttons and the counter of moves
//   counter
//   keys                where the up and down arrows go from move to move,
//                       or null where the host gives them itself
//   sources()           the <template> of the program's sources
// and it gives back stepShown(index), for the host to call once it shows a
// step by its own buttons, redraw(), once it has laid the drawings out again
// for a new width (draw/reflow.js), reset(), for a new set of steps, and
// next() and previous(), the moves the buttons go to.
(function () {
  'use strict';

  var SVG = 'http://www.w3.org/2000/svg';
  var LINE = 20;  // the drawing's line, in its units (draw/svg.cpp)
  var ROOM = 3 * LINE;  // under the list, for the cursors' names

  // The box of `element` in the coordinates of its drawing `svg`: its own,
  // moved as the groups it stands in are (a drawing laid out again for its
  // width moves its cells, draw/reflow.js).
  function boxIn(svg, element) {
    var box = element.getBBox();
    var left = box.x;
    var top = box.y;
    var right = box.x + box.width;
    var bottom = box.y + box.height;
    for (var at = element; at && at !== svg; at = at.parentNode) {
      var transforms = at.transform ? at.transform.baseVal : null;
      for (var i = transforms ? transforms.numberOfItems - 1 : -1; i >= 0; i--) {
        var m = transforms.getItem(i).matrix;
        var corners = [[left, top], [right, bottom], [left, bottom], [right, top]].map(function (p) {
          return [m.a * p[0] + m.c * p[1] + m.e, m.b * p[0] + m.d * p[1] + m.f];
        });
        var xs = corners.map(function (p) { return p[0]; });
        var ys = corners.map(function (p) { return p[1]; });
        left = Math.min.apply(null, xs);
        right = Math.max.apply(null, xs);
        top = Math.min.apply(null, ys);
        bottom = Math.max.apply(null, ys);
      }
    }
    return {x: left, y: top, width: right - left, height: bottom - top};
  }

  function svgElement(name, attributes) {
    var element = document.createElementNS(SVG, name);
    Object.keys(attributes).forEach(function (key) {
      element.setAttribute(key, attributes[key]);
    });
    return element;
  }

  function attach(host) {
    // A step's moves, read once from its data: each with its file, its line,
    // its names and where each points. A step not made yet (page.js) holds its
    // data as text: it is read from there, so that going from move to move
    // makes no step it does not show.
    var DATA = '<script type="application/json" class="moves">';
    var DATA_END = '</' + 'script>';  // written so, this script can stand in a page
    function movesOf(stepIndex) {
      var section = host.steps()[stepIndex];
      if (!section) {
        return null;  // no step yet: the program has not ended one
      }
      if (section.movesRead !== undefined) {
        return section.movesRead;
      }
      var script = section.querySelector(':scope > .moves > script.moves');
      var stored = script ? script.textContent : null;
      var markup = section.querySelector(':scope > noscript');
      if (stored === null && markup) {
        markup = markup.textContent;
        var from = markup.indexOf(DATA);
        if (from >= 0) {
          from += DATA.length;
          stored = markup.slice(from, markup.indexOf(DATA_END, from));
        }
      }
      var read = null;
      if (stored !== null) {
        var data = JSON.parse(stored);
        read = {data: data, list: []};
        data.m.split(';').forEach(function (text) {
          if (text === '') {
            return;
          }
          var colon = text.indexOf(':');
          var key = text.slice(0, colon);
          var slash = key.indexOf('/');
          var names = (data.n[key] || '').split(',');
          var move = {
            file: slash < 0 ? 0 : Number(key.slice(0, slash)),
            line: Number(slash < 0 ? key : key.slice(slash + 1)),
            targets: []
          };
          text.slice(colon + 1).split(',').forEach(function (target, i) {
            var digits = /^[0-9a-z]*/.exec(target)[0];
            move.targets.push({
              name: names[i] || '?',
              node: digits === '' ? -1 : parseInt(digits, 36),
              written: target.indexOf('W') >= 0,
              made: target.indexOf('N') >= 0,
              released: target.indexOf('R') >= 0
            });
          });
          read.list.push(move);
        });
      }
      section.movesRead = read;
      return read;
    }

    // The first field the steps gave each node, by the page's number for
    // it: for each node, the steps that named it and what each said, read
    // in order once, up to the furthest step asked for.
    var named = {};
    var readUpTo = -1;
    function labelAt(stepIndex, node) {
      while (readUpTo < stepIndex) {
        readUpTo++;
        var read = movesOf(readUpTo);
        if (read) {
          read.data.d.forEach(function (entry) {
            (named[entry[0]] = named[entry[0]] || []).push([readUpTo, entry[1]]);
          });
        }
      }
      var said = named[node];
      if (!said || said[0][0] > stepIndex) {
        return '?';
      }
      var low = 0;
      var high = said.length - 1;  // the last entry at or before stepIndex
      while (low < high) {
        var middle = (low + high + 1) >> 1;
        if (said[middle][0] <= stepIndex) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      return said[low][1];
    }

    // The text of a move as the terminal writes it.
    function moveText(moves, move, stepIndex) {
      var source = sourceOf(moves.data.f[move.file]);
      var code = '';
      if (source) {
        var line = source.querySelector('[data-line="' + move.line + '"]');
        code = line ? line.textContent.trim() : '';
      }
      var where = move.targets.map(function (target) {
        var text = target.name + ' \u2192 ';
        if (target.node < 0) {
          return text + 'null';
        }
        text += labelAt(stepIndex, target.node);
        if (target.released) {
          text += ' (released)';
        } else if (target.made) {
          text += ' (new)';
        }
        return text;
      });
      return move.line + '  ' + code + '   ' + where.join('  ');
    }

    function sourceOf(file) {
      var template = host.sources();
      if (!template || file === undefined) {
        return null;
      }
      var sources = template.content.querySelectorAll('pre.source');
      for (var i = 0; i < sources.length; i++) {
        if (sources[i].getAttribute('data-file') === file) {
          return sources[i];
        }
      }
      return null;
    }

    // The operation's source beside the step, its move's line marked.
    function showCode(section, moves, move) {
      var panel = section.querySelector(':scope > .moves > .code-panel');
      if (!panel) {
        panel = document.createElement('div');
        panel.className = 'code-panel';
        var holder = section.querySelector(':scope > .moves');
        holder.insertBefore(panel, holder.querySelector(':scope > ol.moves'));
      }
      var range = moves.data.r.filter(function (r) {
        return r[0] === move.file && r[1] <= move.line && move.line <= r[2];
      })[0];
      var key = range ? range.join('/') : '';
      if (panel.getAttribute('data-range') !== key) {
        panel.textContent = '';
        panel.setAttribute('data-range', key);
        var source = sourceOf(moves.data.f[move.file]);
        if (source && range) {
          var pre = document.createElement('pre');
          pre.className = 'source';
          for (var line = range[1]; line <= range[2]; line++) {
            var code = source.querySelector('[data-line="' + line + '"]');
            if (code) {
              var copy = code.cloneNode(true);
              var number = document.createTextNode(String(line).padStart(4) + '  ');
              copy.insertBefore(number, copy.firstChild);
              pre.appendChild(copy);
              pre.appendChild(document.createTextNode('\n'));
            }
          }
          panel.appendChild(pre);
        }
      }
      Array.prototype.forEach.call(panel.querySelectorAll('.code.current'), function (marked) {
        marked.classList.remove('current');
      });
      var current = panel.querySelector('[data-line="' + move.line + '"]');
      if (current) {
        current.classList.add('current');
      }
    }

    // The list of the step before, without what that step did to it.
    function plain(svg) {
      Array.prototype.forEach.call(svg.querySelectorAll('text.mark'), function (mark) {
        mark.parentNode.removeChild(mark);
      });
      var marked = svg.querySelectorAll('.linked, .changed, .rewired, .moved');
      Array.prototype.forEach.call(marked, function (element) {
        element.classList.remove('linked', 'changed', 'rewired', 'moved');
      });
      Array.prototype.forEach.call(svg.querySelectorAll('g.link text'), function (name) {
        name.textContent = name.textContent.replace(/ \(moved\)$/, '');
      });
    }

    // The drawing a move is shown on: the list as the step before left it,
    // while the operation has not changed it yet, else as this step leaves it.
    function drawingFor(section, index, moves, moveIndex) {
      var view = section.querySelector(':scope > .view');
      var own = view.querySelector(':scope > svg.list');
      var before = null;
      if (moveIndex < moves.data.b && index > 0) {
        // The step before is made whole, its list kept hidden.
        host.make(index - 1);
        before = host.steps()[index - 1].querySelector(':scope > .view > svg.list');
      }
      var shown = view.querySelector(':scope > svg.move');
      var wanted = before || own;
      if (!shown || shown.getAttribute('data-from') !== (before ? 'before' : 'own')) {
        if (shown) {
          view.removeChild(shown);
        }
        shown = wanted.cloneNode(true);
        shown.classList.add('move');
        shown.setAttribute('data-from', before ? 'before' : 'own');
        if (before) {
          plain(shown);
        }
        // Room under the list for the cursors' names, kept when the drawing
        // is laid out again (draw/reflow.js).
        var box = shown.viewBox.baseVal;
        shown.setAttribute('data-room', String(ROOM));
        shown.setAttribute('viewBox', box.x + ' ' + box.y + ' ' + box.width + ' ' +
          (box.height + ROOM));
        shown.setAttribute('height', String(Number(shown.getAttribute('height')) + ROOM));
        view.appendChild(shown);
      }
      own.style.display = 'none';
      shown.style.display = '';
      // Laid out for the width of this step's view, whichever step's it is.
      if (window.suiteReflow) {
        window.suiteReflow.flow(shown);
      }
      return shown;
    }

    // Each name of the move as an arrow from under the list up to its node.
    function drawCursors(svg, move) {
      Array.prototype.forEach.call(svg.querySelectorAll('g.cursor'), function (cursor) {
        cursor.parentNode.removeChild(cursor);
      });
      var bottom = svg.viewBox.baseVal.height - ROOM;
      var stacked = {};
      move.targets.forEach(function (target) {
        var group = svgElement('g', {'class': target.written ? 'cursor written' : 'cursor',
          'data-name': target.name});
        group.setAttribute('data-node', target.node < 0 ? '' : String(target.node));
        var aim = target.node < 0 ? svg.querySelector('g.null text') :
          svg.querySelector('g.node[data-node="' + target.node + '"] rect');
        if (aim) {
          var box = boxIn(svg, aim);
          var x = box.x + Math.min(box.width, 20) / 2;
          var key = String(Math.round(x));
          var row = stacked[key] || 0;
          stacked[key] = row + 1;
          var y = bottom + LINE * (row + 1);
          group.appendChild(svgElement('path', {'class': 'pointer',
            d: 'M' + x + ' ' + (y - 14) + 'V' + (box.y + box.height + 2)}));
          // Its name ends at the arrow where it would pass the drawing's edge.
          var toTheLeft = x > svg.viewBox.baseVal.width * 0.6;
          var label = svgElement('text', {x: toTheLeft ? x + 4 : x - 4, y: y,
            'text-anchor': toTheLeft ? 'end' : 'start'});
          label.textContent = target.name;
          group.appendChild(label);
        }
        svg.appendChild(group);
      });
    }

    var moving = {step: -1, move: -1};

    function counter() {
      var text = host.counter;
      var section = host.steps()[moving.step];
      var moves = section ? movesOf(moving.step) : null;
      if (!moves || moves.list.length === 0) {
        text.textContent = 'No moves';
      } else if (moving.move < 0) {
        text.textContent = moves.list.length + (moves.list.length === 1 ? ' move' : ' moves');
      } else {
        text.textContent = 'Move ' + (moving.move + 1) + ' of ' + moves.list.length;
      }
    }

    // Shows the step's list as the step leaves it, no move drawn.
    function clearMove(section) {
      if (!section) {
        return;
      }
      var own = section.querySelector(':scope > .view > svg.list:not(.move)');
      var shown = section.querySelector(':scope > .view > svg.move');
      if (own) {
        own.style.display = '';
      }
      if (shown) {
        shown.style.display = 'none';
      }
      var now = section.querySelector(':scope > .moves > .move-now');
      if (now) {
        now.textContent = '';
      }
      Array.prototype.forEach.call(section.querySelectorAll('li.move.current'), function (li) {
        li.classList.remove('current');
      });
    }

    function showMove(stepIndex, moveIndex) {
      var section = host.steps()[stepIndex];
      var moves = movesOf(stepIndex);
      moving.step = stepIndex;
      moving.move = moveIndex;
      if (!moves || moveIndex < 0) {
        clearMove(section);
        counter();
        return;
      }
      var move = moves.list[moveIndex];
      var holder = section.querySelector(':scope > .moves');
      var now = holder.querySelector(':scope > .move-now');
      if (!now) {
        now = document.createElement('p');
        now.className = 'move-now';
        now.setAttribute('aria-live', 'polite');
        holder.insertBefore(now, holder.firstChild);
      }
      now.textContent = moveText(moves, move, stepIndex);
      Array.prototype.forEach.call(holder.querySelectorAll('li.move'), function (li) {
        li.classList.toggle('current', li.getAttribute('data-move') === String(moveIndex));
      });
      drawCursors(drawingFor(section, stepIndex, moves, moveIndex), move);
      showCode(section, moves, move);
      counter();
    }

    function countOf(stepIndex) {
      var moves = movesOf(stepIndex);
      return moves ? moves.list.length : 0;
    }

    // The next move, on into the steps after when this step has no more.
    function next() {
      var steps = host.steps();
      if (moving.move + 1 < countOf(moving.step)) {
        showMove(moving.step, moving.move + 1);
        return;
      }
      for (var i = moving.step + 1; i < steps.length; i++) {
        if (countOf(i) > 0) {
          host.show(i);
          showMove(i, 0);
          return;
        }
      }
    }

    function previous() {
      if (moving.move > 0) {
        showMove(moving.step, moving.move - 1);
        return;
      }
      for (var i = Math.min(moving.step, host.steps().length) - 1; i >= 0; i--) {
        if (countOf(i) > 0) {
          host.show(i);
          showMove(i, countOf(i) - 1);
          return;
        }
      }
    }

    host.next.addEventListener('click', next);
    host.previous.addEventListener('click', previous);
    if (host.keys) {
      host.keys.addEventListener('keydown', function (event) {
        if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
          return;
        }
        if (event.key === 'ArrowDown') {
          next();
          event.preventDefault();
        }
        if (event.key === 'ArrowUp') {
          previous();
          event.preventDefault();
        }
      });
    }
    moving.step = host.current();
    counter();
    return {
      next: next,
      previous: previous,
      // A step shown by the step buttons: its list as it leaves it.
      stepShown: function (index) {
        if (index !== moving.step) {
          clearMove(host.steps()[moving.step]);
          moving.step = index;
          moving.move = -1;
        }
        counter();
      },
      // The drawings were laid out again, for a new width: the move shown
      // is drawn afresh on its own.
      redraw: function () {
        if (moving.move >= 0) {
          showMove(moving.step, moving.move);
        }
      },
      reset: function () {
        named = {};
        readUpTo = -1;
        moving.step = host.current();
        moving.move = -1;
        counter();
      }
    };
  }

  window.suiteMoves = {attach: attach};

  // The recorded page (page.js): its steps, made when shown.
  document.addEventListener('DOMContentLoaded', function () {
    var page = window.recordedPage;
    if (!page || !document.getElementById('next-move')) {
      return;
    }
    window.pageMoves = attach({
      steps: function () { return page.steps; },
      show: function (index) { page.show(index, true); },
      make: function (index) { page.make(index, true); },
      current: page.current,
      next: document.getElementById('next-move'),
      previous: document.getElementById('previous-move'),
      counter: document.getElementById('move-counter'),
      keys: document,
      sources: function () { return document.getElementById('sources'); }
    });
  });
}());
