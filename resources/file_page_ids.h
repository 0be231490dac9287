/* Control ids of the file page (FleDlg), shared by its resource script and its code. */
#pragma once

#define IDC_FLE_NAME_LABEL   201
#define IDC_FLE_NAME         202
#define IDC_FLE_UP           203
#define IDC_FLE_FOLDER_LABEL 204
#define IDC_FLE_FOLDER       205
#define IDC_FLE_ENTRIES      206
