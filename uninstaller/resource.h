/* Resource ids of Unvok. The buttons are the system's IDOK (1) and IDCANCEL (2). */
#ifndef UNVOK_RESOURCE_H
#define UNVOK_RESOURCE_H

#define IDC_STATIC (-1)

/* MainDlg's line under the question: what goes with the program, then what the removal did. */
#define IDC_WARNING 101
#define IDC_RESULT 102

/* Timer of MainDlg that closes it after the removal. */
#define IDT_CLOSE 1
#define CLOSE_DELAY_MS 2000

#endif
