// Holds a file open without sharing, as another program would, until its standard input
// ends: the documents' tests start it to show that every operation then does nothing.
#include <stdio.h>

#include "documents/data_file.h"

int main(int argc, char **argv)
{
    DataFile file;
    if (argc != 2 || !OpenDataFile(&file, argv[1], OPEN_FOR_READING))
        return 1;
    while (fgetc(stdin) != EOF) {
    }
    CloseDataFile(&file);
    return 0;
}
