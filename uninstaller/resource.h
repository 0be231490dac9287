/* Resource ids of Unvok. The buttons are the system's IDOK (1) and IDCANCEL (2). */
#ifndef UNVOK_RESOURCE_H
#define UNVOK_RESOURCE_H

#define IDC_STATIC (-1)

/* Timer of MainDlg that closes it after the removal. */
#define IDT_CLOSE 1
#define CLOSE_DELAY_MS 2000

#endif
