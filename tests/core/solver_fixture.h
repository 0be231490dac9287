// The solver tests' fixture: an equation loaded, its fields typed and one variable solved
// for, with the recording host.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/recording_host.h"

class SolverTest : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;

    // Loads the text, types the fields (in variable order) and solves for row selected.
    void Solve(const char *text, std::initializer_list<const char *> fields, int selected)
    {
        ASSERT_EQ(1, state.Load(text));
        int i = 0;
        for (const char *f : fields)
            state.host.rows[i++].field = f;
        e.selectedVariable = selected;
        state.host.messages.clear();
        SolveEquation();
    }
    std::string Field(int row) const { return state.host.rows[row].field; }
};
