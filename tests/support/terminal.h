// Terminal settings as the tests compare them.
#pragma once

#ifndef _WIN32
#include <termios.h>
#else
struct termios;  // the Windows build of the tests runs no dialogue (dialogue_windows.cpp)
#endif

namespace dialogue {

// Whether two settings are the same in every flag and control character.
bool sameSettings(const termios& a, const termios& b);

// The settings a new pseudo-terminal starts with: what a program's terminal
// held before the program touched it, when the test could not look first.
termios freshTerminalSettings();

}  // namespace dialogue
