// Puts standard input and standard output in binary mode before main runs,
// so a program writes the bytes it writes on Linux (a newline is "\n", not
// "\r\n") and reads Ctrl-Z (0x1A) as a byte rather than the end of input.
// Input with "\r\n" line endings reads as usual: the console library drops a
// carriage return before a newline.
//
// Compiled into every executable that links the console library (it is an
// interface source of the library), so no program can miss it.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

struct BinaryStreams {
  BinaryStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
  }
};

const BinaryStreams binaryStreams;

}  // namespace
