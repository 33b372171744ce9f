/* The page's way into a program: runs main with the page's arguments, then
 * ends the process with main's status, running what atexit registered, as
 * the C runtime's own start does. The runtime's own start is not used: once
 * main has waited for the page, its return would reach no one. */
#include <emscripten.h>
#include <stdlib.h>

int main(int argc, char** argv);

EMSCRIPTEN_KEEPALIVE void web_main(int argc, char** argv) { exit(main(argc, argv)); }
