// What Print and Copy make of the page on show: one kind per page that has a text and a
// printed page of its own. The numbers are those of printKind.
#pragma once

enum OutputKind {
    NO_OUTPUT = 0,
    VARIABLES_OUTPUT = 1,       // the variables page: title, equation, rows, references
    EQUATION_LIST_OUTPUT = 2,   // the equations page: every equation of the file
    EDITOR_OUTPUT = 3,          // the editor page: the title and equation being edited
    GRAPH_OUTPUT = 4,           // the graph page: the last plot
    REFERENCES_OUTPUT = 5,      // the references page: the reference values
};
