// The output subsystem as the main window calls it: the clipboard export, the print jobs
// and the print page.
#pragma once

#include <windows.h>

// Puts the text of the page on show on the clipboard (command Copy).
void CopyPageToClipboard();

// Runs the print job for shellState.printKind on printerName (the print timer's tick).
void RunPrintJob();

// The print page, made on demand by the print hand-off.
INT_PTR CALLBACK PrintPageProc(HWND, UINT, WPARAM, LPARAM);
