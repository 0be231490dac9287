// The work area: one zero-filled block of 16384 bytes, carved at start-up into the fixed
// regions every subsystem shares. Each table is an array of pointers to consecutive
// fixed-width entries inside the block.
#pragma once

enum {
    WORK_AREA_BYTES = 16384,

    EQUATION_TEXT_BYTES = 256,
    FIELD_BYTES = 16,            // a name, value text or constant text: 15 characters and NUL
    FIELD_CHARS = FIELD_BYTES - 1,
    MAX_VARIABLES = 16,
    MAX_CONSTANTS = 32,
    MAX_PROGRAMS = 32,
    PROGRAM_BYTES = 256,
    MAX_SLOTS = 64,
    GRAPH_POINT_COUNT = 51,
    VALUE_MEMORY_ENTRIES = 64,
};

struct GraphPoint {
    int x;
    int y;
};

struct ValueMemoryEntry {
    char name[FIELD_BYTES];
    char valueText[FIELD_BYTES];
};

struct WorkArea {
    unsigned char *block;
    char *equationText;                 // 256 bytes, the current equation's text
    GraphPoint *graphPoints;            // 51 points of the plotted curve
    double *graphSamples;               // 51 Y values of one plot
    ValueMemoryEntry *valueMemory;      // 64 remembered name and value text pairs
};

extern WorkArea workArea;

// Carves a zero-filled block of WORK_AREA_BYTES into the work area's regions and points the
// compiled equation's tables into it. The block stays owned by the caller.
void CarveWorkArea(void *block);
