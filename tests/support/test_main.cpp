// The entry point of every test program. Under Wine a short test program now and then
// crashes inside the system's own process teardown, after it has written every result; so
// on Windows the program flushes its output and ends itself at once, without that teardown,
// and the exit code is the one the tests gave.
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
#ifdef _WIN32
    fflush(nullptr);
    // The result also goes where the test runner asks, so that a crash of the teardown that
    // still follows cannot pass for the tests' own verdict.
    if (const char *resultFile = getenv("ZELMO_TEST_RESULT_FILE")) {
        if (FILE *out = fopen(resultFile, "w")) {
            fprintf(out, "%d\n", result);
            fclose(out);
        }
    }
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
#endif
    return result;
}
