// Runs inside each program's module (Emscripten's --pre-js): ties the
// program's standard streams to the page's terminal, and starts the program.
//
// The page gives each module its terminal as Module.terminal:
//   pending()             whether bytes typed for standard input wait to be read
//   read(count)           up to `count` of them as a Uint8Array: empty when
//                         nothing was typed yet, null once the input has ended
//   waitTyped()           a Promise settled once something is typed or the input ends
//   dropTyped()           forgets what was typed and not yet read, keys included
//   takeKeys(count)       up to `count` bytes of the keys pressed and not yet read
//   waitKey()             a Promise settled once a key is pressed
//   write(fd, bytes)      what the program wrote on standard output (1) or error (2)
//   writeTerminal(bytes)  what was written on the terminal (a key's echo, a note)
//   recordStarts(bytes)   the session's page begins, with these bytes
//   recordAdds(bytes)     the session's page goes on with these bytes
//   drawingStyle(css, heads)  the style of the drawings step() hands over, and
//                         the hidden drawing of their arrow heads (--show)
//   movesStyle(css, sources)  the style of the moves, and the program's
//                         sources as a <template> (--show=moves)
//   step(svg, caption, nodes, moves)  the list drawn after a step, and the
//                         markup of its moves, empty without (--show)
//   atExit(svg, caption)  the last drawing, what the program never released (--show)
//   drawingStops()        no memory is left to draw the list: no more steps come
//   exited(status)        the program has ended, with that status
//   aborted(reason)       the program was stopped by a fault
// and Module.start(args) runs the program with those arguments;
// Module.sessionSoFar() gives what the session's page lacks to be whole now.

// Standard input and output are /dev/tty's, standard error /dev/tty1's: both
// devices become the page's. A read of standard input with nothing typed yet
// answers EAGAIN, which the console library meets by waiting for the page.
Module['preRun'] = [function () {
  var EAGAIN = 6;
  var device = {
    read: function (stream, buffer, offset, length) {
      var typed = Module['terminal'].read(length);
      if (typed === null) {
        return 0;
      }
      if (typed.length === 0) {
        throw new FS.ErrnoError(EAGAIN);
      }
      buffer.set(typed, offset);
      return typed.length;
    },
    // `buffer` is the module's memory (HEAP8), and `offset` where the bytes
    // are in it.
    write: function (stream, buffer, offset, length) {
      Module['terminal'].write(stream.fd, HEAPU8.slice(offset, offset + length));
      if (stream.fd === 1) {
        Module['_listview_outputWritten'](offset, length);
      }
      return length;
    }
  };
  FS.registerDevice(FS.lookupPath('/dev/tty').node.rdev, device);
  FS.registerDevice(FS.lookupPath('/dev/tty1').node.rdev, device);
}];

Module['onExit'] = function (status) {
  Module['terminal'].exited(status);
};

Module['onAbort'] = function (reason) {
  Module['terminal'].aborted(String(reason));
};

Module['start'] = function (args) {
  var words = [Module['thisProgram'] || 'program'].concat(args);
  var argv = _malloc(4 * (words.length + 1));
  words.forEach(function (word, i) {
    var size = lengthBytesUTF8(word) + 1;
    var text = _malloc(size);
    stringToUTF8(word, text, size);
    HEAPU32[(argv >> 2) + i] = text;
  });
  HEAPU32[(argv >> 2) + words.length] = 0;
  try {
    _web_main(words.length, argv);
  } catch (e) {
    // The program ended (exit throws to leave the module), or it waits.
    if (!(e instanceof ExitStatus) && e !== 'unwind') {
      throw e;
    }
  }
};

Module['sessionSoFar'] = function () {
  Module['soFar'] = new Uint8Array(0);
  _web_sessionSoFar();
  return Module['soFar'];
};
