// The output subsystem as the main window calls it: the clipboard export and the print
// jobs, both made from a snapshot of the page they are for.
#pragma once

#include <windows.h>

#include "output/page_snapshot.h"

// Puts the text of the page on show, of that kind, on the clipboard (command Copy); the text
// is built in a block of blockBytes, made larger where it needs more. NO_OUTPUT does nothing.
void CopyPageToClipboard(OutputKind kind, int blockBytes);

enum { PRINTER_NAME_BYTES = 256 };
// The printer of the next job: the default one when the print page is made, the chosen one
// after its OK.
extern char printerName[PRINTER_NAME_BYTES];

// Runs the print job for shellState.printKind on printerName (the print timer's tick).
void RunPrintJob();

// The one snapshot record, refilled by each Copy and print job.
extern PageSnapshot pageSnapshot;
// Reads what the page of kind holds into snapshot.
void ReadPage(OutputKind kind, PageSnapshot *snapshot);
