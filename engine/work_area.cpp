/*
 * Lays out the work area by walking one pointer through the caller's block, so the order of the
 * steps fixes each region's offset and nothing is allocated, cleared or copied.
 */
#include "engine/engine.h"

WorkArea workArea;
CompiledEquation compiledEquation;
// Starts null and is not set by the carving; start-up code assigns it separately.
EngineHost *engineHost;

void CarveWorkArea(void *block)
{
    unsigned char *p = static_cast<unsigned char *>(block);
    int i;

    ForgetEvaluationPlan();
    workArea.block = p;
    workArea.equationText = reinterpret_cast<char *>(p);
    p += EQUATION_TEXT_BYTES;
    for (i = 0; i < MAX_VARIABLES; i++, p += FIELD_BYTES)
        compiledEquation.variableNames[i] = reinterpret_cast<char *>(p);
    for (i = 0; i < MAX_VARIABLES; i++, p += FIELD_BYTES)
        compiledEquation.valueTexts[i] = reinterpret_cast<char *>(p);
    for (i = 0; i < MAX_CONSTANTS; i++, p += FIELD_BYTES)
        compiledEquation.constantTexts[i] = reinterpret_cast<char *>(p);
    for (i = 0; i < MAX_PROGRAMS; i++, p += PROGRAM_BYTES)
        compiledEquation.programs[i] = p;
    // The regions up to here are multiples of 8 bytes, so the doubles are aligned.
    compiledEquation.slotValues = reinterpret_cast<double *>(p);
    p += MAX_SLOTS * sizeof(double);
    workArea.graphPoints = reinterpret_cast<GraphPoint *>(p);
    p += GRAPH_POINT_COUNT * sizeof(GraphPoint);
    workArea.graphSamples = reinterpret_cast<double *>(p);
    p += GRAPH_POINT_COUNT * sizeof(double);
    // Stays last: the engine fuzzer expects every byte after this table to remain zero.
    workArea.valueMemory = reinterpret_cast<ValueMemoryEntry *>(p);
    p += VALUE_MEMORY_ENTRIES * sizeof(ValueMemoryEntry);

    // The sum below uses 8 and 32 literally while the carving steps by sizeof.
    static_assert(sizeof(GraphPoint) == 8 && sizeof(ValueMemoryEntry) == 32, "entry widths");
    // 256 + 1024 + 8192 + 512 + 816 + 2048 = 12848, leaving 3536 bytes spare.
    static_assert(EQUATION_TEXT_BYTES + (2 * MAX_VARIABLES + MAX_CONSTANTS) * FIELD_BYTES +
                          MAX_PROGRAMS * PROGRAM_BYTES + MAX_SLOTS * 8 + 2 * GRAPH_POINT_COUNT * 8 +
                          VALUE_MEMORY_ENTRIES * 32 <= WORK_AREA_BYTES,
                  "the regions fit the work area");
}
