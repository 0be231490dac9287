/* Every resource, command and control id of Zelmo, shared by the resource script and the
   window code: the commands, the string table, then one section per page in the order of the
   page table (control ids of a page start at 201). Dialog templates and icons are named
   resources (see zelmo.rc). */
#pragma once

/* Commands: the OK and Close icon buttons, the menu buttons, the menu items (each the
   number of its string-table text) and the return command sent by pages. */
#define CMD_OK              16
#define CMD_CLOSE           17
#define CMD_FILE_MENU       101
#define CMD_OPEN            102
#define CMD_SAVE            103
#define CMD_PRINT           104
#define CMD_COPY            105
#define CMD_EXIT            106
#define CMD_EQUATION_MENU   107
#define CMD_SELECT          108
#define CMD_NEW             109
#define CMD_EDIT            110
#define CMD_DELETE          111
#define CMD_GRAPH           112
#define CMD_HELP_MENU       113
#define CMD_REFERENCES      114
#define CMD_HELP_TOPICS     115
#define CMD_ABOUT           116
#define CMD_RETURN          120

/* String table: the about texts 1 to 13 (text 13 is the end mark), then the menu texts. */
#define IDS_ABOUT_FIRST     1
#define IDS_ABOUT_LAST      63

/* Variables page (VrsDlg). */
#define IDC_VAR_LABEL       201     /* 201 to 216 */
#define IDC_VAR_FIELD       221     /* 221 to 236 */
#define IDC_REF_HEADING     240
#define IDC_REF_LIST        241     /* made by the page itself */

/* Equations page (EqnDlg). */
#define IDC_EQN_FILE_LABEL  201
#define IDC_EQN_PATH        202
#define IDC_EQN_LIST        203

/* References page (RefDlg). */
#define IDC_REF_TITLE       201
#define IDC_REF_NAME_LABEL  202
#define IDC_REF_VALUE_LABEL 203
#define IDC_REF_NAME        204
#define IDC_REF_VALUE       205
#define IDC_REF_ADD         206
#define IDC_REF_CHANGE      207
#define IDC_REF_DELETE      208
#define IDC_REF_ENTRIES     209

/* Graph page (GphDlg). */
#define IDC_GPH_VAR_LABEL   201
#define IDC_GPH_VARIABLE    202
#define IDC_GPH_MIN_LABEL   203
#define IDC_GPH_RANGE_LABEL 204
#define IDC_GPH_MAX_LABEL   205
#define IDC_GPH_MIN         206
#define IDC_GPH_MAX         207

/* About page (AbtDlg): no controls. */

/* File page (FleDlg). */
#define IDC_FLE_NAME_LABEL   201
#define IDC_FLE_NAME         202
#define IDC_FLE_UP           203
#define IDC_FLE_FOLDER_LABEL 204
#define IDC_FLE_FOLDER       205
#define IDC_FLE_ENTRIES      206    /* made by the page itself */

/* Editor page (NewDlg). */
#define IDC_EDITOR_TITLE_LABEL 201
#define IDC_EDITOR_TITLE       202
#define IDC_EDITOR_EQUATION    203

/* Print page (PrnDlg). */
#define IDC_PRN_LABEL       201
#define IDC_PRN_LIST        202     /* made by the page itself */
