// The shell's record, defined once in the core: the document operations read and write it,
// so every program that links the core (the window program, the tool, the tests) shares it.
#include "shell/shell_state.h"

ShellState shellState;
