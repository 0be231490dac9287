// Whether the compiled programs have the shape that the evaluator gives a meaning: every
// program of the equation is "[sign] value (operator value)..." where a value is the
// operand of a variable or constant, the operand of a child group, a function code with
// its group's operand, or a power code with two operands; every group is read exactly
// once, by a program with a lower number. Texts the check accepts must compile so.
#pragma once

#include "engine/engine.h"

namespace program_shape {

inline bool IsOperandByte(unsigned char b)
{
    return b >= OPERAND_BASE && b < OPERAND_BASE + MAX_SLOTS;
}

// An operand of program m: a variable or constant, or a group numbered above m that is
// not read anywhere else. uses counts the reads of every group.
inline bool ReadOperand(int m, unsigned char b, bool mustBeGroup, int *uses)
{
    const CompiledEquation &e = compiledEquation;
    if (!IsOperandByte(b))
        return false;
    int slot = b - OPERAND_BASE;
    if (slot < e.slotCount)
        return !mustBeGroup;
    int child = slot - e.slotCount;
    if (child <= m || child >= e.programCount)
        return false;
    uses[child]++;
    return true;
}

// Returns nullptr when the shape holds, else what is wrong.
inline const char *CheckProgramShape()
{
    const CompiledEquation &e = compiledEquation;
    int uses[MAX_PROGRAMS] = {};
    if (e.programCount < 1 || e.programCount > MAX_PROGRAMS)
        return "program count";
    for (int m = 0; m < MAX_PROGRAMS; m++) {
        const unsigned char *p = e.programs[m];
        if (m >= e.programCount) {
            if (p[0] != '\0')
                return "a program beyond the count";
            continue;
        }
        int i = 0;
        if (p[i] == '+' || p[i] == '-')
            i++;
        for (;;) {
            unsigned char b = p[i];
            if (b >= CODE_SQR && b <= CODE_RAD) {
                if (!ReadOperand(m, p[i + 1], true, uses))
                    return "a function without its group";
                i += 2;
            } else if (b == CODE_POWER) {
                if (!ReadOperand(m, p[i + 1], false, uses) ||
                    !ReadOperand(m, p[i + 2], false, uses))
                    return "a power without two operands";
                i += 3;
            } else if (ReadOperand(m, b, false, uses)) {
                i++;
            } else {
                return "a value missing";
            }
            if (p[i] == '\0')
                break;
            if (p[i] != '+' && p[i] != '-' && p[i] != '*' && p[i] != '/')
                return "two values without an operator";
            i++;
            if (i >= PROGRAM_BYTES)
                return "a program without its end";
        }
    }
    for (int m = 1; m < e.programCount; m++)
        if (uses[m] != 1)
            return "a group read other than once";
    return nullptr;
}

}  // namespace program_shape
