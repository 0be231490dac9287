// The output subsystem as the main window calls it: the clipboard export and the print
// jobs.
#pragma once

#include <windows.h>

// Puts the text of the page on show on the clipboard (command Copy).
void CopyPageToClipboard();

enum { PRINTER_NAME_BYTES = 256 };
// The printer of the next job: the default one when the print page is made, the chosen one
// after its OK.
extern char printerName[PRINTER_NAME_BYTES];

// Runs the print job for shellState.printKind on printerName (the print timer's tick).
void RunPrintJob();
