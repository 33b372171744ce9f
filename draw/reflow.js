// Lays a page's drawings of the list (draw/svg.cpp) out again for the width
// they are shown at: the recorded page's and the web page's list pane alike.
// The program lays each drawing out in 64 columns, as a terminal shows it;
// here its cells go in rows that fill the width of the element that holds
// the drawing, at the spacing the program gives them, each arrow is drawn
// afresh (where the list goes on in the row below, as one connector from
// the box it leaves round to the first cell of that row), and what stands
// below the list follows under it, its rows wrapped again for the width.
// The drawing keeps its natural size, one of its units a CSS pixel: at a
// phone's width it takes more rows, never smaller text. Without scripts the
// program's layout stands.
//
// What it reads, from the markup svg.h describes: each <g class="cell">
// (data-cell: its left edge, its width, where an arrow that leaves it
// starts, from its left edge, and its row's middle line; data-parts, the
// lines it needs around that line) and its first child, the
// <path class="arrow"> into it, if one comes in; in the <g class="below">,
// each <g class="apart"> (data-top, where its lines begin; with data-indent,
// where its items start after its label, each a <g class="item"> whose
// data-item is its left edge, its width and the top of its line; else
// data-lines and data-width).
//
// window.suiteReflow:
//   flow(svg, width)  lays the svg.list out for `width` CSS pixels (by
//                     default, the width of the element that holds it);
//                     nothing where it has no width (it is not shown) or is
//                     laid out for that width already; says whether it is
//                     laid out. A drawing keeps the room its data-room asks
//                     for under it (moves.js draws its cursors there).
//   flowIn(views)     lays out every svg.list but a move's in each of the
//                     .view elements given, reading all their widths before
//                     it changes any, and again where laying them out
//                     changed a width (a scroll bar that came or went).
(function () {
  'use strict';

  // The drawing's grid, in its units, as draw/svg.cpp draws it.
  var COLUMN = 10;
  var LINE = 20;
  var MARGIN = 8;
  var ARROW = 5 * COLUMN;  // between two cells: the arrow's room
  var HEAD = 3;            // an arrow ends this far before the cell it leads to
  var INTO = MARGIN + 2;   // a connector comes down here, at the left

  function number(element, name) {
    return Number(element.getAttribute(name));
  }

  function move(element, dx, dy) {
    if (dx === 0 && dy === 0) {
      element.removeAttribute('transform');
    } else {
      element.setAttribute('transform', 'translate(' + dx + ' ' + dy + ')');
    }
  }

  function numbers(element, name) {
    return (element.getAttribute(name) || '').split(' ').map(Number);
  }

  function readCell(element) {
    var parts = (element.getAttribute('data-parts') || '').split(' ');
    var first = element.firstElementChild;
    var at = numbers(element, 'data-cell');
    var cell = {
      element: element,
      x: at[0],
      width: at[1],
      out: at[2],
      middle: at[3],
      box: parts.indexOf('box') >= 0,
      labels: parts.indexOf('labels') >= 0,
      address: parts.indexOf('address') >= 0,
      marks: parts.indexOf('marks') >= 0,
      arrow: first && first.matches('path.arrow') ? first : null,
      names: []
    };
    // The names over the gap or null stand as high as their row's boxes,
    // or lower in a row without a box: they move with the row they go to.
    if (cell.labels && !cell.box) {
      cell.names = Array.prototype.slice.call(
        element.querySelectorAll(':scope > g.link, :scope > text.separator'));
      cell.pointer = element.querySelector(':scope > g.link > path.pointer');
    }
    return cell;
  }

  // The lines of a row of cells, as the program gives them: the names and
  // their pointers, the box's top, the middle line, the box's bottom, the
  // addresses, the marks.
  function linesOf(row) {
    var above = (row.labels ? 2 : 0) + (row.box ? 1 : 0);
    var below = (row.box ? 1 : 0) + (row.address ? 1 : 0) + (row.marks ? 1 : 0);
    return {above: above, all: above + 1 + below};
  }

  function newRow() {
    return {cells: [], box: false, labels: false, address: false, marks: false};
  }

  function addTo(row, cell) {
    row.cells.push(cell);
    row.box = row.box || cell.box;
    row.labels = row.labels || cell.labels;
    row.address = row.address || cell.address;
    row.marks = row.marks || cell.marks;
  }

  function readItem(item) {
    var at = numbers(item, 'data-item');
    return {element: item, x: at[0], width: at[1], top: at[2]};
  }

  function readApart(apart) {
    var items = null;
    if (apart.hasAttribute('data-indent')) {
      items = Array.prototype.map.call(apart.querySelectorAll(':scope > g.item'), readItem);
    }
    return {element: apart, top: number(apart, 'data-top'), items: items,
      indent: number(apart, 'data-indent'), lines: number(apart, 'data-lines'),
      width: number(apart, 'data-width')};
  }

  // What a drawing's markup says, read once.
  function read(svg) {
    var drawing = {cells: [], apart: [], top: 0};
    for (var child = svg.firstElementChild; child; child = child.nextElementSibling) {
      if (child.matches('g.cell')) {
        drawing.cells.push(readCell(child));
      } else if (child.matches('g.below')) {
        drawing.apart = Array.prototype.map.call(child.querySelectorAll(':scope > g.apart'),
                                                 readApart);
      }
    }
    // The rows as the program laid them out, each on a middle line of its
    // own: where the first begins, and whether each cell's row had a box.
    var row = null;
    drawing.cells.forEach(function (cell) {
      if (!row || row.cells[0].middle !== cell.middle) {
        row = newRow();
      }
      addTo(row, cell);
      cell.programRow = row;
    });
    if (drawing.cells.length > 0) {
      var first = drawing.cells[0];
      drawing.top = first.middle - LINE / 2 - linesOf(first.programRow).above * LINE;
    }
    return drawing;
  }

  // The arrow into `cell` from `before`, in the cell's own coordinates.
  function arrowPath(cell, row, before, beforeRow) {
    var dx = cell.left - cell.x;
    var dy = row.middle - cell.middle;
    var start = before.left + before.out - dx;
    var end = cell.left - HEAD - dx;
    if (beforeRow === row) {
      return 'M' + start + ' ' + (row.middle - dy) + 'H' + end;
    }
    return 'M' + start + ' ' + (beforeRow.middle - dy) +
      'H' + (before.left + before.width + COLUMN / 2 - dx) +
      'V' + (row.top - dy) + 'H' + (INTO - dx) + 'V' + (row.middle - dy) + 'H' + end;
  }

  // Names over the gap or null: as high as the row's boxes, their pointer
  // down to the same place.
  function placeNames(cell, row) {
    var lift = ((row.box ? 1 : 0) - (cell.programRow.box ? 1 : 0)) * LINE;
    cell.names.forEach(function (name) {
      move(name, 0, -lift);
    });
    if (cell.pointer) {
      var d = cell.pointer.getAttribute('d');
      cell.pointer.setAttribute('d', d.replace(/V.*$/, 'V' + (cell.middle - LINE / 2 + 2 + lift)));
    }
  }

  function flow(svg, width) {
    if (width === undefined) {
      width = svg.parentNode ? svg.parentNode.clientWidth : 0;
    }
    if (!(width > 0)) {
      return false;
    }
    if (svg.flowedFor === width) {
      return true;
    }
    var drawing = svg.flowRead || (svg.flowRead = read(svg));
    if (drawing.cells.length === 0) {
      return false;  // nothing but the line that says everything was released
    }
    var right = MARGIN + Math.max(1, Math.floor((width - 2 * MARGIN) / COLUMN)) * COLUMN;

    // The rows: a row takes cells while they fit the width, each after an
    // arrow; a row after the first starts with one.
    var rows = [];
    var row = null;
    var end = 0;
    drawing.cells.forEach(function (cell) {
      var start = end + ARROW;
      if (!row || start + cell.width > right) {
        start = MARGIN + (row ? ARROW : 0);
        row = newRow();
        rows.push(row);
      }
      cell.left = start;
      end = start + cell.width;
      addTo(row, cell);
    });
    var y = drawing.top;
    rows.forEach(function (each) {
      var lines = linesOf(each);
      each.top = y;
      each.middle = y + lines.above * LINE + LINE / 2;
      y += lines.all * LINE;
    });

    var widest = 0;
    var before = null;
    var beforeRow = null;
    rows.forEach(function (each) {
      each.cells.forEach(function (cell) {
        move(cell.element, cell.left - cell.x, each.middle - cell.middle);
        if (cell.names.length > 0) {
          placeNames(cell, each);
        }
        if (cell.arrow && before) {
          cell.arrow.setAttribute('d', arrowPath(cell, each, before, beforeRow));
        }
        widest = Math.max(widest, cell.left + cell.width);
        before = cell;
        beforeRow = each;
      });
    });

    // Below the list, each row apart in turn; their items wrapped again.
    drawing.apart.forEach(function (apart) {
      move(apart.element, 0, y - apart.top);
      if (!apart.items) {
        widest = Math.max(widest, MARGIN + apart.width);
        y += apart.lines * LINE;
        return;
      }
      var line = 0;
      var at = apart.indent;
      apart.items.forEach(function (item) {
        if (at > apart.indent && at + item.width > right) {
          line++;
          at = apart.indent;
        }
        move(item.element, at - item.x, apart.top + line * LINE - item.top);
        widest = Math.max(widest, at + item.width);
        at += item.width + COLUMN;
      });
      y += (line + 1) * LINE;
    });

    var room = number(svg, 'data-room') || 0;
    var w = widest + MARGIN;
    var h = y + MARGIN + room;
    svg.setAttribute('viewBox', '0 0 ' + w + ' ' + h);
    svg.setAttribute('width', String(w));
    svg.setAttribute('height', String(h));
    svg.classList.add('flowed');
    svg.flowedFor = width;
    return true;
  }

  function flowIn(views) {
    var list = Array.prototype.filter.call(views, function (view) { return !!view; });
    var widths = list.map(function (view) { return view.clientWidth; });
    var flowAll = function (view, i) {
      var drawings = view.querySelectorAll(':scope > svg.list:not(.move)');
      for (var j = 0; j < drawings.length; j++) {
        flow(drawings[j], widths[i]);
      }
    };
    list.forEach(flowAll);
    var changed = [];
    list.forEach(function (view, i) {
      var now = view.clientWidth;
      if (now !== widths[i]) {
        widths[i] = now;
        changed.push(i);
      }
    });
    changed.forEach(function (i) { flowAll(list[i], i); });
  }

  window.suiteReflow = {flow: flow, flowIn: flowIn};
}());
