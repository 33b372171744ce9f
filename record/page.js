// The recorded page's script: moves through the steps. The current step
// shows its dialogue and its list, the ones before it their dialogue only,
// the ones after nothing. It runs once the page is read, whole or cut
// short: a step counts only when it is whole, and a step cut short stays
// hidden.
//
// Each step's markup is the text of a <noscript> while scripts run: the page
// holds no element of a step until the step is shown, so a page of tens of
// thousands of steps opens as fast as one of ten. A step shown is made from
// that text: its dialogue once a step at or after it is shown, its list
// when it is the current one. Printed, every step is made and shown. Each
// drawing shown is laid out for the width it is shown at (draw/reflow.js).
(function () {
  'use strict';

  document.documentElement.className = 'js';

  document.addEventListener('DOMContentLoaded', function () {
    var main = document.querySelector('main');
    var whole = function (section) {
      var last = section.lastElementChild;
      return last !== null && last.className === 'whole';
    };
    var steps = Array.prototype.filter.call(document.querySelectorAll('main>section.step'), whole);
    var end = document.querySelector('main>section.end');
    var counter = document.getElementById('counter');
    var previous = document.getElementById('previous');
    var next = document.getElementById('next');
    var VIEW = '<div class="view">';
    var made = new Uint8Array(steps.length);  // 0: nothing, 1: its dialogue, 2: all of it
    var current = -1;

    // Makes the elements of step `i` from its markup, up to its list when
    // `all`, before the mark that closes it.
    function make(i, all) {
      var wanted = all ? 2 : 1;
      if (made[i] >= wanted) {
        return;
      }
      var section = steps[i];
      var markup = section.querySelector('noscript').textContent;
      var view = markup.indexOf(VIEW);
      if (view < 0) {
        view = markup.length;
      }
      var part = document.createElement('template');
      part.innerHTML = made[i] === 0 ? markup.slice(0, all ? markup.length : view) : markup.slice(view);
      section.insertBefore(part.content, section.lastElementChild);
      made[i] = wanted;
    }

    function place(i, state) {
      steps[i].classList.toggle('before', state === 'before');
      steps[i].classList.toggle('current', state === 'current');
    }

    // Scrolls to step `index`, and keeps it there until the person scrolls:
    // a step before it that comes into sight is laid out only then
    // (page.css), which changes the height of what stands above it.
    var pinned = -1;
    function scrollTo(index) {
      pinned = index;
      steps[index].scrollIntoView({block: 'start'});
    }
    if (window.ResizeObserver) {
      new ResizeObserver(function () {
        if (pinned >= 0 && pinned === current) {
          steps[pinned].scrollIntoView({block: 'start'});
        }
      }).observe(main);
    }
    ['wheel', 'touchstart', 'pointerdown', 'keydown'].forEach(function (name) {
      window.addEventListener(name, function () {
        pinned = -1;
      }, {capture: true, passive: true});
    });

    // The drawings shown are laid out for the width they are shown at
    // (draw/reflow.js): the current step's and the one at the end, once shown
    // and again when the window's width changes; in print, every one.
    var reflow = window.suiteReflow;
    function flowShown() {
      if (!reflow) {
        return;
      }
      var views = [];
      if (current >= 0 && current < steps.length) {
        views.push(steps[current].querySelector(':scope > .view'));
      }
      if (end && !end.classList.contains('after')) {
        views = views.concat(Array.prototype.slice.call(end.querySelectorAll(':scope > .view')));
      }
      reflow.flowIn(views);
    }
    window.addEventListener('resize', function () {
      flowShown();
      if (window.pageMoves) {
        window.pageMoves.redraw();
      }
    });

    // Shows step `index`: only the steps between the one shown before and
    // this one change.
    function show(index, scroll) {
      index = Math.max(0, Math.min(index, steps.length - 1));
      var i;
      if (steps.length > 0) {
        for (i = Math.max(current, 0); i < index; i++) {
          make(i, false);
          place(i, 'before');
        }
        for (i = index + 1; i <= current; i++) {
          place(i, 'after');
        }
        make(index, true);
        place(index, 'current');
      }
      current = index;
      var past = steps.length > 0 && current < steps.length - 1;
      if (end) {
        end.classList.toggle('after', past);
      }
      main.classList.toggle('past', past);
      flowShown();
      counter.textContent = steps.length ? 'Step ' + (current + 1) + ' of ' + steps.length : 'No steps';
      previous.disabled = current <= 0;
      next.disabled = current >= steps.length - 1;
      if (scroll && steps.length) {
        scrollTo(current);
      }
      // A page with moves goes from move to move too (moves.js).
      if (window.pageMoves) {
        window.pageMoves.stepShown(current);
      }
    }

    // The header stays at the top of the window: a step scrolled to stands
    // below it, however many lines the header takes at this width.
    var header = document.querySelector('header');
    function belowHeader() {
      document.documentElement.style.scrollPaddingTop = (header.offsetHeight + 8) + 'px';
    }
    belowHeader();
    if (window.ResizeObserver) {
      new ResizeObserver(belowHeader).observe(header);
    } else {
      window.addEventListener('resize', belowHeader);
    }

    // Printed, each step takes a page: all of them are made first, and laid
    // out for the page's width as far as it is known then (a drawing wider
    // than the paper is made smaller, drawing.css).
    function makeAll() {
      for (var i = 0; i < steps.length; i++) {
        make(i, true);
      }
      if (reflow) {
        reflow.flowIn(document.querySelectorAll('main .view'));
      }
    }
    window.addEventListener('beforeprint', makeAll);
    window.addEventListener('afterprint', flowShown);
    var printing = window.matchMedia('print');
    printing.addEventListener('change', function () {
      if (printing.matches) {
        makeAll();
      } else {
        flowShown();
      }
    });

    previous.addEventListener('click', function () {
      show(current - 1, true);
    });
    next.addEventListener('click', function () {
      show(current + 1, true);
    });
    document.addEventListener('keydown', function (event) {
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
        return;
      }
      if (event.key === 'ArrowLeft') {
        show(current - 1, true);
        event.preventDefault();
      }
      if (event.key === 'ArrowRight') {
        show(current + 1, true);
        event.preventDefault();
      }
    });
    window.recordedPage = {
      show: show,
      make: make,
      current: function () {
        return current;
      },
      steps: steps
    };
    var match = /^#step-(\d+)$/.exec(location.hash);
    show(match ? Number(match[1]) - 1 : 0, !!match);
  });
}());
