// The memory of values typed for variables, by name, for the run of the program.
#pragma once

// Remembers the name and value text of every variable of the compiled equation.
void RememberValues();
// Puts remembered value texts into the value fields of variables with the same names.
void RecallValues();
