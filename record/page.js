// The recorded page's script: moves through the steps. The current step
// shows its dialogue and its list, the ones before it their dialogue only,
// the ones after nothing. It runs once the page is read, whole or cut
// short: a step counts only when it is whole, and a step cut short stays
// hidden.
(function () {
  'use strict';

  document.documentElement.className = 'js';

  document.addEventListener('DOMContentLoaded', function () {
    var main = document.querySelector('main');
    var whole = function (section) {
      return section.querySelector(':scope>.whole') !== null;
    };
    var steps = Array.prototype.filter.call(document.querySelectorAll('main>section.step'), whole);
    var end = document.querySelector('main>section.end');
    var counter = document.getElementById('counter');
    var previous = document.getElementById('previous');
    var next = document.getElementById('next');
    var current = 0;

    function show(index, scroll) {
      current = Math.max(0, Math.min(index, steps.length - 1));
      for (var i = 0; i < steps.length; i++) {
        steps[i].classList.toggle('before', i < current);
        steps[i].classList.toggle('current', i === current);
        steps[i].classList.toggle('after', i > current);
      }
      var past = steps.length > 0 && current < steps.length - 1;
      if (end) {
        end.classList.toggle('after', past);
      }
      main.classList.toggle('past', past);
      counter.textContent = steps.length ? 'Step ' + (current + 1) + ' of ' + steps.length : 'No steps';
      previous.disabled = current <= 0;
      next.disabled = current >= steps.length - 1;
      if (scroll && steps.length) {
        steps[current].scrollIntoView({block: 'start'});
      }
      // A page with moves goes from move to move too (moves.js).
      if (window.pageMoves) {
        window.pageMoves.stepShown(current);
      }
    }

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
      current: function () {
        return current;
      },
      steps: steps
    };
    var match = /^#step-(\d+)$/.exec(location.hash);
    show(match ? Number(match[1]) - 1 : 0, !!match);
  });
}());
