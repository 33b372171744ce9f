// The terminal, apart from standard input and output: opened once, for the
// key waits and for the drawing alike, and given up for the rest of the run
// once it cannot be written. What is known of it (its size, its character
// set, whether colour is wanted) is read afresh on every call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "backend.h"
#include "console.h"
#include "front.h"

namespace console {
namespace {

enum class State { unopened, open, absent };

State state = State::unopened;
int openError = 0;  // why a terminal that exists could not be opened
bool errorSaid = false;

// The kinds of terminal that show colour, as TERM names them: each alone
// or with a variant after '-' or '.' ("xterm", "xterm-kitty",
// "rxvt-unicode"). A name that is none of these (vt52, vt100, vt220, an
// unknown one) shows none, unless it says "color" ("eterm-color",
// "screen.xterm-256color") or COLORTERM says the terminal has colour; a
// monochrome variant ("-mono", "-m") never does.
constexpr std::string_view kColourTerminals[] = {
    "alacritty",  "ansi",   "cons25",      "contour", "cygwin",  "dtterm", "Eterm",
    "foot",       "gnome",  "hurd",        "kitty",   "konsole", "kterm",  "linux",
    "mintty",     "mlterm", "ms-terminal", "putty",   "rxvt",    "screen", "st",
    "terminator", "tmux",   "vte",         "wezterm", "xterm",
};

// Whether the terminal TERM names (null when TERM is unset) shows colour.
bool termHasColour(const char* term) {
  const std::string_view name = term == nullptr ? "" : term;
  if (name.empty() || name == "dumb" || name.ends_with("-mono") || name.ends_with("-m")) {
    return false;
  }
  if (name.find("color") != std::string_view::npos) {
    return true;
  }
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm != nullptr && colourTerm[0] != '\0') {
    return true;
  }
  for (const std::string_view kind : kColourTerminals) {
    if (name.starts_with(kind) &&
        (name.size() == kind.size() || name[kind.size()] == '-' || name[kind.size()] == '.')) {
      return true;
    }
  }
  return false;
}

bool isOpen() {
  if (state == State::unopened) {
    const int error = backend::openTerminal();
    state = error == 0 ? State::open : State::absent;
    openError = error == backend::noTerminal ? 0 : error;
  }
  return state == State::open;
}

}  // namespace

namespace terminal {

bool openForKeys() {
  if (isOpen()) {
    return true;
  }
  if (openError != 0 && !errorSaid) {
    errorSaid = true;
    std::printf("\nTerminal error: %s\n", std::strerror(openError));
  }
  return false;
}

bool write(std::string_view bytes) {
  if (state != State::open) {
    return false;
  }
  if (!backend::writeTerminal(bytes)) {
    backend::closeTerminal();  // it has gone: nothing more is written or read
    state = State::absent;
  }
  return state == State::open;
}

void discardTyped() {
  if (state == State::open) {
    backend::discardTypedKeys();
  }
}

}  // namespace terminal

bool openTerminalOutput() { return isOpen(); }

void finishWritesBeforeSignals() { backend::handleSignals(); }

TerminalSize terminalSize() {
  TerminalSize size;
  TerminalSize read{0, 0};
  if (state == State::open && backend::readTerminalSize(read)) {
    if (read.columns > 0) {
      size.columns = read.columns;
    }
    if (read.rows > 0) {
      size.rows = read.rows;
    }
  }
  return size;
}

bool terminalIsUtf8() { return backend::terminalIsUtf8(); }

bool colourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') {
    return false;
  }
  const char* term = std::getenv("TERM");
  switch (backend::terminalColour()) {
    case backend::Colour::none:
      return false;
    case backend::Colour::shown:
      return term == nullptr || std::strcmp(term, "dumb") != 0;
    case backend::Colour::byTerm:
      return termHasColour(term);
  }
  return false;
}

bool writeTerminal(std::string_view bytes) {
  streams::flushOutput();  // what the program wrote comes first on the screen
  return terminal::write(bytes);
}

}  // namespace console
