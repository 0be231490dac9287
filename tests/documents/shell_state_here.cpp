// The shell's state record. The window program's shell defines it; the test program, which
// has no shell, defines its own.
#include "shell/shell_state.h"

ShellState shellState;
