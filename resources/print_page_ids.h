/* Control ids of the print page (PrnDlg). */
#pragma once

#define IDC_PRN_LABEL       201
#define IDC_PRN_LIST        202     /* made by the page itself */
