// The fixture every test of Zelmo's windows starts from: the settings cleared before and after
// each test, Zelmo prepared in a folder of the test's own, and the wait for a page on show.
#pragma once

#include "tests/gui/window_driver.h"

#include <string>

class ProgramTest : public ::testing::Test {
protected:
    // root: the folder that holds one folder a test, named after the test.
    explicit ProgramTest(const char *root) : root_(root) {}

    driver::Program program;

    static std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    void SetUp() override
    {
        driver::ClearSettings();
        ASSERT_TRUE(program.Prepare(std::string(root_) + "\\" + TestName()));
    }
    void TearDown() override { driver::ClearSettings(); }

    // Whether the page of that template comes to be the one on show ("": no page, the home
    // state).
    bool ShowsPage(const char *name)
    {
        return driver::WaitFor([&] { return program.VisiblePageName() == name; });
    }

private:
    const char *root_;
};
