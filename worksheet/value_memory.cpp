#include <string.h>

#include "engine/engine.h"
#include "worksheet/value_memory.h"

namespace {

bool SameNameExactly(const char *a, const char *b)
{
    // Exact, byte for byte: x and X are two names here. The first bytes settle most
    // comparisons (empty entries among them) without a call.
    return a[0] == b[0] && strncmp(a, b, FIELD_BYTES) == 0;
}

}  // namespace

void RememberValues()
{
    CompiledEquation &e = compiledEquation;
    ValueMemoryEntry *memory = workArea.valueMemory;

    for (int i = 0; i < e.variableCount; i++) {
        bool matched = false;
        // Names go in at the top and move down, so the first empty name ends the names
        // held; a variable's name is never empty.
        for (int k = 0; k < VALUE_MEMORY_ENTRIES && memory[k].name[0] != '\0'; k++) {
            if (SameNameExactly(memory[k].name, e.variableNames[i])) {
                memcpy(memory[k].valueText, e.valueTexts[i], FIELD_BYTES);
                memory[k].valueText[FIELD_CHARS] = '\0';
                matched = true;
            }
        }
        if (!matched) {
            memmove(memory + 1, memory, (VALUE_MEMORY_ENTRIES - 1) * sizeof *memory);
            memcpy(memory[0].name, e.variableNames[i], FIELD_BYTES);
            memcpy(memory[0].valueText, e.valueTexts[i], FIELD_BYTES);
            memory[0].name[FIELD_CHARS] = '\0';
            memory[0].valueText[FIELD_CHARS] = '\0';
        }
    }
}

void RecallValues()
{
    CompiledEquation &e = compiledEquation;
    const ValueMemoryEntry *memory = workArea.valueMemory;

    for (int j = 0; j < e.variableCount; j++)
        for (int k = 0; k < VALUE_MEMORY_ENTRIES; k++)
            if (SameNameExactly(memory[k].name, e.variableNames[j]))
                engineHost->SetValueField(j, memory[k].valueText);
}
