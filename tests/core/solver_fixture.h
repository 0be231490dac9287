// The solver tests' fixture: an equation loaded, its fields typed and one variable solved
// for, with the recording host.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/recording_host.h"

class SolverTest : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;

    // Loads the text, types the fields (in variable order) and solves for row selected.
    void Solve(const char *text, const std::vector<std::string> &fields, int selected)
    {
        ASSERT_EQ(1, state.Load(text));
        for (size_t i = 0; i < fields.size(); i++)
            state.host.rows[i].field = fields[i];
        e.selectedVariable = selected;
        state.host.messages.clear();
        SolveEquation();
    }
    void Solve(const char *text, std::initializer_list<const char *> fields, int selected)
    {
        Solve(text, std::vector<std::string>(fields.begin(), fields.end()), selected);
    }
    std::string Field(int row) const { return state.host.rows[row].field; }
};
