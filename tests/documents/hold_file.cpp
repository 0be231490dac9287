// Holds a file open without sharing, as another program would, until its standard input
// ends: the documents' tests start it to show that every operation then does nothing.
#include <stdio.h>

#include <chrono>
#include <thread>

#include "documents/data_file.h"

int main(int argc, char **argv)
{
    if (argc != 2)
        return 1;
    // The test probes the file until this holds it; an open of ours that meets one of its
    // probes fails as the probe's would, so it is tried again, for ten seconds at most.
    DataFile file;
    bool opened = false;
    for (int attempt = 0; attempt < 1000 && !opened; attempt++) {
        opened = OpenDataFile(&file, argv[1], OPEN_FOR_READING);
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!opened)
        return 1;
    while (fgetc(stdin) != EOF) {
    }
    CloseDataFile(&file);
    return 0;
}
